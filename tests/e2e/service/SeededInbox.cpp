/*
 * Rebuilds a fixed set of conversations on each call and answers from that fresh copy. The list
 * functions filter the rows, while detail() looks one up through thread() and builds its messages
 * and drafts from the row's fields. Draft ids derive from the conversation id and a position, so
 * review() can find a draft that an earlier detail() handed out. Nothing is stored between calls,
 * so the order of calls does not matter.
 */
#include "e2e/service/SeededInbox.h"

#include <QDateTime>

namespace vto::e2e {

namespace {

InboxThread seededInboxThread(const QString &id, const QString &contact, const QString &mailbox,
                              const QString &subject, int hoursAgo) {
  InboxThread t;
  t.id = id;
  // Any address other than Ada's maps to m2, so a third mailbox would need its own case here.
  t.mailboxId =
      mailbox == QLatin1String("ada@north.example") ? QStringLiteral("m1") : QStringLiteral("m2");
  t.mailboxAddress = mailbox;
  t.contactAddress = contact;
  t.subject = subject;
  t.kind = QStringLiteral("reply");
  t.status = QStringLiteral("open");
  t.messageCount = 2;
  t.createdAt = QStringLiteral("2026-03-01T09:00:00Z");
  // Counted back from now, so a row keeps its age whenever it is read: 26 hours ago is 93600
  // seconds before the call. The creation date above stays fixed.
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
  // This count is what creates the drafts: 1 gives the single pending draft th1-d1.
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
  // Two drafts follow from this: th4-d1, which is pending, and th4-d2, which is held.
  kate.pendingDrafts = 2;
  out << kate;
  InboxThread noor =
      seededInboxThread(QStringLiteral("th5"), QStringLiteral("noor@initech.example"),
                        QStringLiteral("ada@north.example"), QStringLiteral("Re: Next steps"), 80);
  noor.contactName = QStringLiteral("Noor Haddad");
  noor.snippet = QStringLiteral("Thanks, all sorted on our side.");
  // Keeps the row out of the open list; thread() and detail() still find it by id.
  noor.status = QStringLiteral("archived");
  out << noor;
  return out;
}

// The agent's waiting drafts of a conversation, as many as its row counts: the first waits for
// approval, the others are held.
QList<Draft> seededInboxDrafts(const InboxThread &thread) {
  QList<Draft> out;
  for (qint64 i = 0; i < thread.pendingDrafts; ++i) {
    Draft draft;
    // Numbered from 1 while the loop counts from 0, and the same on each call, which review()
    // relies on to match an id.
    draft.id = thread.id + QStringLiteral("-d%1").arg(i + 1);
    draft.threadId = thread.id;
    draft.kind = QStringLiteral("reply");
    draft.subject = thread.subject;
    draft.body = QStringLiteral("Thanks! Thursday at 3pm works. I will send an invite.");
    draft.status = i == 0 ? QStringLiteral("pending") : QStringLiteral("held");
    if (i > 0) {
      draft.holdReason = QStringLiteral("Mentions pricing");
      // Worked out on each call, so a held draft is due three hours from the moment it is read,
      // however often that happens.
      draft.dueAt = QDateTime::currentDateTimeUtc().addSecs(3 * 3600).toString(Qt::ISODate);
    }
    out << draft;
  }
  return out;
}

} // namespace

ThreadPage SeededInbox::page(const QString &status) {
  ThreadPage page;
  // Any status but "archived", an empty one included, shows the open conversations.
  const QString shown = status == QLatin1String("archived") ? status : QStringLiteral("open");
  for (const InboxThread &t : seededInboxThreads()) {
    if (t.status == shown) {
      page.items << t;
    }
  }
  ThreadPage::Counts counts;
  // The total follows the filter: 4 for the open list, 1 for the archived one. The counts below
  // are constants that stay the same for both, so a change to the seeded rows has to be carried
  // over here by hand.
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
    // Two for each mailbox matches the open rows: th1 and th3 belong to m1, th2 and th4 to m2.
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
    // The label is optional, so its presence is tested before its raw value is read; a row without
    // one is passed over.
    if (t.unread && t.label && t.label->rawValue == label) {
      page.items << t;
    }
  }
  return page;
}

std::optional<InboxThread> SeededInbox::thread(const QString &id) {
  // Searches the archived conversation as well as the open ones.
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
  // Both messages carry the time of the last one, so their place in the list, not their date,
  // tells which came first.
  first.at = at;
  InboxMessage reply;
  reply.id = found->id + QStringLiteral("-m2");
  reply.direction = QStringLiteral("in");
  reply.state = QStringLiteral("received");
  reply.fromName = found->contactName;
  reply.fromAddress = found->contactAddress;
  reply.kind = found->kind;
  // A row without a snippet, such as the bounce, gets a body with just the quoted mail.
  reply.body = found->snippet.value_or(QString()) +
               QStringLiteral("\n\nOn Monday, Sales wrote:\n> Hi, would a short call next week "
                              "work for you?");
  reply.at = at;
  // The order matters: the th5 branch below reaches the outgoing mail as index 0 and the reply as
  // index 1.
  detail.messages = {first, reply};
  detail.drafts = seededInboxDrafts(*found);
  if (found->id == QLatin1String("th5")) {
    // The archived conversation: the workspace's mail was the agent's edited reply, and the
    // contact's answer came as HTML only.
    Draft sent;
    sent.id = QStringLiteral("th5-sent");
    sent.threadId = found->id;
    sent.kind = QStringLiteral("reply");
    sent.body = first.body;
    sent.status = QStringLiteral("sent");
    sent.edited = true;
    detail.drafts.append(sent);
    // Ties the outgoing mail to the draft it was sent from, so both must carry the same id.
    detail.messages[0].draftId = sent.id;
    // The plain text has to go, or the reply would still hold the body built above next to its
    // HTML.
    detail.messages[1].body.clear();
    detail.messages[1].html = QStringLiteral(
        "<html><head><style>p{margin:0}</style></head><body><p>Thanks, <b>all sorted</b> on our "
        "side. The <a href=\"https://example.com/notes\">meeting notes</a> are here.</p>"
        "<p>On Monday, Sales wrote:</p><blockquote>&gt; Hi, would a short call next week work "
        "for you?</blockquote><img src=\"https://example.com/pixel.gif\"></body></html>");
  }
  return detail;
}

std::optional<Draft> SeededInbox::review(const QString &draftId, const QString &status) {
  for (const InboxThread &t : seededInboxThreads()) {
    // Each draft is a copy, so the new status reaches the caller and nothing else. The status is
    // taken as given, without a check. The sent draft of th5 is added in detail() and not by
    // seededInboxDrafts(), so its id gives none here.
    for (Draft draft : seededInboxDrafts(t)) {
      if (draft.id == draftId) {
        draft.status = status;
        return draft;
      }
    }
  }
  return std::nullopt;
}

} // namespace vto::e2e
