#pragma once

#include "api/Record.h"
#include "models/mailboxes/Mailbox.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One page of the workspace's mailbox list; Requests::allMailboxes joins every page into one.
struct MailboxPage {
  struct TagCount {
    QString tag;
    qint64 n = 0;

    VTO_RECORD(TagCount);
  };

  QList<Mailbox> items;
  // Absent on the last page.
  std::optional<QString> nextCursor;
  std::optional<QMap<QString, qint64>> counts;
  std::optional<qint64> archivedCount;
  std::optional<QList<TagCount>> tags;

  VTO_RECORD(MailboxPage);
};

// One mailbox's activity day by day, the days counted in `timeZone`.
struct MailboxHistory {
  struct Day {
    // "yyyy-MM-dd"; the day's identity.
    QString day;
    qint64 planned = 0;
    qint64 sent = 0;
    qint64 repliesSent = 0;
    qint64 received = 0;
    qint64 replies = 0;
    qint64 failed = 0;
    qint64 placed = 0;
    qint64 inbox = 0;
    qint64 spam = 0;
    qint64 rescued = 0;
    std::optional<double> inboxPct;
    qint64 campaignSent = 0;

    const QString &id() const { return day; }
    // The day's warm-up volume, replies included: sent + repliesSent, held at the ends of
    // the 64-bit range.
    qint64 warmup() const;

    VTO_RECORD(Day);
  };

  QString timeZone;
  QList<Day> days;

  VTO_RECORD(MailboxHistory);
};

// A change to one mailbox's settings. An absent field leaves the setting as it is; a present
// one, an empty text or list too, is the new value. `clearTrackingDomain` removes the
// tracking domain: "trackingDomain" then goes out as null, whatever `trackingDomain` holds.
struct MailboxPatch {
  std::optional<QString> displayName;
  std::optional<qint64> dailyCap;
  std::optional<qint64> sendLimit;
  std::optional<qint64> sendingGapMinutes;
  std::optional<QString> signature;
  std::optional<QList<QString>> tags;
  std::optional<QString> trackingDomain;
  bool clearTrackingDomain = false;

  // Nothing to send: every field absent and no clearing.
  bool isEmpty() const;

  VTO_BODY(MailboxPatch);
};

// The mailbox after a check of its tracking domain, and the check's result.
struct TrackingDomainCheck {
  struct Check {
    // The tracking host's CNAME record points where it must.
    bool ok = false;
    // The CNAME target the host must point to.
    QString expected;
    std::optional<QString> found;
    std::optional<QString> message;

    VTO_RECORD(Check);
  };

  Mailbox mailbox;
  Check check;

  VTO_RECORD(TrackingDomainCheck);
};

size_t qHash(const MailboxPage::TagCount &count, size_t seed = 0);
size_t qHash(const MailboxPage &page, size_t seed = 0);
size_t qHash(const MailboxHistory::Day &day, size_t seed = 0);
size_t qHash(const MailboxHistory &history, size_t seed = 0);
size_t qHash(const MailboxPatch &patch, size_t seed = 0);
size_t qHash(const TrackingDomainCheck::Check &check, size_t seed = 0);
size_t qHash(const TrackingDomainCheck &check, size_t seed = 0);

} // namespace vto
