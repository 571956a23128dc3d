/*
 * Plays the mailbox side of the service for one workspace, with live and archived mailboxes held
 * in memory. Pause, resume and update look up a live mailbox, change it in place and return a copy
 * together with an outcome. Each change they make raises the mailbox's version, which update()
 * compares with the caller's to detect a stale edit. Removing and restoring move a mailbox between
 * the two lists, and history() computes its figures from the day's position instead of storing
 * them.
 */
#include "e2e/service/SeededMailboxes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace vto::e2e {

namespace {

QString mailboxDaysAgo(int days) {
  return QDateTime::currentDateTimeUtc().addDays(-days).toString(Qt::ISODate);
}

Mailbox seeded(const QString &id, const QString &address, const QString &provider,
               const MailboxStatus &status) {
  Mailbox m;
  m.id = id;
  m.address = address;
  m.displayName = address.section(u'@', 0, 0);
  m.displayName[0] = m.displayName[0].toUpper();
  m.provider = provider;
  m.role = QStringLiteral("sender");
  m.status = status;
  m.dailyCap = 30;
  m.version = 1;
  m.createdAt = mailboxDaysAgo(40);
  m.warmup.sentToday = 6;
  m.warmup.inboxPct7d = 96.5;
  m.health = QStringLiteral("healthy");
  return m;
}

// The address whose sign-in stopped working: its resume is refused.
const QString expired = QStringLiteral("m-6");

} // namespace

SeededMailboxes SeededMailboxes::of(const QString &slug) {
  SeededMailboxes s;
  s.live_ << seeded(QStringLiteral("m-1"),
                    QStringLiteral("ada@") + slug + QStringLiteral(".example"),
                    QStringLiteral("google"), MailboxStatus::active);
  s.live_ << seeded(QStringLiteral("m-2"),
                    QStringLiteral("grace@") + slug + QStringLiteral(".example"),
                    QStringLiteral("google"), MailboxStatus::active);
  // The extra details go to the first mailbox by position, so ada has to stay the first one added.
  s.live_[0].sendLimit = 40;
  s.live_[0].campaign = Mailbox::CampaignToday{12};
  s.live_[0].tags = QList<QString>{QStringLiteral("sales"), QStringLiteral("eu")};
  s.live_[0].sendReady = Mailbox::SendReady{true, QStringLiteral("auto"), std::nullopt, 21, 14};
  if (slug != QLatin1String("north")) {
    return s;
  }
  Mailbox checking = seeded(QStringLiteral("m-3"), QStringLiteral("alan@north.example"),
                            QStringLiteral("microsoft"), MailboxStatus::verifying);
  checking.health = QStringLiteral("warning");
  // A mailbox still being verified has no inbox rate, so the helper's 96.5 is taken away.
  checking.warmup.inboxPct7d = std::nullopt;
  s.live_ << checking;
  Mailbox paused = seeded(QStringLiteral("m-4"), QStringLiteral("kate@north.example"),
                          QStringLiteral("google"), MailboxStatus::paused);
  paused.pausedReason = QStringLiteral("Paused by you");
  s.live_ << paused;
  Mailbox failed = seeded(QStringLiteral("m-5"), QStringLiteral("ops@mail.north.example"),
                          QStringLiteral("smtp_imap"), MailboxStatus::failed);
  failed.connection = Mailbox::Connection{QStringLiteral("smtp_imap"), QStringLiteral("error"),
                                          QStringLiteral("535 Authentication failed"), std::nullopt,
                                          QStringLiteral("smtp.north.example")};
  failed.health = QStringLiteral("error");
  s.live_ << failed;
  Mailbox stale = seeded(expired, QStringLiteral("lin@north.example"), QStringLiteral("google"),
                         MailboxStatus::paused);
  stale.pausedReason = QStringLiteral("Sign-in expired");
  s.live_ << stale;
  Mailbox pool = seeded(QStringLiteral("m-7"), QStringLiteral("warm@north.example"),
                        QStringLiteral("google"), MailboxStatus::active);
  pool.role = QStringLiteral("pool");
  s.live_ << pool;

  Mailbox removed = seeded(QStringLiteral("m-8"), QStringLiteral("old@north.example"),
                           QStringLiteral("google"), MailboxStatus::paused);
  // Archiving is marked by the date and by the list the mailbox sits in; the status stays what it
  // was. The two entries, 3 and 12 days old, are newest first.
  removed.archivedAt = mailboxDaysAgo(3);
  s.archived_ << removed;
  Mailbox removedToo = seeded(QStringLiteral("m-9"), QStringLiteral("temp@north.example"),
                              QStringLiteral("microsoft"), MailboxStatus::active);
  removedToo.archivedAt = mailboxDaysAgo(12);
  s.archived_ << removedToo;
  return s;
}

