/*
 * Builds the requests for the workspace record, its deletion, client workspaces and notification
 * settings. It also maps the two small types used in creating a client workspace; those mappings
 * sit in namespace vto, so they name the types with the Requests prefix.
 */
#include "models/workspace/RequestsWorkspace.h"

#include "api/RecordFields.h"
#include "models/workspace/NotificationPrefs.h"
#include "models/workspace/WorkspaceDetail.h"

#include <QJsonObject>

namespace vto {

VTO_BODY_FIELDS(Requests::ClientWorkspaceBody,
                field("workspace", &Requests::ClientWorkspaceBody::workspace),
                field("name", &Requests::ClientWorkspaceBody::name),
                field("email", &Requests::ClientWorkspaceBody::email));

// This type is only read, so it gets a field list and decoding, matching VTO_DECODED_RECORD in its
// declaration.
VTO_FIELDS(Requests::ClientWorkspace, field("slug", &Requests::ClientWorkspace::slug));
VTO_RECORD_DECODING(Requests::ClientWorkspace)

} // namespace vto

namespace vto::Requests {

APIRequest<WorkspaceDetail> workspace() {
  return read<WorkspaceDetail>(path("/"));
}

APIRequest<WorkspaceDetail> updateWorkspace(const WorkspacePatch &patch,
                                            std::optional<qint64> version) {
  // Key::byDefault is passed because the version argument comes after it.
  return write<WorkspaceDetail>(HTTPMethod::patch, path("/"), patch, Key::byDefault, version);
}

APIRequest<Empty> deleteWorkspace() {
  // The confirmation needs a body, so this goes through write() with the DELETE method instead of
  // remove().
  const QJsonObject confirm{{QStringLiteral("confirm"), QStringLiteral("DELETE")}};
  return write<Empty>(HTTPMethod::delete_, path("/"), confirm);
}

APIRequest<ClientWorkspace> createClientWorkspace(const QString &company, const QString &name,
                                                  const QString &email) {
  // The order must follow the struct's members: all three are strings, so swapped arguments would
  // still compile.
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
