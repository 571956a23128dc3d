#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <iosfwd>
#include <optional>

class QDebug;

namespace vto {

// A planned move out: the inboxes (picked by id, or a tag's live ones), the receiving
// workspace, its transfer code and, on the start request only, the e-mailed confirmation
// code. The same body goes to preview, confirm and start. Both codes are secrets: the text
// forms show "[redacted]" in their place.
struct MigrationBody {
  // Absent when the move goes by tag.
  std::optional<QList<QString>> ids;
  // Absent when `ids` is present.
  std::optional<QString> tag;
  QString targetPublicId;
  // The receiver's transfer code, four characters, "-", four characters.
  QString code;
  // The 6 digits from the confirmation e-mail.
  std::optional<QString> confirmCode;

  VTO_BODY(MigrationBody);
};

// What a planned move would do.
struct MigrationPreview {
  // The receiving workspace.
  struct Target {
    QString name;
    QString publicId;

    VTO_RECORD(Target);
  };

  // An inbox that cannot move yet, and why, in the service's words.
  struct Blocker {
    QString address;
    QString reason;

    VTO_RECORD(Blocker);
  };

  Target target;
  // Live inboxes the plan names.
  qint64 total = 0;
  // Inboxes that would move now.
  qint64 movable = 0;
  QList<Blocker> blockers;
  // How many more inboxes the receiver has room for; absent when it sets no limit.
  std::optional<qint64> room;
  // Addresses of some of the inboxes that would move.
  QList<QString> sample;

  VTO_RECORD(MigrationPreview);
};

// The service e-mailed a confirmation code to the sending workspace's owner.
struct MigrationConfirm {
  // Asked about with migrationConfirmState.
  QString id;
  QString sentTo;
  QString expiresAt;
  // The earliest time a new code may be asked for.
  QString resendAt;

  VTO_RECORD(MigrationConfirm);
};

// Absent while the owner has not confirmed by the e-mail's link; then the started move's id.
struct MigrationConfirmState {
  std::optional<QString> runId;

  VTO_RECORD(MigrationConfirmState);
};

// The move that just started.
struct MigrationStarted {
  QString id;

  VTO_RECORD(MigrationStarted);
};

size_t qHash(const MigrationBody &body, size_t seed = 0);
size_t qHash(const MigrationPreview::Target &target, size_t seed = 0);
size_t qHash(const MigrationPreview::Blocker &blocker, size_t seed = 0);
size_t qHash(const MigrationPreview &preview, size_t seed = 0);
size_t qHash(const MigrationConfirm &confirm, size_t seed = 0);
size_t qHash(const MigrationConfirmState &state, size_t seed = 0);
size_t qHash(const MigrationStarted &started, size_t seed = 0);
QDebug operator<<(QDebug debug, const MigrationBody &body);
// Also what GoogleTest prints.
std::ostream &operator<<(std::ostream &stream, const MigrationBody &body);

} // namespace vto
