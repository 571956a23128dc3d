/*
 * Checks the bar that appears for ticked rows: its count, its button titles and the requests
 * behind them. Two kinds of action are covered. Roadmap actions send one bulk POST with all the
 * selected ids, while warm-up changes send one PATCH per mailbox and end with a summary toast.
 * Titles count only the ticked rows that the filter shows, but the bulk request carries the hidden
 * ones as well, so the number on a button can be smaller than the number of ids sent.
 */
#include "RampupPageFixture.h"

#include "design/controls/VtoButton.h"
#include "overlays/host/Toasts.h"

#include <QJsonDocument>

namespace vto::test {
namespace rampupselectionbartest {

class RampupSelectionBarTest : public RampupPageFixture {
protected:
  RampupSelectionBar *bar() const { return page->selectionBar(); }
  // Titles of the visible buttons in bar order. The counts are part of the titles, so comparing
  // this list checks order, visibility and numbers at once.
  QStringList shown() const {
    QStringList out;
    for (VtoButton *button : bar()->buttons()) {
      if (!button->isHidden()) {
        out << button->title();
      }
    }
    return out;
  }
  // Bodies of the bulk requests received so far, including those whose answer is held.
  QList<QJsonObject> bulkBodies() const {
    QList<QJsonObject> out;
    for (const RecordedRequest &r : sent("POST", rampupBulkPath)) {
      out << bodyOf(r);
    }
    return out;
  }
  // A ramping row whose plan is paused, so the bar offers to resume its roadmap rather than to
  // pause it.
  static RampupItem paused(const QString &id) {
    RampupItem item = rampupRow(id, "rampup");
    item.plan->state = QStringLiteral("paused");
    return item;
  }
};

TEST_P(RampupSelectionBarTest, CountsAndButtonsFollowTheTickedRowsInView) {
  openPage(
      {rampupRow("a", "warmup"), rampupRow("b", "rampup"), paused("c"), rampupRow("d", "pending")});
  selection().setSelected({"a"});
  settle();
  EXPECT_EQ(bar()->countText(), QStringLiteral("1 mailbox selected"));
  selection().setSelected({"a", "b", "c"});
  settle();
  EXPECT_EQ(bar()->countText(), QStringLiteral("3 mailboxes selected"));
  // Rows "a" and "b" have running plans, which gives "Pause roadmap 2", and "c" gives "Resume
  // roadmap 1". Warm-up is on for all three, hence "Pause warmup 3".
  EXPECT_EQ(shown(), (QStringList{"Pause roadmap 2", "Resume roadmap 1", "Extend 7 days",
                                  "Edit roadmaps", "Pause warmup 3", "Clear"}));
  shoot(QStringLiteral("bar"));

  // A row with no plan counts in neither roadmap button.
  selection().setSelected({"d"});
  settle();
  EXPECT_EQ(shown(), (QStringList{"Extend 7 days", "Edit roadmaps", "Pause warmup 1", "Clear"}));

  // Ticked rows the filter hides are not counted, but the bulk actions still reach them.
  rampup().setFilter(RampupFilter::of(RampupWords::Phase::live));
  // Row "a" is in warm-up and the filter shows live rows only, so it is selected but out of view.
  // Buttons that carry a count disappear when the count would be 0.
  selection().setSelected({"a"});
  settle();
  EXPECT_EQ(bar()->countText(), QStringLiteral("0 mailboxes selected"));
  EXPECT_EQ(shown(), (QStringList{"Extend 7 days", "Edit roadmaps", "Clear"}));
  server.on("POST", rampupBulkPath).json(200, QJsonObject{{"ok", 1}, {"failed", QJsonArray{}}});
  bar()->button(QStringLiteral("Extend 7 days"))->click();
  // Waits for the request and also for the end of the operation, because a bulk still running
  // would block the next one.
  ASSERT_TRUE(waitUntil([&] { return !bulkBodies().isEmpty() && !operations().bulkBusy(); }));
  EXPECT_EQ(bulkBodies().first(),
            (QJsonObject{{"action", "extend"}, {"mailboxIds", QJsonArray{"a"}}, {"days", 7}}));
  bar()->button(QStringLiteral("Clear"))->click();
  EXPECT_TRUE(ticked().isEmpty());
}

TEST_P(RampupSelectionBarTest, PauseSendsEverySelectedIdAndASecondClickWaits) {
  openPage({rampupRow("a", "rampup"), rampupRow("b", "rampup"), rampupRow("c", "warmup")});
  rampup().setFilter(RampupFilter::of(RampupWords::Phase::rampup));
  selection().setSelected({"a", "b", "c"}); // c is hidden by the filter
  settle();
  // Holding the answer keeps the bulk action running while the test looks at the loading state and
  // clicks again.
  server.on("POST", rampupBulkPath)
      .json(200, QJsonObject{{"ok", 2}, {"failed", QJsonArray{}}})
      .hold();
  // The title says 2, for "a" and "b" in view, yet the request below must name three mailboxes.
  VtoButton *pause = bar()->button(QStringLiteral("Pause roadmap 2"));
  ASSERT_TRUE(pause);
  pause->click();
  ASSERT_TRUE(waitUntil([&] { return !bulkBodies().isEmpty(); }));
  settle();
  QStringList ids;
  for (const QJsonValue &id : bulkBodies().first().value("mailboxIds").toArray()) {
    ids << id.toString();
  }
  // The selection is a set without a fixed order, so the ids are sorted before they are compared.
  ids.sort();
  EXPECT_EQ(ids, (QStringList{"a", "b", "c"})) << "the one the filter hides too";
  EXPECT_EQ(bulkBodies().first().value("action").toString(), QStringLiteral("pause"));
  // The button that was clicked and another bulk button both show as loading, since one running
  // bulk action blocks them all.
  for (const char *title : {"Pause roadmap 2", "Extend 7 days"}) {
    ASSERT_TRUE(bar()->button(QString::fromUtf8(title))) << title;
    EXPECT_TRUE(bar()->button(QString::fromUtf8(title))->isLoading()) << title;
  }
  shoot(QStringLiteral("bar-loading"));
  bar()->button(QStringLiteral("Extend 7 days"))->click();
  settle();
  EXPECT_EQ(bulkBodies().size(), 1) << "a second bulk waits for the first";
  // The held answer is let go and the operation runs to its end, so that nothing is still in
  // flight when the test tears down.
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !operations().bulkBusy(); }));
}

