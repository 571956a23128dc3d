#pragma once

#include "api/Requests.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto {

struct BlockAdded;
struct BlockIds;
struct BlockPage;
struct BlockRestored;
struct ClientInviteBody;
struct ClientInviteList;
struct ClientInviteTest;
struct FeatureSwitches;
struct ManagedLabelBody;
struct ManagedLabelList;

// The list-like workspace settings: feature switches, client invitations, the blocklist (the
// service calls its entries suppressions) and the managed reply labels. Every key and id is
// one path segment; "", "." and ".." send nothing.
namespace Requests {

// GET "/settings/features".
APIRequest<FeatureSwitches> features();
// PUT "/settings/features/{key}" with {"enabled": ...}; the answer is every switch after the
// change.
APIRequest<FeatureSwitches> setFeature(const QString &key, bool enabled);

// GET "/client-invites".
APIRequest<ClientInviteList> clientInvites();
// POST "/client-invites" with the body.
APIRequest<Empty> sendClientInvite(const ClientInviteBody &body);
// POST "/client-invites/test" with the same body: the invitation e-mail sent as a test.
APIRequest<ClientInviteTest> testClientInvite(const ClientInviteBody &body);
// DELETE "/client-invites/{id}".
APIRequest<Empty> cancelClientInvite(const QString &inviteId);

// GET "/suppressions" with, in order: "limit"; "q" = the search as typed, only when not empty;
// "archived" = "1" only when archived; "cursor" only when present and not empty.
APIRequest<BlockPage> suppressions(const QString &search, bool archived,
                                   const std::optional<QString> &cursor, qint64 limit);
// POST "/suppressions" with the text whole and the reason "blocklist".
APIRequest<BlockAdded> addSuppressions(const QString &text);
// POST "/suppressions/remove" with {"ids": [...]}: a POST, not a DELETE.
APIRequest<BlockIds> removeSuppressions(const QList<QString> &ids);
// POST "/suppressions/restore" with {"ids": [...]}.
APIRequest<BlockRestored> restoreSuppressions(const QList<QString> &ids);
// DELETE "/suppressions/{id}": to Archived, or for good with "permanent" = "1".
APIRequest<Empty> deleteSuppression(const QString &id, bool permanent);

// GET "/reply-labels", "archived" = "1" only for the archived labels. The path of
// replyLabels(), read as the managed list.
APIRequest<ManagedLabelList> managedLabels(bool archived);
// POST "/reply-labels" with the body.
APIRequest<Empty> addLabel(const ManagedLabelBody &body);
// PATCH "/reply-labels/{key}" with the body.
APIRequest<Empty> updateLabel(const QString &key, const ManagedLabelBody &body);
// POST "/reply-labels/{key}/restore" without body or key.
APIRequest<Empty> restoreLabel(const QString &key);
// DELETE "/reply-labels/{key}": to Archived, or for good with "permanent" = "1".
APIRequest<Empty> deleteLabel(const QString &key, bool permanent);

} // namespace Requests
} // namespace vto
