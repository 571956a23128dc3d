/*
 * Prepares the pieces of a request for sending: the method word, percent-encoded path and query
 * text, an encoded JSON body and an idempotency key. Both RequestParts constructors settle the
 * body first and ask needsKey afterwards, because the key can depend on whether a body is present.
 * Nothing is reported by exception here: a body that fails to encode sets a flag on the request,
 * and a failed decode returns a DecodeError.
 */
#include "api/APIRequest.h"

#include "api/JSONCoding.h"

#include <QDebug>
#include <QUrl>
#include <QUuid>

#include <ostream>

namespace vto {

QByteArray methodWord(HTTPMethod method) {
  switch (method) {
  case HTTPMethod::get:
    return QByteArrayLiteral("GET");
  case HTTPMethod::post:
    return QByteArrayLiteral("POST");
  case HTTPMethod::put:
    return QByteArrayLiteral("PUT");
  case HTTPMethod::patch:
    return QByteArrayLiteral("PATCH");
  case HTTPMethod::delete_:
    return QByteArrayLiteral("DELETE");
  }
  Q_UNREACHABLE();
}

std::optional<HTTPMethod> httpMethodFromWord(QStringView word) {
  // Comparing against methodWord keeps both directions in agreement. A new method must join this
  // list as well as the switch, or its word is not recognised.
  for (HTTPMethod method : {HTTPMethod::get, HTTPMethod::post, HTTPMethod::put, HTTPMethod::patch,
                            HTTPMethod::delete_}) {
    if (word == QLatin1String(methodWord(method)))
      return method;
  }
  return std::nullopt;
}

void addQueryItem(QueryItems &items, const QString &name, const std::optional<QString> &value) {
  if (value && !value->isEmpty())
    items.append({name, *value});
}

QByteArray encodeQueryComponent(QStringView text) {
  // toPercentEncoding leaves exactly the unreserved set alone.
  return QUrl::toPercentEncoding(text.toString());
}

QString pathSegment(QStringView id) {
  // Percent-encoded text is plain ASCII, so reading it as Latin-1 loses nothing: "a/b" gives
  // "a%2Fb".
  return QString::fromLatin1(encodeQueryComponent(id));
}

bool isOneSegment(QStringView argument) {
  return !argument.isEmpty() && argument != u"." && argument != u"..";
}

QString newIdempotencyKey() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

namespace {

bool needsKey(HTTPMethod method, bool hasBody, bool idempotent) {
  // A DELETE without a body gets no key unless the caller asks for one, and neither does a GET
  // that carries a body.
  return idempotent || (method != HTTPMethod::get && hasBody);
}

} // namespace

std::expected<Empty, DecodeError> Empty::fromJson(const JSONNode &) {
  return Empty{};
}

QJsonObject Empty::toJson() const {
  return {};
}

std::expected<RawData, DecodeError> RawData::fromJson(const JSONNode &value) {
  if (!value.isString())
    return std::unexpected(detail::typeMismatch("a base64 string", value));
  // toLatin1 turns characters outside Latin-1 into "?", which is not in the base64 alphabet. The
  // abort option then rejects the text, where the default would skip the bad characters and return
  // the wrong bytes.
  auto bytes = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                              QByteArray::AbortOnBase64DecodingErrors);
  if (!bytes)
    return std::unexpected(DecodeError{{}, QStringLiteral("not valid base64")});
  return RawData{*bytes, std::nullopt};
}

namespace {
QString describe(const RawData &raw) {
  return QStringLiteral("RawData(%1 bytes, %2)")
      .arg(raw.data.size())
      .arg(raw.contentType.value_or(QStringLiteral("no type")));
}
} // namespace

QDebug operator<<(QDebug debug, const RawData &raw) {
  // Restores the caller's quoting and spacing on return, so the settings on the next line do not
  // leak into later output.
  QDebugStateSaver saver(debug);
  debug.noquote().nospace() << describe(raw);
  return debug;
}

std::ostream &operator<<(std::ostream &stream, const RawData &raw) {
  return stream << describe(raw).toStdString();
}

RequestParts::RequestParts(HTTPMethod method, QString path, QueryItems query,
                           const QJsonValue &json, bool idempotent, std::optional<qint64> ifMatch)
    : method(method), path(std::move(path)), query(std::move(query)), ifMatch(ifMatch) {
  auto encoded = JSONCoding::encode(json);
  if (encoded)
    body = std::move(*encoded);
  else
    unsendable = true;
  // After a failed encoding the member body is still absent, so only `idempotent` can bring a key
  // here.
  if (needsKey(method, body.has_value(), idempotent))
    idempotencyKey = newIdempotencyKey();
}

RequestParts::RequestParts(HTTPMethod method, QString path, QueryItems query,
                           std::optional<QByteArray> body, bool idempotent,
                           std::optional<qint64> ifMatch)
    : method(method), path(std::move(path)), query(std::move(query)), body(std::move(body)),
      ifMatch(ifMatch) {
  // The parameter hides the member and has already been moved from, hence `this->`.
  if (needsKey(method, this->body.has_value(), idempotent))
    idempotencyKey = newIdempotencyKey();
}

} // namespace vto
