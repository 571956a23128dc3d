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

ThreadPage page();
// What the notifier asks for: the unread conversations that carry `label`, in one page.
ThreadPage waiting(const QString &label);
std::optional<InboxThread> thread(const QString &id);
std::optional<ThreadDetail> detail(const QString &id);

} // namespace SeededInbox

} // namespace vto::e2e