TEST_P(RampupSelectionBarTest, AWarmupRunGoesOnPastAFailureAndItsLastToastSaysHowItWent) {
  const QList<RampupItem> rows{rampupRow("a"), rampupRow("b"), rampupRow("c")};
  openPage(rows);
  // Takes the row by value, so `rows` stays unchanged while the reply carries the new warm-up
  // state.
  const auto answer = [](RampupItem item, bool enabled) {
    item.settings.enabled = enabled;
    return item.toJson();
  };
  server.on("PATCH", rampupPathOf("a/settings")).json(200, answer(rows[0], false));
  server.on("PATCH", rampupPathOf("b/settings"))
      .json(500, QJsonObject{{"error", QJsonObject{{"message", "Busy"}}}});
  server.on("PATCH", rampupPathOf("c/settings")).json(200, answer(rows[2], false));
  selection().setSelected({"a", "b", "c"});
  settle();
  // Calls the bar directly, because this test is about the run over the mailboxes and not about
  // finding the button.
  bar()->setWarmup(false);
  ASSERT_TRUE(waitUntil(
      [&] { return everyToast.contains(QStringLiteral("Warm-up paused on 2 mailboxes")); }));
  // Each place holds its id only if exactly one PATCH reached that mailbox, so a skipped or
  // repeated request shows up as an empty string. The request for "c" proves that the failure of
  // "b" did not stop the run.
  const QStringList order{sent("PATCH", rampupPathOf("a/settings")).size() == 1 ? "a" : "",
                          sent("PATCH", rampupPathOf("b/settings")).size() == 1 ? "b" : "",
                          sent("PATCH", rampupPathOf("c/settings")).size() == 1 ? "c" : ""};
  EXPECT_EQ(order, (QStringList{"a", "b", "c"}));
  EXPECT_EQ(bodyOf(sent("PATCH", rampupPathOf("a/settings")).first()),
            (QJsonObject{{"enabled", false}}));
  // Only the start of the message is compared, which leaves the wording of the reason open.
  EXPECT_TRUE(std::any_of(everyToast.cbegin(), everyToast.cend(), [](const QString &t) {
    return t.startsWith(QStringLiteral("Couldn\u2019t update b@north.example. "));
  }));
  const auto last = model->toasts()->toasts().constLast();
  EXPECT_EQ(last.message, QStringLiteral("Warm-up paused on 2 mailboxes"));
  EXPECT_EQ(last.tone, Toasts::Tone::success) << "the summary, whatever failed on the way";
  settle();
  // "b" failed and still warms up, while "a" and "c" are paused: 1 to pause and 2 to resume. The
  // roadmap count stays at 3 because warm-up changes leave the plans alone.
  EXPECT_EQ(shown(), (QStringList{"Pause roadmap 3", "Extend 7 days", "Edit roadmaps",
                                  "Pause warmup 1", "Resume warmup 2", "Clear"}));

  server.on("PATCH", rampupPathOf("b/settings")).json(200, answer(rows[1], false));
  bar()->setWarmup(false);
  // The second summary says 1 although three rows are still selected: "a" and "c" were already
  // paused, so only "b" counts.
  ASSERT_TRUE(waitUntil(
      [&] { return everyToast.contains(QStringLiteral("Warm-up paused on 1 mailbox")); }));
  EXPECT_EQ(model->toasts()->toasts().constLast().tone, Toasts::Tone::success);
}

INSTANTIATE_TEST_SUITE_P(Schemes, RampupSelectionBarTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace rampupselectionbartest
} // namespace vto::test
