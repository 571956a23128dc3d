/*
 * Maps the receiving side's record to its keys and gives both kinds of stream one text form that
 * hides the transfer code.
 */
#include "models/migration/MigrationReceive.h"

#include "api/RecordFields.h"

#include <QDebug>

#include <ostream>

namespace vto {

VTO_RECORD_FIELDS(MigrationReceive, field("publicId", &Self::publicId), field("code", &Self::code),
                  field("expiresAt", &Self::expiresAt), field("lockedUntil", &Self::lockedUntil));

namespace {

// Tells only whether a code exists: a present one, even empty, prints as [redacted], an absent one
// as none. The two times print in full.
QString describe(const MigrationReceive &receive) {
  const QString none = QStringLiteral("none");
  return QStringLiteral("MigrationReceive(publicId: %1, code: %2, expiresAt: %3, lockedUntil: %4)")
      .arg(receive.publicId, receive.code ? QStringLiteral("[redacted]") : none,
           receive.expiresAt.value_or(none), receive.lockedUntil.value_or(none));
}

} // namespace

QDebug operator<<(QDebug debug, const MigrationReceive &receive) {
  QDebugStateSaver saver(debug);
  debug.noquote().nospace() << describe(receive);
  return debug;
}

std::ostream &operator<<(std::ostream &stream, const MigrationReceive &receive) {
  return stream << describe(receive).toStdString();
}

} // namespace vto
