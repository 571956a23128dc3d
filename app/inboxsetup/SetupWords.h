#pragma once

#include "api/BadgeTone.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vto {

struct DomainChecks;
struct SetupProject;
struct SetupRow;

// A status word: what a badge says, in which tone, and whether it pulses.
struct SetupWord {
  QString label;
  BadgeTone tone = BadgeTone::neutral;
  bool pulse = false;

  friend bool operator==(const SetupWord &, const SetupWord &) = default;
};

// How a project's last run went: "Not run yet", "Paused", "Running", "N failed", "Stopped" or
// "Complete", the first that holds in that order.
SetupWord lastRunWord(const SetupProject &project);

// How one domain of a run stands: "Setting up" while a row of it moves, "Checking" or "Not
// checked" without checks, else "N to fix", "Partly checked" or "Connected".
SetupWord domainCheckWord(const std::optional<DomainChecks> &checks, const QList<SetupRow> &rows,
                          bool checking);

// Where a row's group stands in a run: moving 0, waiting 1, stopped 2, failed 3, locked 4,
// connected 5, existing 6.
int setupRowRank(const SetupRow &row, const QDateTime &now);
// Whether the group led by `a` goes before the one led by `b`: by rank, then the earlier
// unlock of two locked groups, then the larger group, then the domain. One `now` for a whole
// sort, so that a lock ending mid-sort cannot make the order inconsistent.
bool setupGroupPrecedes(const QList<SetupRow> &a, const QList<SetupRow> &b, const QDateTime &now);

// The rows of a run in groups of one state and one message, each group in the run's order, the
// groups listed as their keys first appear and then stably sorted by `setupGroupPrecedes`
// with one `now`: what moves comes first, the settled last.
QList<QList<SetupRow>> setupRowGroups(const QList<SetupRow> &rows, const QDateTime &now);

// The time left of a lock as "1h 02m 05s"; none when it does not read or has ended.
std::optional<QString> lockCountdown(const std::optional<QString> &until, const QDateTime &now);

} // namespace vto
