#include "api/JSONCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
  auto tree = JSONTree::parse(bytes);
  if (!tree)
    return std::unexpected(std::move(tree.error()));
  return (*tree)->root().toJsonValue();
}

} // namespace vto
