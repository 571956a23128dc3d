#include "api/JSONCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace vto {

namespace {

// QJsonDocument writes NaN and infinities as null and would send a value the
// caller never meant; refuse them instead. The path names the first offender.
std::optional<EncodeError> findUnwritable(const QJsonValue &value, const QString &path) {
  switch (value.type()) {
  case QJsonValue::Double:
    if (!std::isfinite(value.toDouble()))
      return EncodeError{path, QStringLiteral("non-finite number")};
    return std::nullopt;
  case QJsonValue::Undefined:
    return EncodeError{path, QStringLiteral("undefined value")};
  case QJsonValue::Array: {
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
      if (auto error = findUnwritable(array.at(i), path + u'[' + QString::number(i) + u']'))
        return error;
    }
    return std::nullopt;
  }
  case QJsonValue::Object: {
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      const QString child = path.isEmpty() ? it.key() : path + u'.' + it.key();
      if (auto error = findUnwritable(it.value(), child))
        return error;
    }
    return std::nullopt;
  }
  case QJsonValue::Null:
  case QJsonValue::Bool:
  case QJsonValue::String:
    return std::nullopt;
  }
  return std::nullopt;
}

bool opensContainer(const QByteArray &bytes) {
  for (const char c : bytes) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
      continue;
    return c == '{' || c == '[';
  }
  return false;
}

DecodeError parseFailure(const QJsonParseError &error, qsizetype shift) {
  return DecodeError{{},
                     QStringLiteral("invalid JSON at offset %1: %2")
                         .arg(qMax<qsizetype>(0, error.offset - shift))
                         .arg(error.errorString())};
}

} // namespace

std::expected<QByteArray, EncodeError> JSONCoding::encode(const QJsonValue &value) {
  if (auto error = findUnwritable(value, QString()))
    return std::unexpected(std::move(*error));
  if (value.isObject())
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
  if (value.isArray())
    return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
  // A document holds only containers: write the scalar inside a one-element
  // array and take the brackets off.
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return wrapped.mid(1, wrapped.size() - 2);
}

std::expected<QJsonValue, DecodeError> JSONCoding::parse(const QByteArray &bytes) {
  QJsonParseError error;
  if (opensContainer(bytes)) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
      return std::unexpected(parseFailure(error, 0));
    if (document.isArray())
      return QJsonValue(document.array());
    return QJsonValue(document.object());
  }
  // QJsonDocument reads only an object or an array at the top; a scalar
  // answer is read as the one element of an array around it.
  const QByteArray wrapped = '[' + bytes + ']';
  const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
  if (error.error != QJsonParseError::NoError)
    return std::unexpected(parseFailure(error, 1));
  const QJsonArray array = document.array();
  if (array.size() != 1)
    return std::unexpected(DecodeError{{}, QStringLiteral("invalid JSON: not one value")});
  return array.at(0);
}

} // namespace vto
