#pragma once

#include "models/inbox/ThreadFilter.h"
#include "models/inbox/ThreadPage.h"
#include "overlays/host/VtoMenuItem.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto {

class InboxStore;

// What the inbox page's filter controls show and choose, read from the store each time they
// are drawn or opened. Each item's action writes the store's filter with one part changed.
namespace InboxFilters {

// A search (any characters, spaces included), a status, a tab other than all, or a mailbox.
bool active(const ThreadFilter &filter);
// The status select's value words.
QString statusValue(const InboxStore &store);
// Every status, the draft-ready choice and "No status yet", with the counts as hints.
QList<VtoMenuItem> statusItems(InboxStore *store);
// The mailboxes the page counts; none without counts.
QList<ThreadPage::Counts::MailboxCount> mailboxes(const InboxStore &store);
// From two mailboxes, or while one is chosen, so that it can be cleared.
bool mailboxMenuShown(const InboxStore &store);
QList<VtoMenuItem> mailboxItems(InboxStore *store);
// The "Unread" pill's count, when the page has counts.
std::optional<qint64> unreadCount(const InboxStore &store);

} // namespace InboxFilters

} // namespace vto
