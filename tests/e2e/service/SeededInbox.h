#pragma once

#include "models/inbox/InboxThread.h"
#include "models/inbox/ThreadDetail.h"
#include "models/inbox/ThreadPage.h"

#include <QString>

#include <optional>

namespace vto::e2e {

// The seeded workspace's unified inbox: a handful of conversations across two mailboxes, one
// unread, one a bounce, one with drafts waiting, some labelled.
namespace SeededInbox {

// The inbox's list: the open conversations, or with `status` "archived" the archived ones.
ThreadPage page(const QString &status = {});
// What the notifier asks for: the unread conversations that carry `label`, in one page.
ThreadPage waiting(const QString &label);
std::optional<InboxThread> thread(const QString &id);
std::optional<ThreadDetail> detail(const QString &id);
// One of the conversations' waiting drafts as a review leaves it (`status` "approved" or
// "rejected"); none for an id no conversation holds. The conversations themselves keep no
// state: reloaded, they show their drafts waiting again.
std::optional<Draft> review(const QString &draftId, const QString &status);

} // namespace SeededInbox

} // namespace vto::e2e
