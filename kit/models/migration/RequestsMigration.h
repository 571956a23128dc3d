#pragma once

#include "api/Requests.h"

#include <QString>

namespace vto {

struct MigrationBody;
struct MigrationConfirm;
struct MigrationConfirmState;
struct MigrationPreview;
struct MigrationReceive;
struct MigrationRunDetail;
struct MigrationRunList;
struct MigrationStarted;

// Moving inboxes between workspaces: the receiving side's transfer code, and the sending
// side's preview, e-mailed confirmation, start and history. Preview, confirm and start send
// the same body and differ only in path and answer. Ids are one path segment each; "", "."
// and ".." send nothing.
namespace Requests {

// GET "/migrations/receive".
APIRequest<MigrationReceive> migrationReceive();
// POST "/migrations/code" without body or key: a new transfer code.
APIRequest<MigrationReceive> newMigrationCode();
// GET "/migrations" with "direction" = "all", always.
APIRequest<MigrationRunList> migrationRuns();
// GET "/migrations/{id}".
APIRequest<MigrationRunDetail> migrationRun(const QString &id);
// POST "/migrations/preview" with the body.
APIRequest<MigrationPreview> migrationPreview(const MigrationBody &body);
// POST "/migrations/confirm" with the body: the service e-mails the owner a code. Sent again
// to resend it.
APIRequest<MigrationConfirm> migrationConfirm(const MigrationBody &body);
// GET "/migrations/confirm/{id}", the id of the confirmation.
APIRequest<MigrationConfirmState> migrationConfirmState(const QString &confirmationId);
// POST "/migrations" with the body, now carrying `confirmCode`.
APIRequest<MigrationStarted> startMigration(const MigrationBody &body);

} // namespace Requests
} // namespace vto
