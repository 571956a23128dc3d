#include "api/Requests.h"

namespace vto::Requests {

Path &Path::fixed(QLatin1StringView text) {
  m_text += text;
  return *this;
}

Path &Path::segment(const QString &argument) {
  // Percent-encoding cannot save a dot segment: "%2E" is an unreserved
  // character, which address handling decodes back to "." and then resolves
  // ("/members/.." is the workspace itself). An empty argument would leave
  // "/members/", the list, so it is refused too.
  if (argument.isEmpty() || argument == u"." || argument == u"..")
    m_refused = true;
  m_text += pathSegment(argument);
  return *this;
}

void detail::refuse(RequestParts &request) {
  request.unsendable = true;
  request.body.reset();
}

void addFlag(QueryItems &query, const QString &name, bool on) {
  if (on)
    query.append({name, QStringLiteral("1")});
}

void addNumber(QueryItems &query, const QString &name, qint64 value) {
  query.append({name, QString::number(value)});
}

void addJoined(QueryItems &query, const QString &name, const QList<QString> &ids) {
  addQueryItem(query, name, ids.join(u','));
}

APIRequest<Empty> remove(const Path &path, bool permanent) {
  QueryItems query;
  addFlag(query, QStringLiteral("permanent"), permanent);
  return detail::checked(APIRequest<Empty>(HTTPMethod::delete_, path.text(), std::move(query)),
                         path);
}

} // namespace vto::Requests
