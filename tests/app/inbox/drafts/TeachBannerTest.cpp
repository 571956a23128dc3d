/*
 * Checks the banner that reports what the AI learned from the last reviewed draft. A review starts
 * polling the draft's training address, and the banner moves from a waiting text to the lesson or
 * to a plain saved line. Undo switches the lesson off with a PATCH. The tests script the answers
 * first, act on the drafts store, then drain the pending work before they read the text.
 */
#include "DraftsFixture.h"

#include "inbox/drafts/DraftChip.h"
#include "inbox/drafts/TeachBanner.h"

#include <QTest>

namespace vto::test {
namespace teachbannertest {

using namespace std::chrono_literals;

class TeachBannerTest : public DraftsFixture {
protected:
  // Builds a finished or unfinished training answer. The lesson text carries its own markup, which
  // the banner is expected to pass on unchanged, and without `refreshed` the key is left out
  // altogether.
  static QJsonObject result(bool done, const QString &kind, std::optional<qint64> refreshed) {
    QJsonObject json{
        {"done", done},
        {"kind", kind},
        {"lesson", QJsonObject{{"id", "l1"}, {"text", "<b>Be brief.</b>"}, {"times", 3}}}};
    if (refreshed) {
      json.insert("refreshed", *refreshed);
    }
    return json;
  }
};

TEST_F(TeachBannerTest, FollowsTheTrainingOfTheLastReview) {
  loadQueue({"d1", "d2", "d3"});
  QWidget host;
  auto *banner = new TeachBanner(&drafts(), &host);
  host.resize(700, 40);
  banner->resize(700, 40);
  host.show();
  EXPECT_TRUE(banner->isHidden()) << "no review followed";

  // The first poll finds the training unfinished and leaves the waiting text up; the next one, a
  // second later on the test clock, gets the lesson.
  server.on("GET", draftPath("d1", "/training")).json(200, QJsonObject{{"done", false}}).once();
  server.on("GET", draftPath("d1", "/training")).json(200, result(true, "new", 4));
  drafts().approve();
  drain();
  EXPECT_FALSE(banner->isHidden());
  EXPECT_EQ(banner->text(), QStringLiteral("Training your AI\u2026"));
  clock.advance(1s);
  drain();
  EXPECT_EQ(banner->state(), TeachBannerState::learned);
  EXPECT_EQ(banner->text(), "Learned: <b>Be brief.</b> Your next 4 drafts now follow it. Undo");
  host.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("teach-banner.png"));

  // The banner says Undone before the answer arrives, and the 500 then takes it back to the
  // learned state.
  server.on("PATCH", northPath + "/setter/lessons/l1").reply(500);
  QTest::mouseClick(banner->undo(), Qt::LeftButton);
  EXPECT_EQ(banner->text(), QStringLiteral("Undone. Your AI won\u2019t use that rule."));
  ASSERT_TRUE(waitForCount("PATCH", northPath + "/setter/lessons/l1", 1));
  drain();
  EXPECT_EQ(banner->state(), TeachBannerState::learned) << "the refused switch-off";

  // A rule seen again, from a skip's reason.
  server.on("GET", draftPath("d2", "/training")).json(200, result(true, "same", std::nullopt));
  drafts().skip();
  EXPECT_TRUE(banner->isHidden());
  // The capture copies the item out, because setAskWhy below empties the optional it came from.
  drafts().enqueue([&, item = *drafts().askWhy()] {
    return drafts().reject(item, "Too long", &workspaceSession());
  });
  drafts().setAskWhy(std::nullopt);
  drain();
  EXPECT_EQ(banner->text(), "Seen 3 times now: <b>Be brief.</b>");
  EXPECT_TRUE(banner->undo()->isHidden());
}

TEST_F(TeachBannerTest, SavedLinesAndAViewersBannerWithoutUndo) {
  loadQueue({"d1", "d2"}, Role::viewer);
  QWidget host;
  auto *banner = new TeachBanner(&drafts(), &host);
  host.show();
  server.on("GET", draftPath("d1", "/training")).json(200, result(true, "new", 1));
  drafts().startTeaching({"d1", clock.now(), false});
  drain();
  EXPECT_EQ(banner->text(), "Learned: <b>Be brief.</b> Your next draft now follow it.");
  // The lesson is new, as in the test above, but a viewer gets no Undo, neither the button nor the
  // word.
  EXPECT_TRUE(banner->undo()->isHidden());

  struct Case {
    bool asWritten;
    QString text;
  };
  // An answer with no kind and no lesson gives a plain saved line, and asWritten alone picks which
  // of the two.
  server.on("GET", draftPath("d2", "/training")).json(200, QJsonObject{{"done", true}});
  for (const Case &c : {Case{true, "Your AI got this one right. Saved to its training."},
                        Case{false, QStringLiteral("Saved to your AI\u2019s training.")}}) {
    drafts().startTeaching({"d2", clock.now(), c.asWritten});
    drain();
    EXPECT_EQ(banner->text(), c.text);
  }
}

} // namespace teachbannertest
} // namespace vto::test
