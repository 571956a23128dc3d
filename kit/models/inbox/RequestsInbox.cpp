/*
 * Builds the requests of the inbox, the draft review queue and the reply labels. Reads put their
 * filters in query items, while changes send a body or a bare action to a path made by one of two
 * local helpers. Work that the service does later is answered with a job, either alone or beside
 * the draft it sends.
 */
#include "models/inbox/RequestsInbox.h"

#include "models/inbox/Draft.h"
#include "models/inbox/ReviewDraft.h"
#include "models/inbox/ThreadDetail.h"
#include "models/inbox/ThreadFilter.h"
#include "models/inbox/ThreadPage.h"
#include "models/inbox/ThreadPatch.h"
#include "models/jobs/Job.h"
#include "models/workspace/ReplyLabel.h"

namespace vto::Requests {

namespace {

// The id is passed to path() as its own argument so that it stays one segment; joined into the
// text, a slash inside it would split the path. The rest must bring its own leading slash: "t1"
// with "/reply" ends in "/inbox/threads/t1/reply".
Path inboxThread(const QString &id, const char *rest = "") {
  return path("/inbox/threads/", id, rest);
}

Path inboxDraft(const QString &id, const char *rest = "") {
  return path("/inbox/drafts/", id, rest);
}

} // namespace

APIRequest<ThreadPage> threads(const ThreadFilter &filter, const std::optional<QString> &cursor) {
  QueryItems query = filter.queryItems();
  // The first page is asked for with no cursor, and a later one with the nextCursor text of the
  // page before it.
  addQueryItem(query, QStringLiteral("cursor"), cursor);
  return read<ThreadPage>(path("/inbox/threads"), std::move(query));
}

APIRequest<ThreadPage> unreadThreads(qint64 limit) {
  QueryItems query;
  query.append({QStringLiteral("unread"), QStringLiteral("1")});
  addNumber(query, QStringLiteral("limit"), limit);
  return read<ThreadPage>(path("/inbox/threads"), std::move(query));
}

// For label "interested", 7 days and a limit of 20 the items are unread=1, box=primary,
// label=interested, since=7, limit=20.
APIRequest<ThreadPage> waitingReplies(const QString &label, qint64 days, qint64 limit) {
  QueryItems query;
  query.append({QStringLiteral("unread"), QStringLiteral("1")});
  query.append({QStringLiteral("box"), QStringLiteral("primary")});
  // Appended directly, because addQueryItem() would leave out an empty label and so widen the
  // search to other labels.
  query.append({QStringLiteral("label"), label});
  addNumber(query, QStringLiteral("since"), days);
  addNumber(query, QStringLiteral("limit"), limit);
  return read<ThreadPage>(path("/inbox/threads"), std::move(query));
}

APIRequest<ThreadDetail> thread(const QString &threadId) {
  return read<ThreadDetail>(inboxThread(threadId));
}

APIRequest<InboxThread> updateThread(const QString &threadId, const ThreadPatch &patch) {
  return write<InboxThread>(HTTPMethod::patch, inboxThread(threadId), patch);
}

// An idempotency key lets a service tell a repeated request from a second one, which matters here
// because acceptance leads to a message being sent.
APIRequest<ReplyAccepted> reply(const QString &threadId, const ReplyBody &body) {
  return write<ReplyAccepted>(HTTPMethod::post, inboxThread(threadId, "/reply"), body, Key::always);
}

APIRequest<JobAccepted> draftReply(const QString &threadId) {
  return action<JobAccepted>(inboxThread(threadId, "/draft"));
}

APIRequest<JobAccepted> pollInbox() {
  return action<JobAccepted>(path("/inbox/poll"));
}

APIRequest<ReviewDraftPage> drafts(const QString &status) {
  QueryItems query;
  query.append({QStringLiteral("status"), status});
  // With no cursor to follow, this limit bounds the queue: of 130 matching drafts, at most 100 are
  // asked for.
  query.append({QStringLiteral("limit"), QStringLiteral("100")});
  return read<ReviewDraftPage>(path("/inbox/drafts"), std::move(query));
}

APIRequest<ReplyAccepted> approveDraft(const QString &draftId, const ApproveDraftBody &body) {
  return write<ReplyAccepted>(HTTPMethod::post, inboxDraft(draftId, "/approve"), body, Key::always);
}

APIRequest<Draft> rejectDraft(const QString &draftId, const std::optional<QString> &reason) {
  return write<Draft>(HTTPMethod::post, inboxDraft(draftId, "/reject"), RejectDraftBody{reason},
                      Key::always);
}

// Undoing answers with the bare draft, whereas approveDraft() wraps it in a ReplyAccepted together
// with the job.
APIRequest<Draft> undoApproveDraft(const QString &draftId) {
  return action<Draft>(inboxDraft(draftId, "/undo-approve"));
}

APIRequest<Draft> restoreDraft(const QString &draftId) {
  return action<Draft>(inboxDraft(draftId, "/restore"));
}

APIRequest<DraftVersions> draftVersions(const QString &draftId) {
  return action<DraftVersions>(inboxDraft(draftId, "/versions"));
}

APIRequest<DraftTraining> draftTraining(const QString &draftId) {
  return read<DraftTraining>(inboxDraft(draftId, "/training"));
}

APIRequest<ReplyLabelList> replyLabels() {
  return read<ReplyLabelList>(path("/reply-labels"));
}

} // namespace vto::Requests
