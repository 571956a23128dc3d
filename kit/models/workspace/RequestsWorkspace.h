#pragma once

#include "api/Record.h"

#include "api/Requests.h"

#include <QString>

#include <expected>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace vto {

struct DecodeError;
struct NotificationPrefs;
struct NotificationPrefsPatch;
struct WorkspaceDetail;
struct WorkspacePatch;

// The workspace's own record, its deletion, new client workspaces and the
// signed-in member's notification settings.
namespace Requests {

// The body that creates a client workspace; all three keys are always sent.
struct ClientWorkspaceBody {
  // The client's company name; it becomes the new workspace's name.
  QString workspace;
  // The person who will own the client workspace, and the address the
  // service invites.
  QString name;
  QString email;

  QJsonObject toJson() const;
};

// The answer of creating a client workspace: only its slug is read.
struct ClientWorkspace {
  QString slug;

  VTO_DECODED_RECORD(ClientWorkspace);
};

// GET "/": the workspace's own record.
APIRequest<WorkspaceDetail> workspace();
// PATCH "/" with the patch; If-Match carries the version when there is one.
APIRequest<WorkspaceDetail> updateWorkspace(const WorkspacePatch &patch,
                                            std::optional<qint64> version);
// DELETE "/" with {"confirm":"DELETE"} (a body, so a key by the default rule).
APIRequest<Empty> deleteWorkspace();
// POST "/client-workspaces".
APIRequest<ClientWorkspace> createClientWorkspace(const QString &company, const QString &name,
                                                  const QString &email);

// GET "/notifications/me".
APIRequest<NotificationPrefs> notificationPrefs();
// PATCH "/notifications/me" with the patch.
APIRequest<NotificationPrefs> updateNotificationPrefs(const NotificationPrefsPatch &patch);

} // namespace Requests

} // namespace vto
