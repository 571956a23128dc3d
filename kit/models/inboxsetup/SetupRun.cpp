/*
 * Sorts the states of a run's inbox rows into final, moving and waiting, and derives a run's
 * progress from them. The run keeps no totals of its own: its liveness and both counts are worked
 * out from the rows at each call, so they follow any change to a row. The field lists tie each
 * record member to its name in the service's data.
 */
#include "models/inboxsetup/SetupRun.h"

#include "api/PlatformDate.h"
#include "api/RecordFields.h"

#include <algorithm>

namespace vto {

bool RowState::isDone() const {
  const Case state = value();
  return state == connected || state == exists || state == error || state == stopped;
}

bool RowState::isMoving() const {
  // Works by exclusion, so a case added to the enum counts as moving, and keeps its run live,
  // until isDone() lists it.
  return value() != waiting && !isDone();
}

bool SetupRow::isLocked(const QDateTime &now) const {
  // A row without a readable time is not locked. At exactly `lockedUntil` the lock is already
  // over.
  const auto until = PlatformDate::parse(lockedUntil);
  return until && *until > now;
}

VTO_RECORD_FIELDS(SetupRow, field("id", &Self::id), field("domain", &Self::domain),
                  field("role", &Self::role), field("address", &Self::address),
                  field("state", &Self::state), field("message", &Self::message),
                  field("mailboxId", &Self::mailboxId), field("step", &Self::step),
                  field("updatedAt", &Self::updatedAt), field("lockedUntil", &Self::lockedUntil));

std::optional<QUrl> SetupRunDomain::authorizeLink() const {
  if (!authorizeUrl)
    return std::nullopt;
  // Strict mode makes a malformed address invalid, where QUrl's default mode would try to repair
  // it.
  const QUrl url(*authorizeUrl, QUrl::StrictMode);
  // An address can be valid and https yet lack a host, as "https:path" does, so the host needs its
  // own test.
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
    return std::nullopt;
  return url;
}

VTO_RECORD_FIELDS(SetupRunDomain, field("domain", &Self::domain), field("admin", &Self::admin),
                  field("authorizeUrl", &Self::authorizeUrl));

VTO_RECORD_FIELDS(SetupRunSettings, field("admin", &Self::admin), field("user2", &Self::user2),
                  field("user3", &Self::user3), field("firstName", &Self::firstName),
                  field("lastName", &Self::lastName), field("senderName", &Self::senderName),
                  field("signature", &Self::signature), field("dailyLimit", &Self::dailyLimit),
                  field("tags", &Self::tags), field("minWaitMinutes", &Self::minWaitMinutes));

bool SetupRun::isLive() const {
  return std::any_of(rows.begin(), rows.end(),
                     [](const SetupRow &row) { return !row.state.isDone(); });
}

qint64 SetupRun::connectedCount() const {
  // Rows in connected, exists, error and stopped give 2 here and 1 in failedCount(), so the two
  // counts need not add up to the number of rows even when the run is over.
  return std::count_if(rows.begin(), rows.end(), [](const SetupRow &row) {
    return row.state == RowState::connected || row.state == RowState::exists;
  });
}

qint64 SetupRun::failedCount() const {
  return std::count_if(rows.begin(), rows.end(),
                       [](const SetupRow &row) { return row.state == RowState::error; });
}

VTO_RECORD_FIELDS(SetupRun, field("id", &Self::id), field("mode", &Self::mode),
                  field("templateId", &Self::templateId), field("createdAt", &Self::createdAt),
                  field("settings", &Self::settings), field("scopes", &Self::scopes),
                  field("domains", &Self::domains), field("rows", &Self::rows),
                  field("control", &Self::control));

VTO_BODY_FIELDS(NewSetupRunBody, field("mode", &Self::mode),
                field("templateId", &Self::templateId).writesNull(),
                field("domains", &Self::domains), field("admin", &Self::admin),
                field("user2", &Self::user2), field("user3", &Self::user3),
                field("firstName", &Self::firstName), field("lastName", &Self::lastName),
                field("senderName", &Self::senderName), field("signature", &Self::signature),
                field("dailyLimit", &Self::dailyLimit).writesNull(), field("tags", &Self::tags),
                field("minWaitMinutes", &Self::minWaitMinutes).writesNull());

} // namespace vto
