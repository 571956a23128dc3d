#pragma once

#include "api/Record.h"

#include <QString>

#include <cstddef>
#include <iosfwd>
#include <optional>

class QDebug;

namespace vto {

// The receiving side of a move: this workspace's public ID and its one-time transfer code.
// The code is a secret: the text forms show "[redacted]" in its place.
struct MigrationReceive {
  // "ws_test_" or "ws_live_" and 12 lower-case letters and digits.
  QString publicId;
  // 8 letters and digits; absent when there is no code.
  std::optional<QString> code;
  // A code works once, for 15 minutes.
  std::optional<QString> expiresAt;
  // Set after 5 wrong codes were typed for this workspace; new codes work only after it.
  std::optional<QString> lockedUntil;

  VTO_RECORD(MigrationReceive);
};

size_t qHash(const MigrationReceive &receive, size_t seed = 0);
QDebug operator<<(QDebug debug, const MigrationReceive &receive);
// Also what GoogleTest prints.
std::ostream &operator<<(std::ostream &stream, const MigrationReceive &receive);

} // namespace vto