MailboxPage SeededMailboxes::page(bool archived) const {
  MailboxPage page;
  page.items = archived ? archived_ : live_;
  // The archive's size goes out with both pages, so a reader of the live page knows it without a
  // second request.
  page.archivedCount = archived_.size();
  return page;
}

// The pointer leads into the live list itself, so writing through it changes the stored mailbox.
// Use it before anything is added to or taken from that list, which may move the entries.
Mailbox *SeededMailboxes::live(const QString &id) {
  for (Mailbox &m : live_) {
    if (m.id == id) {
      return &m;
    }
  }
  return nullptr;
}

// Looks at live mailboxes only, so history() has nothing for an archived one.
std::optional<Mailbox> SeededMailboxes::find(const QString &id) const {
  for (const Mailbox &m : live_) {
    if (m.id == id) {
      return m;
    }
  }
  return std::nullopt;
}

SeededMailboxes::Change SeededMailboxes::pause(const QString &id) {
  Mailbox *m = live(id);
  if (m == nullptr) {
    return {Change::Outcome::missing, {}};
  }
  m->status = MailboxStatus::paused;
  m->pausedReason = QStringLiteral("Paused by you");
  // A mailbox without a version counts as 0 and becomes 1; a seeded one goes from 1 to 2.
  m->version = m->version.value_or(0) + 1;
  return {Change::Outcome::done, *m};
}

SeededMailboxes::Change SeededMailboxes::resume(const QString &id) {
  Mailbox *m = live(id);
  if (m == nullptr) {
    return {Change::Outcome::missing, {}};
  }
  // The refusal comes before any change, so the mailbox returned is still paused, with its reason
  // and version as they were.
  if (id == expired) {
    return {Change::Outcome::refused, *m};
  }
  m->status = MailboxStatus::active;
  m->pausedReason = std::nullopt;
  m->version = m->version.value_or(0) + 1;
  return {Change::Outcome::done, *m};
}

// The live list is searched first. Archiving a mailbox that is already archived succeeds and
// leaves its archive date alone, while a permanent removal works from either list.
bool SeededMailboxes::remove(const QString &id, bool permanent) {
  for (qsizetype i = 0; i < live_.size(); ++i) {
    if (live_[i].id == id) {
      Mailbox m = live_.takeAt(i);
      if (!permanent) {
        m.archivedAt = mailboxDaysAgo(0);
        archived_.prepend(m);
      }
      return true;
    }
  }
  for (qsizetype i = 0; i < archived_.size(); ++i) {
    if (archived_[i].id == id) {
      if (permanent) {
        archived_.removeAt(i);
      }
      return true;
    }
  }
  return false;
}

SeededMailboxes::Change SeededMailboxes::restore(const QString &id) {
  for (qsizetype i = 0; i < archived_.size(); ++i) {
    if (archived_[i].id == id) {
      Mailbox m = archived_.takeAt(i);
      m.archivedAt = std::nullopt;
      m.version = m.version.value_or(0) + 1;
      // A restored mailbox goes to the end of the live list, not the front, and keeps the status
      // it was archived with: m-8 comes back paused.
      live_.append(m);
      return {Change::Outcome::done, m};
    }
  }
  return {Change::Outcome::missing, {}};
}

