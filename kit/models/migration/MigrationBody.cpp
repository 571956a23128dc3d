/*
 * Ties each member of the move-out records to its service key, and writes the outgoing body as
 * text for logs and test output. Both stream operators go through one describe, so neither prints
 * the transfer or the confirmation code. A secret field added to the body must be masked there
 * too.
 */
#include "models/migration/MigrationBody.h"

#include "api/RecordFields.h"

#include <QDebug>
#include <QStringList>

#include <ostream>

namespace vto {

VTO_BODY_FIELDS(MigrationBody, field("ids", &Self::ids), field("tag", &Self::tag),
                field("targetPublicId", &Self::targetPublicId), field("code", &Self::code),
                field("confirmCode", &Self::confirmCode));
VTO_RECORD_HASH(MigrationBody)

VTO_RECORD_FIELDS(MigrationPreview::Target, field("name", &Self::name),
                  field("publicId", &Self::publicId));

VTO_RECORD_FIELDS(MigrationPreview::Blocker, field("address", &Self::address),
                  field("reason", &Self::reason));

VTO_RECORD_FIELDS(MigrationPreview, field("target", &Self::target), field("total", &Self::total),
                  field("movable", &Self::movable), field("blockers", &Self::blockers),
                  field("room", &Self::room), field("sample", &Self::sample));

VTO_RECORD_FIELDS(MigrationConfirm, field("id", &Self::id), field("sentTo", &Self::sentTo),
                  field("expiresAt", &Self::expiresAt), field("resendAt", &Self::resendAt));

VTO_RECORD_FIELDS(MigrationConfirmState, field("runId", &Self::runId));

VTO_RECORD_FIELDS(MigrationStarted, field("id", &Self::id));

namespace {

// An absent list or tag prints as none, a present but empty list as []. The transfer code is
// masked even when empty; the confirmation code only when present, so the text still tells whether
// one was given.
QString describe(const MigrationBody &body) {
  const QString none = QStringLiteral("none");
  const QString ids = body.ids ? u'[' + body.ids->join(QStringLiteral(", ")) + u']' : none;
  // One arg call fills all four places in a single pass, so a tag that contains %3 stays as typed.
  return QStringLiteral("MigrationBody(ids: %1, tag: %2, targetPublicId: %3, code: [redacted], "
                        "confirmCode: %4)")
      .arg(ids, body.tag.value_or(none), body.targetPublicId,
           body.confirmCode ? QStringLiteral("[redacted]") : none);
}

} // namespace

QDebug operator<<(QDebug debug, const MigrationBody &body) {
  // Puts the caller's quoting and spacing back on return, since the next line changes both.
  QDebugStateSaver saver(debug);
  debug.noquote().nospace() << describe(body);
  return debug;
}

std::ostream &operator<<(std::ostream &stream, const MigrationBody &body) {
  return stream << describe(body).toStdString();
}

} // namespace vto
