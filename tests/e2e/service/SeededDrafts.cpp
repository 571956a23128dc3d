/*
 * Holds a handful of drafts in memory, each with its conversation, and answers listing, review and
 * training requests from them. The constructor fills entries_; approve and reject then rewrite a
 * draft in place, and restore undoes either. For that, each entry keeps the status and hold reason
 * the draft had while waiting. A review also leaves a learned kind and text on the draft, which
 * training turns into a lesson, and moves the reviews_ count that setterTraining reports.
 */
#include "e2e/service/SeededDrafts.h"

#include <QDateTime>
#include <QJsonArray>

namespace vto::e2e {

namespace {

// Reckoned back from the moment of the call, so 60 * 24 * 3 minutes is three days ago whenever it
// runs.
QString seededDraftsAgo(qint64 minutes) {
  return QDateTime::currentDateTimeUtc().addSecs(-60 * minutes).toString(Qt::ISODate);
}

InboxThread seededDraftsThread(const QString &id, const QString &name, const QString &address,
                               const QString &subject, const std::optional<QString> &company) {
  InboxThread t;
  t.id = id;
  t.mailboxId = QStringLiteral("m1");
  t.mailboxAddress = QStringLiteral("ada@north.example");
  t.contactAddress = address;
  t.contactName = name;
  t.subject = subject;
  t.kind = QStringLiteral("reply");
  t.status = QStringLiteral("open");
  t.messageCount = 2;
  t.pendingDrafts = 1;
  t.createdAt = seededDraftsAgo(60 * 24 * 3);
  t.lastMessageAt = seededDraftsAgo(45);
  // A thread without a company gets no lead at all; with one, dth1 gets the lead id lead-dth1.
  if (company) {
    InboxThread::LeadRef lead;
    lead.id = QStringLiteral("lead-") + id;
    lead.company = company;
    t.lead = lead;
  }
  return t;
}

InboxMessage seededDraftsMessage(const QString &id, const QString &direction, const QString &body,
                                 qint64 minutesAgo) {
  InboxMessage m;
  m.id = id;
  m.direction = direction;
  m.state = QStringLiteral("delivered");
  m.body = body;
  m.at = seededDraftsAgo(minutesAgo);
  return m;
}

// The review's kind of a reviewed draft, kept in its status: "as_written", "edited" or
// "skipped"; "pending" and "held" are waiting.
const QString seededDraftsWaiting = QStringLiteral("pending");

} // namespace

SeededDrafts::SeededDrafts() {
  // Joins a draft to its conversation and works out what restore will later return it to. A draft
  // given no status starts as pending; the held and reviewed ones bring their own.
  auto add = [this](Draft draft, InboxThread thread, QList<InboxMessage> messages) {
    draft.threadId = thread.id;
    draft.status = draft.status.isEmpty() ? seededDraftsWaiting : draft.status;
    Entry entry{draft, std::move(thread), std::move(messages), draft.status, draft.holdReason};
    // A draft seeded as reviewed carries its review result in these two fields, and undoing that
    // review must not lead back to it. So dr7, seeded as skipped with "Too pushy", is restored to
    // pending with no reason, while dr2 goes back to held with "Mentions pricing".
    if (!draft.needsReview()) {
      entry.waitingStatus = seededDraftsWaiting;
      entry.waitingHoldReason.reset();
    }
    entries_.append(std::move(entry));
  };
  {
    Draft d;
    d.id = QStringLiteral("dr1");
    d.kind = QStringLiteral("reply");
    d.body = QStringLiteral("Hi Mara,\n\nThursday at 2pm works well. I'll send a calendar invite "
                            "with a short agenda.\n\nBest,\nAda");
    d.createdAt = seededDraftsAgo(40);
    d.lessonsUsed = 2;
    InboxThread t = seededDraftsThread(
        QStringLiteral("dth1"), QStringLiteral("Mara Quint"), QStringLiteral("mara@acme.io"),
        QStringLiteral("Re: Quick question"), QStringLiteral("Acme"));
    t.label = ThreadLabel::interested;
    add(d, t,
        {seededDraftsMessage(QStringLiteral("dm1"), QStringLiteral("out"),
                             QStringLiteral("Hi Mara, would a short call next week help?"), 600),
         seededDraftsMessage(QStringLiteral("dm2"), QStringLiteral("in"),
                             QStringLiteral("Sounds good. Could we talk on Thursday afternoon?\n\n"
                                            "Mara"),
                             45)});
  }
  {
    Draft d;
    d.id = QStringLiteral("dr2");
    d.kind = QStringLiteral("followup");
    d.step = 2;
    // Set here so that add does not make it pending; page then finds it under both held and
    // review.
    d.status = QStringLiteral("held");
    d.holdReason = QStringLiteral("Mentions pricing");
    DraftGate gate;
    gate.failures = QList<DraftGate::Failure>{{QStringLiteral("price"), std::nullopt}};
    d.gate = gate;
    d.body = QStringLiteral("Hi Jon, just following up on the pricing sheet. Our team plan is "
                            "$49 a seat per month. Happy to walk you through it.");
    d.createdAt = seededDraftsAgo(90);
    add(d,
        seededDraftsThread(QStringLiteral("dth2"), QStringLiteral("Jon Reyes"),
                           QStringLiteral("jon@globex.com"), QStringLiteral("Re: Pricing"),
                           QStringLiteral("Globex")),
        {seededDraftsMessage(QStringLiteral("dm3"), QStringLiteral("in"),
                             QStringLiteral("Could you send the pricing sheet again?"), 300)});
  }
  {
    Draft d;
    d.id = QStringLiteral("dr3");
    d.kind = QStringLiteral("forward");
    d.body = QStringLiteral("Hi Priya, thanks for the intro! I've looped in Sam, who runs our "
                            "onboarding.");
    d.createdAt = seededDraftsAgo(180);
    d.lessonsUsed = 1;
    // The body is left empty and the text is given just as HTML, so a view that reads only the
    // body shows nothing for this message.
    InboxMessage html =
        seededDraftsMessage(QStringLiteral("dm4"), QStringLiteral("in"), QString(), 200);
    html.html = QStringLiteral("<p>Please talk to <b>Sam</b> about onboarding.</p>");
    add(d,
        seededDraftsThread(QStringLiteral("dth3"), QStringLiteral("Priya Natarajan"),
                           QStringLiteral("priya@initech.com"), QStringLiteral("Re: Onboarding"),
                           QStringLiteral("Initech")),
        {html});
  }
  {
    Draft d;
    d.id = QStringLiteral("dr4");
    d.kind = QStringLiteral("reply");
    d.body = QStringLiteral("Hi Leo, no problem at all. I'll check back in the new year.");
    d.createdAt = seededDraftsAgo(240);
    add(d,
        seededDraftsThread(QStringLiteral("dth4"), QStringLiteral("Leo Brandt"),
                           QStringLiteral("leo@brandt.example"), QStringLiteral("Re: Intro"),
                           std::nullopt),
        {seededDraftsMessage(QStringLiteral("dm5"), QStringLiteral("in"),
                             QStringLiteral("Not right now, maybe next quarter."), 250)});
  }
  {
    Draft d;
    d.id = QStringLiteral("dr5");
    d.kind = QStringLiteral("reply");
    d.body = QStringLiteral("Hi Sofia, great to hear! The trial includes every feature, and I can "
                            "set it up today.");
    d.createdAt = seededDraftsAgo(300);
    DraftStrategy strategy;
    strategy.classification = DraftStrategy::Classification{QStringLiteral("Asked about a trial")};
    d.strategy = strategy;
    add(d,
        seededDraftsThread(QStringLiteral("dth5"), QStringLiteral("Sofia Ortiz"),
                           QStringLiteral("sofia@umbrella.example"), QStringLiteral("Re: Trial"),
                           QStringLiteral("Umbrella")),
        {seededDraftsMessage(QStringLiteral("dm6"), QStringLiteral("in"),
                             QStringLiteral("Do you offer a free trial?"), 320)});
  }
  // One draft reviewed of each kind, for the history.
  {
    Draft d;
    d.id = QStringLiteral("dr6");
    d.kind = QStringLiteral("reply");
    d.status = QStringLiteral("as_written");
    d.body = QStringLiteral("Hi Tom, thanks, talk soon!");
    d.aiBody = d.body;
    d.reviewOutcome = QStringLiteral("approved");
    d.reviewedAt = seededDraftsAgo(60 * 26);
    d.createdAt = seededDraftsAgo(60 * 27);
    d.learnedKind = QStringLiteral("saved");
    add(d,
        seededDraftsThread(QStringLiteral("dth6"), QStringLiteral("Tom Ilves"),
                           QStringLiteral("tom@hooli.example"), QStringLiteral("Re: Demo"),
                           QStringLiteral("Hooli")),
        {seededDraftsMessage(QStringLiteral("dm7"), QStringLiteral("in"),
                             QStringLiteral("Thanks for the demo."), 60 * 28)});
  }
  {
    Draft d;
    d.id = QStringLiteral("dr7");
    d.kind = QStringLiteral("reply");
    d.status = QStringLiteral("skipped");
    d.holdReason = QStringLiteral("Too pushy");
    d.body = QStringLiteral("Hi Eva, just checking again whether you had time to look. Can we "
                            "book a call today?");
    d.reviewOutcome = QStringLiteral("rejected");
    d.reviewedAt = seededDraftsAgo(60 * 30);
    d.createdAt = seededDraftsAgo(60 * 31);
    // Kind new together with a text makes training answer a lesson for this draft; dr6, with saved
    // and no text, gets none.
    d.learnedKind = QStringLiteral("new");
    d.learnedText = QStringLiteral("Don't ask for a call twice in a row");
    add(d,
        seededDraftsThread(QStringLiteral("dth7"), QStringLiteral("Eva Lind"),
                           QStringLiteral("eva@stark.example"), QStringLiteral("Re: Follow-up"),
                           QStringLiteral("Stark")),
        {seededDraftsMessage(QStringLiteral("dm8"), QStringLiteral("in"),
                             QStringLiteral("I'll get back to you."), 60 * 32)});
  }
}

// Null for an unknown id, which the callers turn into an empty answer. The pointer is into
// entries_, so what is written through it changes the stored draft.
SeededDrafts::Entry *SeededDrafts::find(const QString &id) {
  for (Entry &entry : entries_) {
    if (entry.draft.id == id) {
      return &entry;
    }
  }
  return nullptr;
}

const SeededDrafts::Entry *SeededDrafts::find(const QString &id) const {
  // Dropping const is sound here because the other find only reads, and the result is const again.
  return const_cast<SeededDrafts *>(this)->find(id);
}

QJsonObject SeededDrafts::page(const QString &status) const {
  QJsonArray items;
  for (const Entry &entry : entries_) {
    const bool waiting = entry.draft.needsReview();
    // The word review is no stored status: it stands for the drafts still waiting, so it brings
    // pending and held together. Any other word must equal the status, so held brings dr2 alone at
    // the start.
    if (status == QLatin1String("review") ? !waiting : entry.draft.status != status) {
      continue;
    }
    // A review draft is the draft's own keys with its conversation beside them.
    QJsonObject item = entry.draft.toJson();
    item.insert(QStringLiteral("thread"), entry.thread.toJson());
    items.append(item);
  }
  return QJsonObject{{"items", items}};
}

std::optional<ThreadDetail> SeededDrafts::detail(const QString &threadId) const {
  for (const Entry &entry : entries_) {
    if (entry.thread.id == threadId) {
      ThreadDetail detail;
      detail.thread = entry.thread;
      detail.messages = entry.messages;
      // A reviewed draft is left out, so after approve the conversation comes back with no drafts
      // until restore.
      if (entry.draft.needsReview()) {
        detail.drafts << entry.draft;
      }
      return detail;
    }
  }
  return std::nullopt;
}

std::optional<Draft> SeededDrafts::approve(const QString &id, const QJsonObject &body) {
  Entry *entry = find(id);
  if (entry == nullptr) {
    return std::nullopt;
  }
  Draft &d = entry->draft;
  // Without a body key the draft's own text stands in, so an empty request approves it as written.
  const QString sent = body.value(QLatin1String("body")).toString(d.body);
  const QString style = body.value(QLatin1String("style")).toString();
  // The body itself is not overwritten here: changed text goes to reviewText, which is why restore
  // has no body to put back.
  d.aiBody = d.body;
  d.reviewStyle = style.isEmpty() ? std::nullopt : std::optional(style);
  // Blanks at either end don't count as an edit: "Hi Tom " against "Hi Tom" is as_written, while
  // "Hi Tom!" is edited, with the new text in reviewText.
  const bool asWritten = sent.trimmed() == d.body.trimmed();
  d.status = asWritten ? QStringLiteral("as_written") : QStringLiteral("edited");
  d.reviewOutcome = asWritten ? QStringLiteral("approved") : QStringLiteral("replaced");
  d.reviewText = asWritten ? std::nullopt : std::optional(sent);
  d.reviewedAt = seededDraftsAgo(0);
  // training reads these two: same with a text answers a lesson, saved with none answers just that
  // it is done.
  d.learnedKind = asWritten ? QStringLiteral("saved") : QStringLiteral("same");
  d.learnedText = asWritten ? std::nullopt : std::optional(QStringLiteral("Keep it short"));
  ++reviews_;
  return d;
}

std::optional<Draft> SeededDrafts::reject(const QString &id, const QJsonObject &body) {
  Entry *entry = find(id);
  if (entry == nullptr) {
    return std::nullopt;
  }
  Draft &d = entry->draft;
  const QString reason = body.value(QLatin1String("reason")).toString();
  // Rejecting a reviewed draft again without a reason changes nothing; with a reason it goes on,
  // so a reason can be sent after the rejection.
  if (!d.needsReview() && reason.isEmpty()) {
    return d;
  }
  // Has to come before the status becomes skipped. A reject with no reason and a second one with
  // "Too long" count as one review; holdReason goes from "rejected" to "Too long" and learnedText
  // becomes "Avoid: Too long".
  if (d.needsReview()) {
    ++reviews_;
  }
  d.status = QStringLiteral("skipped");
  d.holdReason = reason.isEmpty() ? QStringLiteral("rejected") : reason;
  d.reviewOutcome = QStringLiteral("rejected");
  d.reviewedAt = seededDraftsAgo(0);
  d.learnedKind = reason.isEmpty() ? QStringLiteral("saved") : QStringLiteral("new");
  d.learnedText =
      reason.isEmpty() ? std::nullopt : std::optional(QStringLiteral("Avoid: ") + reason);
  return d;
}

std::optional<Draft> SeededDrafts::undoApprove(const QString &id) {
  // An approval and a rejection are undone alike, because the entry holds the state from before
  // either.
  return restore(id);
}

std::optional<Draft> SeededDrafts::restore(const QString &id) {
  Entry *entry = find(id);
  if (entry == nullptr) {
    return std::nullopt;
  }
  Draft &d = entry->draft;
  // Checked while the draft still has its reviewed status; after the lines below it would count as
  // waiting and the review would stay in the total. A draft that is already waiting takes nothing
  // off.
  if (!d.needsReview()) {
    --reviews_;
  }
  // Put back from the entry, not set to pending, so that a held draft is held again with its
  // reason.
  d.status = entry->waitingStatus;
  d.holdReason = entry->waitingHoldReason;
  d.reviewOutcome.reset();
  d.reviewedAt.reset();
  d.reviewText.reset();
  d.reviewStyle.reset();
  // Without these two resets training would still answer the lesson of a review that was undone.
  d.learnedKind.reset();
  d.learnedText.reset();
  return d;
}

std::optional<QJsonObject> SeededDrafts::versions(const QString &id) const {
  const Entry *entry = find(id);
  if (entry == nullptr) {
    return std::nullopt;
  }
  // The first word of the name, so "Mara Quint" gives "Mara"; a missing name gives an empty
  // string.
  const QString name = entry->thread.contactName.value_or(QString()).section(u' ', 0, 0);
  QJsonArray list;
  // Fixed texts in which just the name varies. The draft is not changed here; a chosen version
  // counts once approve gets its body and style.
  list.append(QJsonObject{{"style", "professional"},
                          {"label", "Professional"},
                          {"body", QStringLiteral("Dear %1,\n\nThank you for your message. I "
                                                  "will follow up with the details shortly.\n\n"
                                                  "Kind regards,\nAda")
                                       .arg(name)}});
  list.append(
      QJsonObject{{"style", "casual"},
                  {"label", "Super casual"},
                  {"body", QStringLiteral("Hey %1! Sounds great, more soon :)").arg(name)}});
  list.append(QJsonObject{
      {"style", "excited"},
      {"label", "Excited"},
      {"body", QStringLiteral("%1, this is fantastic news! Let's make it happen!").arg(name)}});
  return QJsonObject{{"versions", list}};
}

std::optional<QJsonObject> SeededDrafts::training(const QString &id) const {
  const Entry *entry = find(id);
  if (entry == nullptr) {
    return std::nullopt;
  }
  const Draft &d = entry->draft;
  QJsonObject answer{{"done", true}};
  // Both the kind and the text are needed. A draft not reviewed, or saved with no text, gets done
  // alone.
  if (d.learnedKind == QLatin1String("new") && d.learnedText) {
    answer.insert(QStringLiteral("kind"), QStringLiteral("new"));
    // Built from the draft's id, so dr7 gives lesson-dr7; updateLesson accepts ids by this prefix.
    answer.insert(QStringLiteral("lesson"),
                  QJsonObject{{"id", "lesson-" + d.id}, {"text", *d.learnedText}, {"times", 1}});
    answer.insert(QStringLiteral("refreshed"), 2);
  } else if (d.learnedKind == QLatin1String("same") && d.learnedText) {
    answer.insert(QStringLiteral("kind"), QStringLiteral("same"));
    answer.insert(QStringLiteral("lesson"),
                  QJsonObject{{"id", "lesson-short"}, {"text", *d.learnedText}, {"times", 3}});
  }
  return answer;
}

QJsonObject SeededDrafts::setterTraining() const {
  // reviews_ is the only figure that moves, up with approve and reject and down with restore; the
  // others are fixed.
  const QJsonObject record{{"total", reviews_}, {"asWritten", 7}, {"edited", 2},  {"picked", 1},
                           {"skipped", 2},      {"rules", 4},     {"fromYou", 0}, {"usedIn", 9}};
  return QJsonObject{
      {"reviewed", reviews_}, {"matched", 8}, {"window", 20}, {"target", 16}, {"record", record}};
}

std::optional<QJsonObject> SeededDrafts::updateLesson(const QString &id, const QJsonObject &body) {
  // Just the prefix is checked, so lesson-short and an id that no draft produced both pass, while
  // dr1 gets no answer.
  if (!id.startsWith(QLatin1String("lesson-"))) {
    return std::nullopt;
  }
  // No status means active, so a request that changes just the text also switches the lesson back
  // on.
  const QString status = body.value(QLatin1String("status")).toString(QStringLiteral("active"));
  if (status == QLatin1String("off")) {
    offLessons_.append(id);
  } else {
    // Switching off twice appends the id twice, so all copies have to go.
    offLessons_.removeAll(id);
  }
  // The text is echoed back, not stored; training goes on answering the draft's learnedText.
  return QJsonObject{{"id", id},
                     {"text", body.value(QLatin1String("text")).toString(QStringLiteral("A rule"))},
                     {"source", "learned"},
                     {"status", status},
                     {"times", 1},
                     {"createdAt", seededDraftsAgo(1)}};
}

} // namespace vto::e2e
