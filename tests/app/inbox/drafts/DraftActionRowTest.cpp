/*
 * Puts the action row on a loaded queue of three drafts and checks both directions between its
 * buttons and the drafts store. First the store is changed directly, and the row must show it in
 * its enabled states, opacities and tooltip. Then the buttons are clicked, and the store's done
 * list and current draft are read back.
 */
#include "DraftsFixture.h"

#include "inbox/drafts/CircleIcon.h"
#include "inbox/drafts/DraftActionRow.h"

#include <QTest>

namespace vto::test {
namespace draftactionrowtest {

class DraftActionRowTest : public DraftsFixture {};

TEST_F(DraftActionRowTest, BackApproveAndSkipFollowTheStore) {
  loadQueue({"d1", "d2", "d3"});
  QWidget host;
  // The host is the parent and deletes the row at the end of the body, while the fixture's store
  // still exists.
  auto *row = new DraftActionRow(&drafts(), &host);
  host.resize(480, 60);
  row->resize(480, 60);
  host.show();
  QApplication::processEvents();

  const QString plain = QStringLiteral("Approve  Ctrl+\u21B5");
  const QString edited = QStringLiteral("Approve your edit  Ctrl+\u21B5");
  struct Case {
    const char *name;
    std::function<void(DraftsStore &)> act;
    bool back;
    bool approve;
    QString tooltip;
  };
  // The cases run in order on one store, so each starts where the last one ended. Blank text keeps
  // the edited tooltip because it differs from the original, though it can't be approved.
  const Case cases[] = {
      {"the first draft, nothing to undo", [](DraftsStore &) {}, false, true, plain},
      {"a trailing newline", [](DraftsStore &s) { s.setText(s.text() + "\n"); }, false, true,
       plain},
      {"a version picked, unedited", [](DraftsStore &s) { s.setStyle("casual"); }, false, true,
       edited},
      {"blank text", [](DraftsStore &s) { s.setText(" \n "); }, false, false, edited},
      {"back in the original", [](DraftsStore &s) { s.setStyle("original"); }, false, true, plain},
      {"the second draft", [](DraftsStore &s) { s.advance(); }, true, true, plain},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.act(drafts());
    EXPECT_EQ(row->back()->isEnabled(), c.back);
    EXPECT_DOUBLE_EQ(row->back()->faceOpacity(), c.back ? 1.0 : 0.45);
    EXPECT_EQ(row->approve()->isEnabled(), c.approve);
    EXPECT_DOUBLE_EQ(row->approve()->contentOpacity(), c.approve ? 1.0 : 0.5);
    EXPECT_EQ(row->approveTooltip(), c.tooltip);
  }
  EXPECT_EQ(row->skip()->label(), QStringLiteral("Skip  \u2192"));
  EXPECT_EQ(row->back()->label(), QStringLiteral("Back  \u2190"));
  // Beside the test executable, for a person to look at.
  host.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("draft-action-row.png"));

  // The loop left d2 current, so approving it moves on to d3. Skipping d3 makes two done, and Back
  // takes that skip off again and returns to d3.
  QTest::mouseClick(row->approve(), Qt::LeftButton);
  EXPECT_EQ(drafts().done().size(), 1);
  EXPECT_EQ(currentId(), "d3");
  QTest::mouseClick(row->skip(), Qt::LeftButton);
  EXPECT_EQ(drafts().done().size(), 2);
  QTest::mouseClick(row->back(), Qt::LeftButton);
  EXPECT_EQ(drafts().done().size(), 1) << "the skip came back";
  EXPECT_EQ(currentId(), "d3");
  drain();
}

} // namespace draftactionrowtest
} // namespace vto::test
