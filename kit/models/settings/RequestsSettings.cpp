/*
 * Builds the requests for feature switches, client invitations, the blocklist and reply labels.
 * Each function joins a path with its method and, where needed, a query or body, and returns an
 * APIRequest typed by the answer it expects. The header only forward-declares the models, so their
 * full definitions are included here.
 */
#include "models/settings/RequestsSettings.h"

#include "models/settings/BlockEntry.h"
#include "models/settings/ClientInvite.h"
#include "models/settings/FeatureSwitches.h"
#include "models/settings/ManagedLabel.h"

namespace vto::Requests {

APIRequest<FeatureSwitches> features() {
  return read<FeatureSwitches>(path("/settings/features"));
}

APIRequest<FeatureSwitches> setFeature(const QString &key, bool enabled) {
  // Turning "inbox" off puts {"enabled": false} to /settings/features/inbox.
  return write<FeatureSwitches>(HTTPMethod::put, path("/settings/features/", key),
                                FeatureEnabled{enabled});
}

APIRequest<ClientInviteList> clientInvites() {
  return read<ClientInviteList>(path("/client-invites"));
}

APIRequest<Empty> sendClientInvite(const ClientInviteBody &body) {
  return write<Empty>(HTTPMethod::post, path("/client-invites"), body);
}

APIRequest<ClientInviteTest> testClientInvite(const ClientInviteBody &body) {
  return write<ClientInviteTest>(HTTPMethod::post, path("/client-invites/test"), body);
}

APIRequest<Empty> cancelClientInvite(const QString &inviteId) {
  return remove(path("/client-invites/", inviteId));
}

APIRequest<BlockPage> suppressions(const QString &search, bool archived,
                                   const std::optional<QString> &cursor, qint64 limit) {
  // The order of these calls is the order of the query items. With limit 50, an empty search,
  // archived true and no cursor, the query holds limit=50 and archived=1.
  QueryItems query;
  addNumber(query, QStringLiteral("limit"), limit);
  addQueryItem(query, QStringLiteral("q"), search);
  addFlag(query, QStringLiteral("archived"), archived);
  addQueryItem(query, QStringLiteral("cursor"), cursor);
  return read<BlockPage>(path("/suppressions"), std::move(query));
}

APIRequest<BlockAdded> addSuppressions(const QString &text) {
  return write<BlockAdded>(HTTPMethod::post, path("/suppressions"), BlockAdd(text));
}

APIRequest<BlockIds> removeSuppressions(const QList<QString> &ids) {
  // The ids travel in the body, so one request can cover many entries, while deleteSuppression()
  // takes a single id in its path.
  return write<BlockIds>(HTTPMethod::post, path("/suppressions/remove"), BlockIds{ids});
}

APIRequest<BlockRestored> restoreSuppressions(const QList<QString> &ids) {
  // Same body type as for removal, but the answer is two counts instead of ids.
  return write<BlockRestored>(HTTPMethod::post, path("/suppressions/restore"), BlockIds{ids});
}

APIRequest<Empty> deleteSuppression(const QString &id, bool permanent) {
  return remove(path("/suppressions/", id), permanent);
}

APIRequest<ManagedLabelList> managedLabels(bool archived) {
  return archivableList<ManagedLabelList>(path("/reply-labels"), archived);
}

APIRequest<Empty> addLabel(const ManagedLabelBody &body) {
  return write<Empty>(HTTPMethod::post, path("/reply-labels"), body);
}

APIRequest<Empty> updateLabel(const QString &key, const ManagedLabelBody &body) {
  // The key in the path stays the label's address even when the body carries a new name.
  return write<Empty>(HTTPMethod::patch, path("/reply-labels/", key), body);
}

APIRequest<Empty> restoreLabel(const QString &key) {
  // The key sits between two fixed parts: "later" gives /reply-labels/later/restore.
  return bodilessPost<Empty>(path("/reply-labels/", key, "/restore"));
}

APIRequest<Empty> deleteLabel(const QString &key, bool permanent) {
  return remove(path("/reply-labels/", key), permanent);
}

} // namespace vto::Requests
