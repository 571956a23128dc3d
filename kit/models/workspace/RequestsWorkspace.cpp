#include "models/workspace/RequestsWorkspace.h"

#include "api/JSONReader.h"
#include "models/workspace/NotificationPrefs.h"
#include "models/workspace/WorkspaceDetail.h"

#include <QJsonObject>

namespace vto::Requests {

QJsonObject ClientWorkspaceBody::toJson() const {
  return JSONWriter().set("workspace", workspace).set("name", name).set("email", email).object();
}

std::expected<ClientWorkspace, DecodeError> ClientWorkspace::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  ClientWorkspace created;
  created.slug = r.required<QString>("slug");
  return r.finish(std::move(created));
}

APIRequest<WorkspaceDetail> workspace() {
  return read<WorkspaceDetail>(path("/"));
}

APIRequest<WorkspaceDetail> updateWorkspace(const WorkspacePatch &patch,
                                            std::optional<qint64> version) {
  return write<WorkspaceDetail>(HTTPMethod::patch, path("/"), patch, Key::byDefault, version);
}

APIRequest<Empty> deleteWorkspace() {
  const QJsonObject confirm{{QStringLiteral("confirm"), QStringLiteral("DELETE")}};
  return write<Empty>(HTTPMethod::delete_, path("/"), confirm);
}

APIRequest<ClientWorkspace> createClientWorkspace(const QString &company, const QString &name,
                                                  const QString &email) {
  return write<ClientWorkspace>(HTTPMethod::post, path("/client-workspaces"),
                                ClientWorkspaceBody{company, name, email});
}

APIRequest<NotificationPrefs> notificationPrefs() {
  return read<NotificationPrefs>(path("/notifications/me"));
}

APIRequest<NotificationPrefs> updateNotificationPrefs(const NotificationPrefsPatch &patch) {
  return write<NotificationPrefs>(HTTPMethod::patch, path("/notifications/me"), patch);
}

} // namespace vto::Requests
