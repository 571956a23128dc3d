/*
 * Ties the thread-list page, its counts and the counts per mailbox to their JSON keys, one table
 * for each nested level.
 */
#include "models/inbox/ThreadPage.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(ThreadPage::Counts::MailboxCount, field("id", &Self::id),
                  field("address", &Self::address), field("n", &Self::n));

// "byLabel" and "byMailbox" are optional members, so absent counts stay distinct from empty ones.
VTO_RECORD_FIELDS(ThreadPage::Counts, field("total", &Self::total), field("unread", &Self::unread),
                  field("drafts", &Self::drafts), field("byLabel", &Self::byLabel),
                  field("byMailbox", &Self::byMailbox));

VTO_RECORD_FIELDS(ThreadPage, field("items", &Self::items), field("nextCursor", &Self::nextCursor),
                  field("counts", &Self::counts));

} // namespace vto
