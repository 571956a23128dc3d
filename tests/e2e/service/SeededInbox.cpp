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

ThreadPage SeededInbox::waiting(const QString &label) {
  ThreadPage page;
  for (const InboxThread &t : seededInboxThreads()) {
    if (t.unread && t.label && t.label->rawValue == label) {
      page.items << t;
    }
  }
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
  // The conversation: the contact's reply with the earlier mail quoted under it, after the
  // workspace's first message; and the agent's waiting drafts the row counts.
  const QString at = found->lastMessageAt.value_or(QString());
  InboxMessage first;
  first.id = found->id + QStringLiteral("-m1");
  first.direction = QStringLiteral("out");
  first.state = QStringLiteral("sent");
  first.fromAddress = found->mailboxAddress;
  first.subject = found->subject;
  first.body = QStringLiteral("Hi, would a short call next week work for you?");
  first.at = at;
  InboxMessage reply;
  reply.id = found->id + QStringLiteral("-m2");
  reply.direction = QStringLiteral("in");
  reply.state = QStringLiteral("received");
  reply.fromName = found->contactName;
  reply.fromAddress = found->contactAddress;
  reply.kind = found->kind;
  reply.body = found->snippet.value_or(QString()) +
               QStringLiteral("\n\nOn Monday, Sales wrote:\n> Hi, would a short call next week "
                              "work for you?");
  reply.at = at;
  detail.messages = {first, reply};
  for (qint64 i = 0; i < found->pendingDrafts; ++i) {
    Draft draft;
    draft.id = found->id + QStringLiteral("-d%1").arg(i + 1);
    draft.threadId = found->id;
    draft.kind = QStringLiteral("reply");
    draft.subject = found->subject;
    draft.body = QStringLiteral("Thanks! Thursday at 3pm works. I will send an invite.");
    draft.status = i == 0 ? QStringLiteral("pending") : QStringLiteral("held");
    if (i > 0) {
      draft.holdReason = QStringLiteral("Mentions pricing");
    }
    detail.drafts.append(draft);
  }
  return detail;
}

} // namespace vto::e2e
