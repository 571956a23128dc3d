/*
 * Checks the ids and fields that captions and separators are built with, and that an action entry
 * keeps the values passed to it.
 */
#include "overlays/host/VtoMenuItem.h"

#include <gtest/gtest.h>

using namespace vto;

namespace vtomenuitemtest {

TEST(VtoMenuItem, CaptionsAreNamedAfterTheirLabel) {
  const VtoMenuItem caption = VtoMenuItem::caption(QStringLiteral("Workspaces"));
  EXPECT_EQ(caption.id, QStringLiteral("caption-Workspaces"));
  EXPECT_EQ(caption.kind, VtoMenuItem::Kind::caption);
  EXPECT_EQ(caption.label, QStringLiteral("Workspaces"));
  // The id comes from the label alone, so building the same caption again gives the same id.
  EXPECT_EQ(VtoMenuItem::caption(QStringLiteral("Workspaces")).id, caption.id);
  EXPECT_FALSE(caption.action);
  EXPECT_FALSE(caption.icon || caption.hint || caption.mark);
  EXPECT_FALSE(caption.danger || caption.checked || caption.disabled || caption.keepsOpen);
}

TEST(VtoMenuItem, EverySeparatorIsADistinctEntry) {
  const VtoMenuItem first = VtoMenuItem::separator();
  const VtoMenuItem second = VtoMenuItem::separator();
  // A separator has no label to be named after, so a new UUID for each keeps two in one menu
  // apart.
  EXPECT_NE(first.id, second.id);
  for (const VtoMenuItem &item : {first, second}) {
    EXPECT_TRUE(item.id.startsWith(QStringLiteral("separator-")));
    // The rest is a UUID in its upper-case standard form.
    const QString uuid = item.id.mid(10);
    // "separator-" is 10 characters long; what follows must be 32 hex digits and 4 hyphens,
    // without the braces QUuid adds by default.
    EXPECT_EQ(uuid.size(), 36);
    EXPECT_EQ(uuid, uuid.toUpper());
    EXPECT_EQ(item.kind, VtoMenuItem::Kind::separator);
    EXPECT_TRUE(item.label.isEmpty());
    EXPECT_FALSE(item.action);
  }
}

TEST(VtoMenuItem, AnActionHoldsExactlyWhatItWasGiven) {
  int ran = 0;
  const VtoMenuItem item(QStringLiteral("ws-north"), QStringLiteral("North Co"),
                         QStringLiteral("building"), false, true, QStringLiteral("Ctrl+1"), false,
                         true, VtoMenuItem::Mark(QStringLiteral("North Co"), std::nullopt, true),
                         [&ran] { ++ran; });
  EXPECT_EQ(item.kind, VtoMenuItem::Kind::action);
  EXPECT_EQ(item.id, QStringLiteral("ws-north"));
  EXPECT_EQ(item.icon, QStringLiteral("building"));
  // The two flags passed as true must arrive as checked and keepsOpen.
  EXPECT_TRUE(item.checked);
  EXPECT_TRUE(item.keepsOpen);
  EXPECT_EQ(item.hint, QStringLiteral("Ctrl+1"));
  EXPECT_EQ(item.mark, VtoMenuItem::Mark(QStringLiteral("North Co"), std::nullopt, true));
  // Running the stored function raises the local counter, which shows it is the one that was
  // passed in.
  item.action();
  EXPECT_EQ(ran, 1);
}

} // namespace vtomenuitemtest
