/*
 * Feeds notification payloads to notificationRoute and compares the optional route that comes
 * back, one row at a time.
 */
#include "core/NotificationRoute.h"

#include <gtest/gtest.h>

namespace vto {
namespace notificationroutetest {

TEST(NotificationRoute, RoutesByWorkspaceThreadAndPage) {
  struct Row {
    const char *name;
    QVariantMap info;
    std::optional<NotificationRoute> route;
  };
  const Row rows[] = {
      {"thread wins over page",
       {{"workspace", "acme"}, {"thread", "t9"}, {"page", "accounts"}},
       OpenThreadRoute{"acme", "t9"}},
      {"page",
       {{"workspace", "acme"}, {"page", "accounts"}},
       OpenPageRoute{"acme", Page::accounts}},
      {"page raw value is exact", {{"workspace", "acme"}, {"page", "Accounts"}}, std::nullopt},
      {"no workspace", {{"thread", "t9"}}, std::nullopt},
      {"workspace of the wrong type", {{"workspace", 7}, {"thread", "t9"}}, std::nullopt},
      {"thread of the wrong type falls to page",
       {{"workspace", "acme"}, {"thread", 12}, {"page", "inbox"}},
       OpenPageRoute{"acme", Page::inbox}},
      {"nothing to open", {{"workspace", "acme"}}, std::nullopt},
  };
  // A route needs a string workspace: with the number 7 there, even a good thread opens nothing. A
  // thread of the wrong type counts as absent, so thread 12 with page inbox opens the inbox page.
  for (const Row &row : rows) {
    EXPECT_EQ(notificationRoute(row.info), row.route) << row.name;
  }
}

} // namespace notificationroutetest
} // namespace vto
