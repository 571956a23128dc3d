/*
 * Checks how a thread filter turns into API query items, how tab names are read, and how filters
 * compare and hash. Two helpers build the inputs and the expected items, so each table row reads
 * as a filter beside its query. The tests share no state and can run in any order.
 */
#include "models/inbox/ThreadFilter.h"
#include "api/APIRequest.h"

#include <gtest/gtest.h>

namespace vto {
namespace threadfiltertest {

QueryItems items(std::initializer_list<std::pair<const char *, QString>> pairs) {
  QueryItems query;
  for (const auto &[name, value] : pairs)
    query.append({QString::fromUtf8(name), value});
  return query;
}

// Leaving out label or mailbox gives nullopt, while passing QString() gives an optional that holds
// a null string. The tests rely on that difference.
ThreadFilter filter(ThreadFilter::Tab tab, QString query, std::optional<QString> label = {},
                    std::optional<QString> mailbox = {}) {
  return ThreadFilter{tab, std::move(query), std::move(label), std::move(mailbox)};
}

TEST(ThreadFilter, BuildsItsQueryInOrder) {
  using Tab = ThreadFilter::Tab;
  struct Case {
    const char *label;
    ThreadFilter filter;
    QueryItems query;
  };
  const QString fifty = QStringLiteral("50");
  // The expected items run limit, q, label or drafts, mailbox, then the tab's own item. Trimming
  // stops at a line break: " acme\n" loses its leading space but keeps "\n". Only the exact label
  // "drafts" becomes drafts=1; "Drafts" stays an ordinary label. Empty labels and mailboxes add no
  // item, and "a&b" stays unescaped here.
  const Case cases[] = {
      {"the default filter", ThreadFilter(), items({{"limit", fifty}})},
      {"three spaces", filter(Tab::all, QStringLiteral("   ")), items({{"limit", fifty}})},
      {"spaces around", filter(Tab::all, QStringLiteral("  acme  ")),
       items({{"limit", fifty}, {"q", "acme"}})},
      {"tabs and no-break spaces trimmed",
       filter(Tab::all, QStringLiteral("\t\u00a0acme\u2003\u00a0")),
       items({{"limit", fifty}, {"q", "acme"}})},
      {"only horizontal space", filter(Tab::all, QStringLiteral("\u00a0\t\u3000")),
       items({{"limit", fifty}})},
      {"a final line break kept", filter(Tab::all, QStringLiteral(" acme\n")),
       items({{"limit", fifty}, {"q", "acme\n"}})},
      {"a leading line break kept", filter(Tab::all, QStringLiteral("\r\nacme ")),
       items({{"limit", fifty}, {"q", "\r\nacme"}})},
      {"inner spaces kept", filter(Tab::all, QStringLiteral("+1 555")),
       items({{"limit", fifty}, {"q", "+1 555"}})},
      {"drafts", filter(Tab::all, {}, QStringLiteral("drafts")),
       items({{"limit", fifty}, {"drafts", "1"}})},
      {"Drafts is a label", filter(Tab::all, {}, QStringLiteral("Drafts")),
       items({{"limit", fifty}, {"label", "Drafts"}})},
      {"none is a label", filter(Tab::all, {}, QStringLiteral("none")),
       items({{"limit", fifty}, {"label", "none"}})},
      {"empty label and mailbox", filter(Tab::all, {}, QString(), QString()),
       items({{"limit", fifty}})},
      {"archived in a mailbox", filter(Tab::archived, {}, {}, QStringLiteral("m1")),
       items({{"limit", fifty}, {"mailbox", "m1"}, {"status", "archived"}})},
      {"unread search for a label",
       filter(Tab::unread, QStringLiteral("hi"), QStringLiteral("interested")),
       items({{"limit", fifty}, {"q", "hi"}, {"label", "interested"}, {"unread", "1"}})},
      {"everything",
       filter(Tab::archived, QStringLiteral("a&b"), QStringLiteral("drafts"),
              QStringLiteral("m 2")),
       items({{"limit", fifty},
              {"q", "a&b"},
              {"drafts", "1"},
              {"mailbox", "m 2"},
              {"status", "archived"}})},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.filter.queryItems(), c.query) << c.label;
}

TEST(ThreadFilter, TabsReadOnlyTheirExactRawValues) {
  using Tab = ThreadFilter::Tab;
  EXPECT_EQ(Tab::allCases(), (QList<Tab>{Tab::all, Tab::unread, Tab::archived}));
  EXPECT_EQ(Tab::fromRawValue(u"unread"), Tab(Tab::unread));
  EXPECT_EQ(Tab::fromRawValue(u"archived"), Tab(Tab::archived));
  // Matching is case-sensitive, and an empty string gives no value instead of falling back to the
  // all tab.
  EXPECT_EQ(Tab::fromRawValue(u"Unread"), std::nullopt);
  EXPECT_EQ(Tab::fromRawValue(u""), std::nullopt);
  EXPECT_EQ(Tab(Tab::all).rawValue(), QStringLiteral("all"));
}

TEST(ThreadFilter, ComparesAndHashesAllFourFields) {
  const ThreadFilter base;
  EXPECT_EQ(base.tab, ThreadFilter::Tab(ThreadFilter::Tab::all));
  EXPECT_TRUE(base.query.isEmpty());
  EXPECT_FALSE(base.label || base.mailbox);
  // Each entry differs from the default in one field. The last two hold a null string where the
  // default holds nothing, so they must be unequal to it even though an empty label or mailbox
  // adds nothing to the query.
  const ThreadFilter changes[] = {
      filter(ThreadFilter::Tab::unread, {}),
      filter(ThreadFilter::Tab::all, QStringLiteral("x")),
      filter(ThreadFilter::Tab::all, {}, QString()),
      filter(ThreadFilter::Tab::all, {}, {}, QString()),
  };
  for (const ThreadFilter &changed : changes) {
    EXPECT_NE(changed, base);
    // Both sides use seed 1, so a difference comes from the fields and not from the seed.
    EXPECT_NE(qHash(changed, 1), qHash(base, 1));
  }
  // Equal filters built separately must hash alike, or hashed containers would miss them.
  EXPECT_EQ(qHash(ThreadFilter(), 1), qHash(base, 1));
}

} // namespace threadfiltertest
} // namespace vto
