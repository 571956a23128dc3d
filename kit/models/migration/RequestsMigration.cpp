/*
 * Builds the requests of a move between workspaces and hands each one back for the caller to send.
 * The sender passes a MigrationBody to preview, confirm and start in turn, and follows the move
 * through the history. The model headers are included here because the header only
 * forward-declares the answer types.
 */
#include "models/migration/RequestsMigration.h"

#include "models/migration/MigrationBody.h"
#include "models/migration/MigrationReceive.h"
#include "models/migration/MigrationRun.h"

namespace vto::Requests {

APIRequest<MigrationReceive> migrationReceive() {
  return read<MigrationReceive>(path("/migrations/receive"));
}

APIRequest<MigrationReceive> newMigrationCode() {
  return bodilessPost<MigrationReceive>(path("/migrations/code"));
}

APIRequest<MigrationRunList> migrationRuns() {
  return read<MigrationRunList>(path("/migrations"),
                                {{QStringLiteral("direction"), QStringLiteral("all")}});
}

// The id is its own argument, not joined to the prefix, so that path can treat it as one segment.
APIRequest<MigrationRunDetail> migrationRun(const QString &id) {
  return read<MigrationRunDetail>(path("/migrations/", id));
}

APIRequest<MigrationPreview> migrationPreview(const MigrationBody &body) {
  return write<MigrationPreview>(HTTPMethod::post, path("/migrations/preview"), body);
}

APIRequest<MigrationConfirm> migrationConfirm(const MigrationBody &body) {
  return write<MigrationConfirm>(HTTPMethod::post, path("/migrations/confirm"), body);
}

APIRequest<MigrationConfirmState> migrationConfirmState(const QString &confirmationId) {
  return read<MigrationConfirmState>(path("/migrations/confirm/", confirmationId));
}

// Shares its path with migrationRuns; the HTTP method alone tells starting a move from listing
// them.
APIRequest<MigrationStarted> startMigration(const MigrationBody &body) {
  return write<MigrationStarted>(HTTPMethod::post, path("/migrations"), body);
}

} // namespace vto::Requests
