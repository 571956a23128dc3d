#pragma once

#include "api/ClosedEnum.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

struct QueryItem;

// What the thread list shows: a tab, a search text, a label and a mailbox. It never travels
// as JSON; the thread-list request takes its query from queryItems().
struct ThreadFilter {
  struct Tab : ClosedEnum<Tab> {
    enum Case { all, unread, archived };
    static constexpr const char *rawValues[] = {"all", "unread", "archived"};
    using ClosedEnum::ClosedEnum;

    // all, unread, archived.
    static const QList<Tab> &allCases();
  };

  Tab tab = Tab::all;
  // The search text as typed.
  QString query;
  // A label's raw value, "drafts" for threads with a draft ready, "none" for threads without
  // a label; absent means every label.
  std::optional<QString> label;
  // The one mailbox to show; absent means every mailbox.
  std::optional<QString> mailbox;

  // In order: "limit" = "50"; "q" = the query trimmed of spaces and tabs (line breaks kept),
  // when not empty; "drafts" = "1" for the label "drafts" exactly, else "label" when not
  // empty; "mailbox" when not empty; "status" = "archived" or "unread" = "1" by tab.
  QList<QueryItem> queryItems() const;

  friend bool operator==(const ThreadFilter &, const ThreadFilter &) = default;
};

size_t qHash(const ThreadFilter &filter, size_t seed = 0);

} // namespace vto
