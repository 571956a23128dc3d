/*
 * Turns the state of projects, domains and run rows into the words, order and countdown that the
 * pages show. The word functions test their cases from the most pressing down and return at the
 * first match, so moving a test changes what is shown. Row grouping builds on the rank and the
 * group comparison. Time is passed in as `now` where it matters, so nothing here reads the clock.
 */
#include "inboxsetup/SetupWords.h"

#include "api/Format.h"
#include "api/PlatformDate.h"
#include "models/inboxsetup/DomainChecks.h"
#include "models/inboxsetup/SetupProject.h"
#include "models/inboxsetup/SetupRun.h"

#include <QHash>

#include <algorithm>

namespace vto {

SetupWord lastRunWord(const SetupProject &project) {
  if (!project.lastRun) {
    return {QStringLiteral("Not run yet"), BadgeTone::neutral, false};
  }
  const SetupLastRun &run = *project.lastRun;
  if (run.control == RunControl::paused) {
    return {QStringLiteral("Paused"), BadgeTone::warning, false};
  }
  if (run.running > 0) {
    return {QStringLiteral("Running"), BadgeTone::info, true};
  }
  if (run.failed > 0) {
    return {Format::num(run.failed) + QStringLiteral(" failed"), BadgeTone::danger, false};
  }
  // A terminated run counts as stopped only while something is left unconnected: 7 of 10 gives
  // "Stopped", 10 of 10 falls through to "Complete".
  if (run.control == RunControl::terminated && run.connected < run.total) {
    return {QStringLiteral("Stopped"), BadgeTone::neutral, false};
  }
  return {QStringLiteral("Complete"), BadgeTone::success, false};
}

SetupWord domainCheckWord(const std::optional<DomainChecks> &checks, const QList<SetupRow> &rows,
                          bool checking) {
  // A moving row outranks the checks, even checks that already hold failures.
  if (std::any_of(rows.cbegin(), rows.cend(),
                  [](const SetupRow &row) { return row.state.isMoving(); })) {
    return {QStringLiteral("Setting up"), BadgeTone::info, true};
  }
  if (!checks) {
    return checking ? SetupWord{QStringLiteral("Checking"), BadgeTone::neutral, true}
                    : SetupWord{QStringLiteral("Not checked"), BadgeTone::neutral, false};
  }
  // Each value has three states: true passed, false failed, and empty not known yet.
  QList<std::optional<bool>> values{checks->dns.mx, checks->dns.spf, checks->dns.dmarc,
                                    checks->dns.dkim, checks->dns.verified};
  for (const DomainChecks::Inbox &inbox : checks->inboxes) {
    values.append(inbox.imap);
    values.append(inbox.photo);
    values.append(inbox.connected);
  }
  // Only an explicit false counts. A failed `mx` and one inbox without its photo give 2 to fix,
  // even when other values are still unknown.
  const qint64 failing = std::count(values.cbegin(), values.cend(), std::optional<bool>(false));
  if (failing > 0) {
    return {Format::num(failing) + QStringLiteral(" to fix"), BadgeTone::danger, false};
  }
  if (values.contains(std::nullopt)) {
    return {QStringLiteral("Partly checked"), BadgeTone::warning, false};
  }
  return {QStringLiteral("Connected"), BadgeTone::success, false};
}

int setupRowRank(const SetupRow &row, const QDateTime &now) {
  switch (row.state.value()) {
  case RowState::waiting:
    return 1;
  case RowState::stopped:
    return 2;
  case RowState::error:
    // Whether an error is locked depends on `now`, so the same row can move from 4 to 3 as time
    // passes.
    return row.isLocked(now) ? 4 : 3;
  case RowState::connected:
    return 5;
  case RowState::exists:
    return 6;
  case RowState::authorize:
  case RowState::creating:
  case RowState::photo:
  case RowState::gmail:
  case RowState::connecting:
  case RowState::settings:
    return 0;
  }
  return 0;
}

bool setupGroupPrecedes(const QList<SetupRow> &a, const QList<SetupRow> &b, const QDateTime &now) {
  // An empty group goes last and two empty ones tie; this also keeps `first()` below from being
  // called on an empty list.
  if (a.isEmpty() || b.isEmpty()) {
    return !a.isEmpty();
  }
  const SetupRow &first = a.first();
  const SetupRow &other = b.first();
  const int rankA = setupRowRank(first, now);
  const int rankB = setupRowRank(other, now);
  if (rankA != rankB) {
    return rankA < rankB;
  }
  if (rankA == 4) {
    const std::optional<QDateTime> untilA = PlatformDate::parse(first.lockedUntil);
    const std::optional<QDateTime> untilB = PlatformDate::parse(other.lockedUntil);
    if (untilA && untilB && *untilA != *untilB) {
      return *untilA < *untilB;
    }
  }
  if (a.size() != b.size()) {
    return a.size() > b.size();
  }
  return first.domain < other.domain;
}

QList<QList<SetupRow>> setupRowGroups(const QList<SetupRow> &rows, const QDateTime &now) {
  QList<QList<SetupRow>> groups;
  QHash<QString, qsizetype> byKey;
  for (const SetupRow &row : rows) {
    // A missing message and an empty one give the same key, so such rows share a group.
    const QString key = row.state.rawValue() + u'|' + row.message.value_or(QString());
    const auto found = byKey.constFind(key);
    if (found == byKey.constEnd()) {
      // The map keeps an index, not a reference, because `groups` may move its items as it grows.
      // The indexes hold only until the sort below.
      byKey.insert(key, groups.size());
      groups.append({row});
    } else {
      groups[*found].append(row);
    }
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [&now](const QList<SetupRow> &a, const QList<SetupRow> &b) {
                     return setupGroupPrecedes(a, b, now);
                   });
  return groups;
}

std::optional<QString> lockCountdown(const std::optional<QString> &until, const QDateTime &now) {
  const std::optional<QDateTime> end = PlatformDate::parse(until);
  if (!end) {
    return std::nullopt;
  }
  // Whole seconds, the fraction cut off.
  const qint64 seconds = now.msecsTo(*end) / 1000;
  if (seconds <= 0) {
    return std::nullopt;
  }
  // Hours are neither padded nor turned into days: 3725 seconds give "1h 02m 05s" and 90000 give
  // "25h 00m 00s".
  return QString::number(seconds / 3600) + QStringLiteral("h ") +
         QStringLiteral("%1").arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0')) +
         QStringLiteral("m ") + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0')) +
         QStringLiteral("s");
}

} // namespace vto
