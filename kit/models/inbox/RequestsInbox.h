#pragma once

#include "api/Requests.h"

#include <QString>

#include <optional>

namespace vto {

struct ApproveDraftBody;
struct Draft;
struct DraftTraining;
struct DraftVersions;
struct InboxThread;
struct JobAccepted;
struct ReplyAccepted;
struct ReplyBody;
struct ReplyLabelList;
struct ReviewDraftPage;
struct ThreadDetail;
struct ThreadFilter;
struct ThreadPage;
struct ThreadPatch;

// The unified inbox, the review queue of the agent's drafts and the reply labels. Thread and
// draft ids are each one path segment. Every action here that sends a body carries a fresh
// idempotency key.
namespace Requests {

// GET "/inbox/threads": the filter's own items, then "cursor" when present and not empty.
APIRequest<ThreadPage> threads(const ThreadFilter &filter, const std::optional<QString> &cursor);
// GET "/inbox/threads", "unread" = "1" then "limit".
APIRequest<ThreadPage> unreadThreads(qint64 limit);
// GET "/inbox/threads", in order "unread" = "1", "box" = "primary", "label" (sent even when
// empty), "since" = a count of days, "limit": the positive replies the notifier waits for.
APIRequest<ThreadPage> waitingReplies(const QString &label, qint64 days, qint64 limit);
// GET "/inbox/threads/{id}".
APIRequest<ThreadDetail> thread(const QString &threadId);
// PATCH "/inbox/threads/{id}" with the patch.
APIRequest<InboxThread> updateThread(const QString &threadId, const ThreadPatch &patch);
// POST "/inbox/threads/{id}/reply".
APIRequest<ReplyAccepted> reply(const QString &threadId, const ReplyBody &body);
// POST "/inbox/threads/{id}/draft" with "{}": the job that writes a draft.
APIRequest<JobAccepted> draftReply(const QString &threadId);
// POST "/inbox/poll" with "{}": the job that checks every mailbox.
APIRequest<JobAccepted> pollInbox();

// GET "/inbox/drafts", "status" (sent even when empty) then "limit" = "100"; never a cursor.
APIRequest<ReviewDraftPage> drafts(const QString &status);
// POST "/inbox/drafts/{id}/approve".
APIRequest<ReplyAccepted> approveDraft(const QString &draftId, const ApproveDraftBody &body);
// POST "/inbox/drafts/{id}/reject"; without a reason the body is "{}".
APIRequest<Draft> rejectDraft(const QString &draftId, const std::optional<QString> &reason);
// POST "/inbox/drafts/{id}/undo-approve" with "{}".
APIRequest<Draft> undoApproveDraft(const QString &draftId);
// POST "/inbox/drafts/{id}/restore" with "{}".
APIRequest<Draft> restoreDraft(const QString &draftId);
// POST "/inbox/drafts/{id}/versions" with "{}": a read of rewrites sent as a POST.
APIRequest<DraftVersions> draftVersions(const QString &draftId);
// GET "/inbox/drafts/{id}/training".
APIRequest<DraftTraining> draftTraining(const QString &draftId);

// GET "/reply-labels": the labels the inbox and the notifier read.
APIRequest<ReplyLabelList> replyLabels();

} // namespace Requests
} // namespace vto
