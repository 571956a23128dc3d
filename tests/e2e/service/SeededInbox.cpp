#include "e2e/service/SeededInbox.h"

#include <QDateTime>

namespace vto::e2e {

namespace {

InboxThread seededInboxThread(const QString &id, const QString &contact, const QString &mailbox,
                              const QString &subject, int hoursAgo) {
  InboxThread t;
  t.id = id;
  t.mailboxId =
      mailbox == QLatin1String("ada@north.example") ? QStringLiteral("m1") : QStringLiteral("m2");
  t.mailboxAddress = mailbox;
  t.contactAddress = contact;
  t.subject = subject;
  t.kind = QStringLiteral("reply");
  t.status = QStringLiteral("open");
  t.messageCount = 2;
  t.createdAt = QStringLiteral("2026-03-01T09:00:00Z");
  t.lastMessageAt = QDateTime::currentDateTimeUtc().addSecs(-3600 * hoursAgo).toString(Qt::ISODate);
  return t;
}

QList<InboxThread> seededInboxThreads() {
  QList<InboxThread> out;
  InboxThread grace = seededInboxThread(QStringLiteral("th1"), QStringLiteral("grace@acme.io"),
                                        QStringLiteral("ada@north.example"),
                                        QStringLiteral("Re: Quick question"), 1);
  grace.contactName = QStringLiteral("Grace Hopper");
  grace.snippet = QStringLiteral("Sounds good, can we talk on Thursday afternoon?");
  grace.label = ThreadLabel::interested;
  grace.unread = true;
  grace.pendingDrafts = 1;
  out << grace;
  InboxThread alan =
      seededInboxThread(QStringLiteral("th2"), QStringLiteral("alan@turing.dev"),
                        QStringLiteral("grace@north.example"), QStringLiteral("Re: Intro"), 5);
  alan.snippet = QStringLiteral("Not right now, maybe next quarter.");
  alan.label = ThreadLabel::notNow;
  out << alan;
  InboxThread bounce =
      seededInboxThread(QStringLiteral("th3"), QStringLiteral("mailer-daemon@example.net"),
                        QStringLiteral("ada@north.example"),
                        QStringLiteral("Undelivered Mail Returned to Sender"), 26);
  bounce.kind = QStringLiteral("bounce");
  out << bounce;
  InboxThread kate =
      seededInboxThread(QStringLiteral("th4"), QStringLiteral("kate@globex.com"),
                        QStringLiteral("grace@north.example"), QStringLiteral("Re: Pricing"), 50);
  kate.snippet = QStringLiteral("Could you send the pricing sheet again?");
  kate.pendingDrafts = 2;
  out << kate;
  return out;
}

} // namespace

ThreadPage SeededInbox::page() {
  ThreadPage page;
  page.items = seededInboxThreads();
  ThreadPage::Counts counts;
  counts.total = page.items.size();
  counts.unread = 1;
  counts.drafts = 2;
  counts.byLabel =
      QMap<QString, qint64>{{QStringLiteral("interested"), 1}, {QStringLiteral("not_now"), 1}};
  QList<ThreadPage::Counts::MailboxCount> boxes;
  for (const auto &[id, address] :
       {std::pair{"m1", "ada@north.example"}, std::pair{"m2", "grace@north.example"}}) {
    ThreadPage::Counts::MailboxCount box;
    box.id = QString::fromLatin1(id);
    box.address = QString::fromLatin1(address);
    box.n = 2;
    boxes << box;
  }
  counts.byMailbox = boxes;
  page.counts = counts;
  return page;
}

std::optional<InboxThread> SeededInbox::thread(const QString &id) {
  for (const InboxThread &t : seededInboxThreads()) {
    if (t.id == id) {
      return t;
    }
  }
  return std::nullopt;
}

std::optional<ThreadDetail> SeededInbox::detail(const QString &id) {
  const auto found = thread(id);
  if (!found) {
    return std::nullopt;
  }
  ThreadDetail detail;
  detail.thread = *found;
  return detail;
}

} // namespace vto::e2e
