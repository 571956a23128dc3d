/*
 * Assembles paths and query items for the request builders. A refusal noted while a path is
 * assembled travels with it until detail::checked passes it on to the finished request.
 */
#include "api/Requests.h"

namespace vto::Requests {

Path &Path::fixed(QLatin1StringView text) {
  m_text += text;
  return *this;
}

Path &Path::segment(const QString &argument) {
  // "/members/.." would be the workspace itself, "/members/" the list.
  if (!isOneSegment(argument))
    m_refused = true;
  // The text is appended even after a refusal, and m_refused is never cleared, so one bad argument
  // condemns the whole path.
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