std::optional<MailboxHistory> SeededMailboxes::history(const QString &id, qint64 days) const {
  if (!find(id)) {
    return std::nullopt;
  }
  MailboxHistory history;
  history.timeZone = QStringLiteral("Europe/Berlin");
  // The last day is fixed rather than taken from the clock, so the dates match on every run.
  // Asking for 30 days covers 2026-01-31 to 2026-03-01; zero or fewer gives a history with no
  // days.
  const QDate last(2026, 3, 1);
  for (qint64 i = days - 1; i >= 0; --i) {
    MailboxHistory::Day day;
    day.day = last.addDays(-i).toString(Qt::ISODate);
    // Age counts up from 0 on the oldest day, while the loop variable counts down to the last one.
    const qint64 age = days - 1 - i;
    // The remainder makes the figures vary without chance: ages 0, 1 and 2 send 4, 11 and 7, and
    // the result stays between 4 and 14.
    day.sent = 4 + (age * 7) % 11;
    day.repliesSent = age % 3;
    // The first third of the period has no campaign mail. With 30 days, ages 0 to 9 give 0 and age
    // 10 gives 50 % 17 = 16.
    day.campaignSent = age < days / 3 ? 0 : (age * 5) % 17;
    day.planned = day.campaignSent + 2;
    day.placed = 10;
    day.inbox = 9 - age % 2;
    day.inboxPct = 100.0 * double(day.inbox) / double(day.placed);
    history.days << day;
  }
  return history;
}

SeededMailboxes::Change SeededMailboxes::update(const QString &id, const QJsonObject &patch,
                                                std::optional<qint64> version) {
  Mailbox *m = live(id);
  if (m == nullptr) {
    return {Change::Outcome::missing, {}};
  }
  // The versions are compared only when both sides have one, so a caller that sends none
  // overwrites freely. On a conflict nothing is changed and the current mailbox is returned.
  if (version && m->version && *version != *m->version) {
    return {Change::Outcome::conflict, *m};
  }
  // Presence of the key decides, not its value: a missing key leaves the setting alone, while an
  // empty string is stored.
  if (patch.contains(QLatin1String("displayName"))) {
    m->displayName = patch.value(QLatin1String("displayName")).toString();
  }
  if (patch.contains(QLatin1String("signature"))) {
    m->signature = patch.value(QLatin1String("signature")).toString();
  }
  if (patch.contains(QLatin1String("sendLimit"))) {
    m->sendLimit = patch.value(QLatin1String("sendLimit")).toInteger();
  }
  if (patch.contains(QLatin1String("sendingGapMinutes"))) {
    m->sendingGapMinutes = patch.value(QLatin1String("sendingGapMinutes")).toInteger();
  }
  if (patch.contains(QLatin1String("tags"))) {
    QList<QString> tags;
    for (const QJsonValue &tag : patch.value(QLatin1String("tags")).toArray()) {
      tags << tag.toString();
    }
    m->tags = tags;
  }
  if (patch.contains(QLatin1String("trackingDomain"))) {
    const QJsonValue domain = patch.value(QLatin1String("trackingDomain"));
    m->trackingDomain = domain.isNull() ? std::nullopt : std::optional(domain.toString());
    // The verified time belonged to the previous domain, so it is dropped whether the domain is
    // replaced or cleared.
    m->trackingDomainVerifiedAt.reset();
  }
  m->version = m->version.value_or(0) + 1;
  return {Change::Outcome::done, *m};
}

Mailbox SeededMailboxes::create(const QJsonObject &body) {
  const QString kind =
      body.value(QLatin1String("connection")).toObject().value(QLatin1String("kind")).toString();
  // A kind that is missing or not one of the two named here ends up as "smtp_imap".
  QString provider = kind == QLatin1String("ms_graph_app") ? QStringLiteral("microsoft")
                                                           : QStringLiteral("smtp_imap");
  if (kind == QLatin1String("google_dwd")) {
    provider = QStringLiteral("google");
  }
  Mailbox made =
      seeded(QStringLiteral("m-new-%1").arg(live_.size() + archived_.size() + 1),
             body.value(QLatin1String("address")).toString(), provider, MailboxStatus::verifying);
  const QString name = body.value(QLatin1String("displayName")).toString();
  // Without a name in the body, the one derived from the address stays.
  if (!name.isEmpty()) {
    made.displayName = name;
  }
  // The helper's defaults describe a mailbox 40 days old that is already sending, so they are
  // replaced with those of one made today.
  made.createdAt = mailboxDaysAgo(0);
  made.warmup.sentToday = 0;
  made.warmup.inboxPct7d = std::nullopt;
  made.health = QStringLiteral("warning");
  live_.prepend(made);
  return made;
}

} // namespace vto::e2e
