/*
 * Checks the row of reason chips that shows after a skip: a click hides it at once and sends the
 * chosen reason in a second reject request, behind the skip's own. With the session ended, a click
 * changes and sends nothing.
 */
#include "DraftsFixture.h"

#include "inbox/drafts/DraftChip.h"
#include "inbox/drafts/DraftWords.h"
#include "inbox/drafts/SkipReasonPrompt.h"

#include <QTest>

namespace vto::test {
namespace skipreasonprompttest {

class SkipReasonPromptTest : public DraftsFixture {};

TEST_F(SkipReasonPromptTest, AChipClosesThePromptAndSendsItsReasonAfterTheSkip) {
  loadQueue({"d1", "d2"});
  QWidget host;
  auto *prompt = new SkipReasonPrompt(&drafts(), &host);
  host.show();
  EXPECT_TRUE(prompt->isHidden());
  QStringList texts;
  for (const DraftChip *chip : prompt->chips()) {
    texts << chip->text();
  }
  EXPECT_EQ(texts, skipReasons());

  // The skip's own answer is held back, so the click lands while it is still open and the reason
  // has to queue behind it.
  server.on("POST", draftPath("d1", "/reject")).json(200, draftJson("d1")).hold().once();
  drafts().skip();
  EXPECT_FALSE(prompt->isHidden());
  QTest::mouseClick(prompt->chips()[2], Qt::LeftButton);
  EXPECT_TRUE(prompt->isHidden()) << "at once, before any answer";
  EXPECT_FALSE(drafts().askWhy());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(count("POST", draftPath("d1", "/reject")), 1);
  server.release();
  ASSERT_TRUE(waitForCount("POST", draftPath("d1", "/reject"), 2));
  EXPECT_EQ(requestsTo("POST", draftPath("d1", "/reject"))[1].body, R"({"reason":"Too long"})");
  drain();
}

TEST_F(SkipReasonPromptTest, WithTheSessionGoneAChipDoesNothing) {
  loadQueue({"d1", "d2"});
  QWidget host;
  auto *prompt = new SkipReasonPrompt(&drafts(), &host);
  host.show();
  drafts().skip();
  drain();
  // This copy of the pointer keeps the session object alive across end(), whatever the model does
  // with its own.
  const std::shared_ptr<WorkspaceSession> held = model->session();
  held->end();
  QTest::mouseClick(prompt->chips()[0], Qt::LeftButton);
  EXPECT_FALSE(prompt->isHidden());
  EXPECT_TRUE(drafts().askWhy());
  drain();
  EXPECT_EQ(count("POST", draftPath("d1", "/reject")), 1);
}

} // namespace skipreasonprompttest
} // namespace vto::test
