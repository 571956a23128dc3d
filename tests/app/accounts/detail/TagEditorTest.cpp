/*
 * Drives the tag editor much as a user would and reads the outcome from tags(). Text reaches the
 * inner line edit by key clicks or insertion and becomes a tag on Return, on a comma or through
 * commit(); chips go by their remove buttons or by Backspace in an empty field. The editors are
 * children of a window on the stack, which deletes them when it goes out of scope, so no test
 * deletes one itself.
 */
#include "accounts/detail/TagEditor.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoTextField.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vto {
namespace tageditortest {

// One commit and its outcome. When `after` equals `before` the draft was refused, and no change
// may be signalled.
struct Typed {
  const char *name;
  QStringList before;
  QString typed; // then Return
  QStringList after;
};

TEST(TagEditorTest, CommitsTrimmedLowerCaseTagsAndDropsRefusedOnesWithoutAWord) {
  const QString forty(40, u'x');
  QStringList twenty;
  for (int i = 0; i < 20; ++i) {
    twenty << QStringLiteral("t%1").arg(i);
  }
  // Two cases need care. An "e" with U+0301 takes two UTF-16 units, so forty such letters have a
  // size() of 80 and still pass: the limit counts letters as seen. A draft is lower-cased and then
  // compared exactly with the tags held, so "VIP" typed against "vip" is a duplicate, while "vip"
  // typed against a stored "VIP" is new.
  const Typed cases[] = {
      {"two spaces", {}, QStringLiteral("  "), {}},
      {"mixed case with spaces", {}, QStringLiteral("  Sales EU "), {"sales eu"}},
      {"forty characters", {}, forty, {forty}},
      {"forty-one characters", {}, forty + u'y', {}},
      {"forty accented letters as typed",
       {},
       QString(40, u'e').replace(u'e', QStringLiteral("e\u0301")),
       {QString(40, u'e').replace(u'e', QStringLiteral("e\u0301"))}},
      {"already there", {"vip"}, QStringLiteral("VIP"), {"vip"}},
      {"a stored capital does not block", {"VIP"}, QStringLiteral("vip"), {"VIP", "vip"}},
      {"twenty held", twenty, QStringLiteral("more"), twenty},
  };
  for (const Typed &c : cases) {
    QWidget window;
    auto *editor = new TagEditor(c.before, &window);
    window.show();
    // Connected after construction, so only what the commits below do is recorded.
    QSignalSpy changed(editor, &TagEditor::tagsChanged);
    editor->commit(); // nothing typed yet: nothing happens
    editor->field()->editor()->insert(c.typed);
    editor->commit();
    EXPECT_EQ(editor->tags(), c.after) << c.name;
    EXPECT_EQ(editor->draft(), QString()) << c.name << ": the field empties every time";
    // The signal has to come exactly when the list changed, which also covers the commit of an
    // empty field above.
    EXPECT_EQ(changed.isEmpty(), c.after == c.before) << c.name;
    EXPECT_TRUE(editor->findChildren<TextBlock *>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
        << c.name << ": no line under the field";
  }
}

TEST(TagEditorTest, ReturnOrACommaEndsATagAndAPasteBecomesOneTag) {
  QWidget window;
  auto *editor = new TagEditor({}, &window);
  window.show();
  editor->field()->editor()->setFocus();
  QTest::keyClicks(editor->field()->editor(), QStringLiteral(" Team-A "));
  QTest::keyClick(editor->field()->editor(), Qt::Key_Return);
  EXPECT_EQ(editor->tags(), QStringList{"team-a"});
  EXPECT_EQ(editor->draft(), QString());
  // The comma ends the tag without Return and does not become part of it.
  QTest::keyClicks(editor->field()->editor(), QStringLiteral("sales,"));
  EXPECT_EQ(editor->tags(), (QStringList{"team-a", "sales"}));
  EXPECT_EQ(editor->draft(), QString());
  // Inserted in one go, as a paste is. The comma inside does not split the text but gives way to a
  // space, and the tag is added without Return.
  editor->field()->editor()->insert(QStringLiteral("north, east"));
  EXPECT_EQ(editor->tags(), (QStringList{"team-a", "sales", "north east"}));
}

TEST(TagEditorTest, BackspaceInAnEmptyFieldRemovesTheLastTag) {
  QWidget window;
  auto *editor = new TagEditor({"a", "b"}, &window);
  window.show();
  editor->field()->editor()->setFocus();
  QTest::keyClicks(editor->field()->editor(), QStringLiteral("c"));
  QTest::keyClick(editor->field()->editor(), Qt::Key_Backspace);
  // The first Backspace only deletes the "c". The field has to be empty before the key reaches the
  // tags.
  EXPECT_EQ(editor->tags(), (QStringList{"a", "b"})) << "a character goes first";
  QTest::keyClick(editor->field()->editor(), Qt::Key_Backspace);
  EXPECT_EQ(editor->tags(), QStringList{"a"});
}

TEST(TagEditorTest, TwentyTagsDisableTheFieldUntilOneGoes) {
  QStringList nineteen;
  // One short of the limit, so that the tag typed below is the twentieth.
  for (int i = 0; i < 19; ++i) {
    nineteen << QStringLiteral("t%1").arg(i);
  }
  QWidget window;
  auto *editor = new TagEditor(nineteen, &window);
  window.show();
  EXPECT_EQ(editor->field()->placeholder(), QStringLiteral("Add a tag and press Enter"));
  editor->field()->editor()->setFocus();
  QTest::keyClicks(editor->field()->editor(), QStringLiteral("last"));
  QTest::keyClick(editor->field()->editor(), Qt::Key_Return);
  EXPECT_EQ(editor->tags().size(), 20);
  EXPECT_EQ(editor->field()->placeholder(), QStringLiteral("20 tags is the most"));
  EXPECT_FALSE(editor->field()->isEnabled());

  // Setting a list is not held to the limit of twenty: 19 + 2 = 21 tags are all shown.
  editor->setTags(nineteen + QStringList{"x", "y"});
  EXPECT_EQ(editor->removeButtons().size(), 21) << "a longer stored list shows whole";
  QTest::mouseClick(static_cast<QAbstractButton *>(editor->removeButtons().constLast()),
                    Qt::LeftButton);
  // 21 less one is 20, which is still full. The next click leaves 19 and opens the field again.
  EXPECT_FALSE(editor->field()->isEnabled());
  QTest::mouseClick(static_cast<QAbstractButton *>(editor->removeButtons().constLast()),
                    Qt::LeftButton);
  EXPECT_TRUE(editor->field()->isEnabled());
}

// A click on a chip's remove button as the window delivers it: press and release at the
// button, so the button is still handling its release when the list changes under it.
void clickThroughWindow(QWidget &window, QWidget *button) {
  // The window must have been shown, because windowHandle() is null before the native window
  // exists. The point is in the window's coordinates, since the events go to the window and not to
  // the button.
  const QPoint at = button->mapTo(&window, button->rect().center());
  QTest::mouseMove(window.windowHandle(), at);
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();
}

TEST(TagEditorTest, ChipsGoOneAfterAnotherByRealClicks) {
  QWidget window;
  window.resize(400, 200);
  auto *editor = new TagEditor({"a", "b", "c"}, &window);
  editor->resize(400, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The middle chip goes first, so tags on both sides have to survive. The buttons are asked for
  // again before each click, as the list has changed by then.
  clickThroughWindow(window, editor->removeButtons().at(1));
  EXPECT_EQ(editor->tags(), (QStringList{"a", "c"}));
  QTest::qWait(0); // what was let go goes now
  clickThroughWindow(window, editor->removeButtons().at(0));
  EXPECT_EQ(editor->tags(), QStringList{"c"});
  clickThroughWindow(window, editor->removeButtons().at(0));
  EXPECT_TRUE(editor->tags().isEmpty());
  EXPECT_TRUE(editor->removeButtons().isEmpty());
}

TEST(TagEditorTest, RemovingAChipRemovesEveryEqualEntry) {
  QWidget window;
  auto *editor = new TagEditor({"a", "b", "a"}, &window);
  window.show();
  ASSERT_EQ(editor->removeButtons().size(), 3);
  EXPECT_EQ(editor->removeButtons().at(0)->accessibleName(), QStringLiteral("Remove a"));
  // Removal goes by the tag's text, not by position: clicking the first "a" takes the third entry
  // too.
  QTest::mouseClick(static_cast<QAbstractButton *>(editor->removeButtons().at(0)), Qt::LeftButton);
  EXPECT_EQ(editor->tags(), QStringList{"b"});
}

} // namespace tageditortest
} // namespace vto
