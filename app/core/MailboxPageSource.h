#pragma once

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/mailboxes/MailboxPage.h"

#include <QList>

#include <QCoroTask>

namespace vto {

struct Mailbox;

// The workspace's mailbox list as the accounts page holds it, for other pages that keep it in
// step with their own changes and count over it without including the accounts page. The
// session's store for the accounts page implements it; a page asks the session for that store
// and finds none in a session made without it.
class MailboxPageSource {
public:
  MailboxPageSource() = default;
  MailboxPageSource(const MailboxPageSource &) = delete;
  MailboxPageSource &operator=(const MailboxPageSource &) = delete;
  virtual ~MailboxPageSource();

  // Every live mailbox, all pages joined.
  virtual Resource<MailboxPage> &page() const = 0;
  // Loads it again with the accounts page's own fetch; failures go to the session's report.
  // Does nothing once the session is gone.
  virtual QCoro::Task<> reload(CancelToken cancel = {}) = 0;
  // The held mailbox with the same id takes `mailbox`; nothing changes when none is held.
  virtual void replaceMailbox(const Mailbox &mailbox) = 0;
  // The held mailboxes without "pool" ones, in the service's order.
  virtual QList<Mailbox> rows() const = 0;
};

} // namespace vto
