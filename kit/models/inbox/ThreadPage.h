#pragma once

#include "api/Record.h"
#include "models/inbox/InboxThread.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One page of the thread list with the counts its filters show.
struct ThreadPage {
  struct Counts {
    // Threads in one mailbox. Its identity is `id`, the mailbox id the filter takes.
    struct MailboxCount {
      QString id;
      QString address;
      qint64 n = 0;

      VTO_RECORD(MailboxCount);
    };

    qint64 total = 0;
    qint64 unread = 0;
    // Threads with drafts waiting.
    qint64 drafts = 0;
    // Keyed by the label's raw value.
    std::optional<QMap<QString, qint64>> byLabel;
    std::optional<QList<MailboxCount>> byMailbox;

    VTO_RECORD(Counts);
  };

  QList<InboxThread> items;
  // Absent on the last page.
  std::optional<QString> nextCursor;
  std::optional<Counts> counts;

  VTO_RECORD(ThreadPage);
};

size_t qHash(const ThreadPage::Counts::MailboxCount &count, size_t seed = 0);
size_t qHash(const ThreadPage::Counts &counts, size_t seed = 0);
size_t qHash(const ThreadPage &page, size_t seed = 0);

} // namespace vto
