/*
 * Exercises the roadmap editor: what its fields accept, what keeps it from saving, and what a save
 * sends. The plain tests put the static rules and the preview's geometry through tables of cases.
 * The fixture tests type into the real line edits; the text becomes drafts, the drafts feed the
 * preview and the check, and Save turns them into a request for an account, a template or a
 * selection of accounts. Replies must be registered before Save, and the server's request log then
 * shows what was sent, or that nothing was.
 */
#include "rampup/RampupPageFixture.h"

#include "rampup/roadmaps/RoadmapEditor.h"
#include "rampup/roadmaps/RoadmapPreview.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoTextField.h"
#include "overlays/host/Toasts.h"

#include <QLineEdit>

namespace vto::test {
namespace roadmapeditortest {

using Draft = RoadmapEditor::StageDraft;

// Numbers stay as text, as they were typed, so empty and malformed entries can be expressed.
// Campaign defaults to 0 because the first stage must start there.
Draft draft(const QString &key, const QString &name, const QString &days, const QString &wFrom,
            const QString &wTo, const QString &cFrom = "0", const QString &cTo = "0") {
  return Draft{key, name, days, wFrom, wTo, cFrom, cTo};
}

// draftProblem() returns nothing when the drafts may be saved, and otherwise one sentence. A stage
// is named in it by the starting name of its key and not by what was typed: the "W" drafts are
// reported as "Warm-up only".
TEST(RoadmapEditorRules, TheDraftCheckInItsOrder) {
  struct Case {
    const char *name;
    QList<Draft> drafts;
    std::optional<QString> problem;
  };
  // A valid later stage, which may carry campaign volume where the first may not.
  const Draft slow = draft("slow_ramp", "Slow ramp", "7", "14", "20", "2", "8");
  // The length limit counts the whole roadmap: 90 + 90 + 1 = 181 fails and 90 + 90 = 180 passes.
  // Names are limited by characters and not by UTF-16 units, so 60 emoji of two units each pass. A
  // key without a starting name leaves nothing before the colon.
  const QList<Case> cases{
      {"the defaults pass", {Draft::of(Roadmap::defaultStages("google")[0]), slow}, std::nullopt},
      {"campaign on the first stage",
       {draft("warmup", "Warm-up only", "7", "2", "14", "1", "0")},
       "Warm-up only: the first stage is warm-up only, so campaign starts at 0"},
      {"an empty days field",
       {draft("warmup", "Warm-up only", "", "2", "14")},
       "Warm-up only: days is a whole number from 1 to 90"},
      {"90 + 90 + 1",
       {draft("warmup", "W", "90", "2", "14"), draft("slow_ramp", "S", "90", "1", "1", "1", "1"),
        draft("full", "F", "1", "1", "1", "1", "1")},
       "A roadmap is at most 180 days long"},
      {"exactly 180",
       {draft("warmup", "W", "90", "2", "14"), draft("slow_ramp", "S", "90", "1", "1", "1", "1")},
       std::nullopt},
      {"a name of spaces and tabs",
       {draft("warmup", " \t ", "7", "2", "14")},
       "Warm-up only: give the stage a name (up to 60 characters)"},
      {"a starting name of 61",
       {draft("warmup", QString(61, u'n'), "7", "2", "14")},
       "Warm-up only: give the stage a name (up to 60 characters)"},
      {"60 emoji pass",
       {draft("warmup", QString::fromUtf8("\U0001F44D").repeated(60), "7", "2", "14")},
       std::nullopt},
      {"an unknown key with an empty name",
       {draft("warmup", "W", "7", "2", "14"), draft("other", "", "7", "2", "14")},
       ": give the stage a name (up to 60 characters)"},
      {"a volume past 2000",
       {draft("warmup", "W", "7", "2", "2001")},
       "Warm-up only: volumes are whole numbers up to 2000 a day"},
      {"a negative volume",
       {draft("warmup", "W", "7", "-1", "2")},
       "Warm-up only: volumes are whole numbers up to 2000 a day"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(RoadmapEditor::draftProblem(c.drafts), c.problem) << c.name;
  }
}

TEST(RoadmapEditorRules, NumbersAsTypedReadLenientAndStrict) {
  // `kept` is the text left in the field after `typed` has been filtered with `max` as its upper
  // limit.
  struct Typed {
    const char *typed;
    qint64 max;
    const char *kept;
  };
  // Stray ASCII characters are dropped, so "3.5" becomes 35 and "1e3" becomes 13, but a numeral
  // outside ASCII turns the whole entry into 0. Four digits are kept before the limit applies:
  // "12345" up to 2000 gives 1234, while up to 90 it gives 90. An empty entry stays empty, so that
  // a field can be cleared.
  const QList<Typed> typed{
      {"12", 2000, "12"},    {"3.5", 2000, "35"},   {"-3", 2000, "3"},
      {"1e3", 2000, "13"},   {"\u00bd", 2000, "0"}, {"12\u00bd", 2000, "0"},
      {"\u0663", 2000, "0"}, {"\u00b2", 2000, "0"}, {"", 90, ""},
      {"95", 90, "90"},      {"12345", 90, "90"},   {"12345", 2000, "1234"},
      {"12a5", 2000, "125"}, {"0012", 2000, "12"},  {"9999", 2000, "2000"},
  };
  for (const Typed &t : typed) {
    EXPECT_EQ(RoadmapEditor::numberInput(QString::fromUtf8(t.typed), t.max),
              QString::fromUtf8(t.kept))
        << t.typed << " up to " << t.max;
  }
  // Here the text is read as a number and not filtered: "-4" is 0, where numberInput() would drop
  // the sign and keep the digit. Values over the limit are cut to it.
  EXPECT_EQ(RoadmapEditor::lenientNumber("x", 90), 0);
  EXPECT_EQ(RoadmapEditor::lenientNumber("-4", 90), 0);
  EXPECT_EQ(RoadmapEditor::lenientNumber("400", 90), 90);

  // 61 emoji are 122 UTF-16 units; 120 of them stay, which is 60 whole characters.
  const QString name = QString::fromUtf8("\U0001F44D").repeated(61);
  EXPECT_EQ(RoadmapEditor::nameInput(name), QString::fromUtf8("\U0001F44D").repeated(60))
      << "the 61st character is not kept, and no emoji is cut in two";
  // stage() is the strict reading: it trims spaces and tabs from the name, and gives no stage at
  // all when the days are empty.
  const Draft spaced = draft("warmup", "  Warm up\t", "7", "2", "14");
  ASSERT_TRUE(spaced.stage().has_value());
  EXPECT_EQ(spaced.stage()->name, QStringLiteral("Warm up"));
  EXPECT_FALSE(draft("warmup", "W", "", "2", "14").stage().has_value());
  // The preview reads leniently instead, so it still gets a stage, with 0 days, from a draft that
  // can't be saved.
  EXPECT_EQ(RoadmapEditor::previewStages({draft("warmup", " W", "", "2", "99999")})[0].days, 0);
  // The days are added up over the stages, while the two volumes are those the last stage ends on.
  EXPECT_EQ(RoadmapEditor::totalsText(Roadmap::defaultStages("google")),
            QStringLiteral("28 days \u00b7 ends at 20 warm-up and 40 campaign a day"));
}

TEST(RoadmapPreviewGeometry, DaysBarsAndTheBand) {
  // Expected measures for one set of stages drawn at a given width; `bars` is the number of days
  // drawn.
  struct Case {
    const char *name;
    QList<RoadmapStage> stages;
    double width;
    double dayWidth, gap, barWidth;
    qsizetype bars;
  };
  // The stages below are copies of one default stage that differ in length, so the days are what
  // drives the results.
  RoadmapStage long90 = Roadmap::defaultStages("google")[0];
  long90.days = 90;
  RoadmapStage twenty = long90;
  twenty.days = 20;
  // Two stages of 90 days, the 180 that draftProblem() still allows.
  QList<RoadmapStage> six(2, long90);
  RoadmapStage zero = long90;
  zero.days = 0;
  // A day's width is the total width over the days, and the bar is what the gap leaves: 300 / 20 =
  // 15, less 1.5, is 13.5. The gap shrinks to 0.5 for narrow days. Without stages the whole width
  // counts as one day, so nothing is divided by zero, and no bar is drawn. A stage of 0 days adds
  // neither width nor bars.
  const QList<Case> cases{
      {"180 days in 300", six, 300, 300.0 / 180, 0.5, 300.0 / 180 - 0.5, 180},
      {"20 days in 300", {twenty}, 300, 15, 1.5, 13.5, 20},
      {"90 days in 300", {long90}, 300, 300.0 / 90, 0.5, 300.0 / 90 - 0.5, 90},
      {"no stages", {}, 300, 300, 1.5, 298.5, 0},
      {"a 0-day stage", {zero, twenty}, 300, 15, 1.5, 13.5, 20},
  };
  for (const Case &c : cases) {
    const auto g = RoadmapPreview::geometry(c.stages, std::nullopt, c.width, 80);
    // Widths such as 300 / 90 have no exact binary value, so they are compared within a tolerance.
    EXPECT_NEAR(g.dayWidth, c.dayWidth, 1e-9) << c.name;
    EXPECT_DOUBLE_EQ(g.gap, c.gap) << c.name;
    EXPECT_NEAR(g.barWidth, c.barWidth, 1e-9) << c.name;
    EXPECT_EQ(g.bars.size(), c.bars) << c.name;
  }
  // One space of 2 between the two stages leaves 302 - 2 = 300, shared out by days: 0 to the empty
  // stage and 300 to the other.
  EXPECT_EQ(RoadmapPreview::bandWidths({zero, twenty}, 302), (QList<double>{0, 300}));

  // Days count from 0, so 0 marks the first bar as today, at full opacity.
  const auto first = RoadmapPreview::geometry({twenty}, 0, 300, 80);
  EXPECT_EQ(first.bars[0].opacity, 1);
  EXPECT_TRUE(first.bars[0].today);
  // Day 40 lies past the end of a 20-day plan: no bar is today and all of them are dimmed as past.
  const auto after = RoadmapPreview::geometry({twenty}, 40, 300, 80);
  EXPECT_TRUE(std::all_of(after.bars.cbegin(), after.bars.cend(),
                          [](const auto &b) { return b.opacity == 0.55 && !b.today; }));
  // The smallest possible plan, one day with one e-mail. The peak is 1, so its bar fills the whole
  // height of 80.
  RoadmapStage one;
  one.key = "warmup";
  one.name = "W";
  one.days = 1;
  one.warmup = {1, 1};
  const auto single = RoadmapPreview::geometry({one}, std::nullopt, 300, 80);
  EXPECT_EQ(single.peak, 1);
  EXPECT_DOUBLE_EQ(single.bars[0].warmup.height(), 80) << "one e-mail takes the full height";
}

class RoadmapEditorTest : public RampupPageFixture {
protected:
  // Null once the modal has closed, which is why the waits below test editor() before they ask it
  // anything.
  RoadmapEditor *editor() const {
    return model->overlays()->modal()
               ? qobject_cast<RoadmapEditor *>(model->overlays()->modal()->content())
               : nullptr;
  }
  // Types through the line edit so that the field's filter runs on each key. `row` is the stage
  // and `column` follows the draft's order after the key: name, days, warm-up from and to, then
  // campaign. Selecting all first makes the new text replace the old, so an empty `text` presses
  // no key and changes nothing.
  void type(int row, int column, const QString &text) {
    VtoTextField *field = editor()->field(row, column);
    ASSERT_TRUE(field);
    field->editor()->setFocus();
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), text);
    QCoreApplication::processEvents();
  }
  // A successful save may close the editor, so look it up again afterwards instead of reusing a
  // pointer from before.
  void saveAndSettle() {
    editor()->saveButton()->click();
    settle();
  }
  RampupItem planned() const {
    RampupItem item = rampupRow("m1", "rampup");
    return item;
  }
};

TEST_P(RoadmapEditorTest, TypingFiltersTheFieldsAndTheCheckHoldsSave) {
  openPage({planned()});
  RoadmapEditor::present(&rampup(), planned(), model.get());
  settle();
  ASSERT_TRUE(editor());
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Edit roadmap"));
  EXPECT_EQ(model->overlays()->modal()->description,
            QStringLiteral("m1@north.example \u00b7 The change applies from today."));
  EXPECT_EQ(editor()->saveButton()->title(), QStringLiteral("Save roadmap"));
  EXPECT_EQ(editor()->field(0, 4), nullptr) << "the first row's campaign is warm-up only";
  EXPECT_TRUE(editor()->saveButton()->isEnabled());
  shoot(QStringLiteral("editor-account"));

  // The limit applies while typing: 9 stands, and the 5 makes 95, which is cut to 90 in the draft
  // as well.
  type(1, 1, QStringLiteral("95"));
  EXPECT_EQ(editor()->drafts()[1].days, QStringLiteral("90"));
  type(1, 2, QStringLiteral("12a"));
  EXPECT_EQ(editor()->field(1, 2)->text(), QStringLiteral("12"));
  // Sent without selecting the text first, so the 5 lands after the 12. That shows the dropped
  // letter left neither a hidden character nor a misplaced cursor.
  QTest::keyClicks(editor()->field(1, 2)->editor(), QStringLiteral("5"));
  EXPECT_EQ(editor()->field(1, 2)->text(), QStringLiteral("125"));
  // The same rule as in the table above: the fraction sign turns the whole entry into 0 and not
  // into 12.
  type(1, 3, QStringLiteral("12\u00bd"));
  EXPECT_EQ(editor()->drafts()[1].wTo, QStringLiteral("0"));
  // Climbs two parents from the field and looks for text blocks there, where an explanation would
  // have appeared.
  EXPECT_TRUE(
      editor()->field(1, 2)->parentWidget()->parentWidget()->findChildren<TextBlock *>().isEmpty())
      << "a dropped character is never explained";
  type(0, 1, QString());
  // Typing an empty string presses no key, so the field is cleared directly. The x typed next adds
  // no digit, and the first stage is left without a day count.
  editor()->field(0, 1)->setText(QString());
  type(0, 1, QStringLiteral("x"));
  EXPECT_FALSE(editor()->saveButton()->isEnabled());
  // The preview keeps following the drafts while Save is held, drawing the incomplete stage as 0
  // days long.
  EXPECT_EQ(editor()->preview()->stages()[0].days, 0);
  shoot(QStringLiteral("editor-failing"));
  model->overlays()->dismiss();
}

TEST_P(RoadmapEditorTest, SavesSendWhatTheTargetTakes) {
  const RampupItem item = planned();
  RampupItem fresh = rampupRow("m2", "pending");
  openPage({item, fresh});
  server.on("PATCH", rampupPathOf("m1")).json(200, detailJson(item));
  server.on("PATCH", rampupPathOf("m2")).json(200, detailJson(fresh));
  server.on("GET", rampupPathOf("m1")).json(200, detailJson(item));
  server.on("GET", rampupPathOf("m2")).json(200, detailJson(fresh));

  // Unchanged stages of a plan: closed with no request.
  RoadmapEditor::present(&rampup(), item, model.get());
  saveAndSettle();
  // The stages equal the plan's own, so Save has nothing to send and simply closes.
  EXPECT_FALSE(model->overlays()->modal().has_value());
  EXPECT_TRUE(sent("PATCH", rampupPathOf("m1")).isEmpty());

  // A trimmed name, sent with the plan's version.
  RoadmapEditor::present(&rampup(), item, model.get());
  type(1, 0, QStringLiteral("  Slow  "));
  saveAndSettle();
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal().has_value(); }));
  ASSERT_EQ(sent("PATCH", rampupPathOf("m1")).size(), 1);
  const RecordedRequest edit = sent("PATCH", rampupPathOf("m1")).first();
  // The plan's version goes out in quotes, as an entity tag, so the server can refuse an edit made
  // on an older plan.
  EXPECT_EQ(edit.header("If-Match"), QByteArray("\"3\""));
  EXPECT_EQ(bodyOf(edit)["stages"].toArray()[1].toObject()["name"].toString(),
            QStringLiteral("Slow"));

  // No plan: the default stages are sent, without a version.
  RoadmapEditor::present(&rampup(), fresh, model.get());
  // Nothing was edited here either, but this account has no plan for the stages to equal, so Save
  // sends them.
  saveAndSettle();
  ASSERT_TRUE(waitUntil([&] { return !sent("PATCH", rampupPathOf("m2")).isEmpty(); }));
  EXPECT_FALSE(sent("PATCH", rampupPathOf("m2")).first().hasHeader("If-Match"));
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal().has_value(); }));

  // A conflict stays in the editor with the store's sentence.
  server.on("PATCH", rampupPathOf("m1"))
      .json(409, QJsonObject{{"error", QJsonObject{{"message", "Stale"}}}});
  RoadmapEditor::present(&rampup(), item, model.get());
  // An edit is needed to get a request at all: unchanged stages would close the editor before the
  // 409 could come back.
  type(1, 0, QStringLiteral("Other"));
  saveAndSettle();
  ASSERT_TRUE(waitUntil([&] { return editor() && editor()->problem().has_value(); }));
  // The editor shows the app's own conflict sentence and not the server's "Stale".
  EXPECT_EQ(*editor()->problem(), RampupOperations::conflictText("roadmap"));
  EXPECT_TRUE(editor()->banner()->isVisibleTo(editor()));
  shoot(QStringLiteral("editor-banner"));
  model->overlays()->dismiss();
}

// Saves that fail keep the editor open with what went wrong after "Couldn’t save. ".
TEST_P(RoadmapEditorTest, AFailedSaveStaysInTheEditorWithItsReason) {
  // The first two are answers from the server; the last two stop the save before any request
  // leaves.
  enum class Failure { status409, status412, sessionGone, anotherBulk };
  // Each case pairs a failure with the reason expected after the common opening. 409 and 412 share
  // one sentence, since both mean the plan has changed meanwhile.
  const struct {
    const char *name;
    Failure failure;
    QString reason;
  } cases[] = {
      {"a 409", Failure::status409, RampupOperations::conflictText("roadmap")},
      {"a 412", Failure::status412, RampupOperations::conflictText("roadmap")},
      {"the session gone", Failure::sessionGone, QStringLiteral("Not signed in.")},
      {"another bulk running", Failure::anotherBulk,
       QStringLiteral("Couldn\u2019t update the roadmaps.")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new window and model. The window goes first because it was built on
    // a raw pointer to the model.
    window.reset();
    model.reset();
    const RampupItem item = planned();
    openPage({item, rampupRow("m2", "pending")});
    // Holds the ended session for the rest of the case, so it isn't destroyed while the editor is
    // still open.
    std::shared_ptr<WorkspaceSession> kept;
    if (c.failure == Failure::anotherBulk) {
      // The held reply keeps this first bulk request running while the editor tries to start its
      // own.
      server.on("POST", rampupBulkPath).json(200, QJsonObject{{"ok", 1}}).hold();
      auto pausing = rampup().operations()->bulk(RampupBulkAction::pause, QList<QString>{"m1"},
                                                 std::nullopt, std::nullopt, true);
      // The save must not be tried until the first bulk request has reached the server.
      ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
      // Presents the whole list, so that saving takes the bulk route and meets the one already
      // running.
      RoadmapEditor::present(&rampup(), rampup().list().value()->items, model.get());
    } else {
      const int status = c.failure == Failure::status412 ? 412 : 409;
      server.on("PATCH", rampupPathOf("m1"))
          .json(status, QJsonObject{{"error", QJsonObject{{"message", "Stale"}}}});
      RoadmapEditor::present(&rampup(), item, model.get());
    }
    ASSERT_TRUE(editor());
    // Makes the stages differ from the plan, because an unchanged plan would close the editor
    // without trying to save.
    type(1, 0, QStringLiteral("Other"));
    if (c.failure == Failure::sessionGone) {
      // Ended after the editor has opened and the text is typed, so that Save is the first step to
      // meet the missing session.
      kept = model->session();
      kept->end();
    }
    // Taken after the held bulk request was sent, so that request isn't counted against the save.
    const qsizetype before = server.requests().size();
    saveAndSettle();
    ASSERT_TRUE(waitUntil([&] { return editor() && editor()->problem().has_value(); }));
    EXPECT_EQ(*editor()->problem(), c.reason);
    EXPECT_EQ(editor()->banner()->text(), QStringLiteral("Couldn\u2019t save. ") + c.reason);
    if (c.failure == Failure::sessionGone || c.failure == Failure::anotherBulk) {
      EXPECT_EQ(server.requests().size(), before) << "nothing is sent";
    }
    model->overlays()->dismiss();
    // Lets the held bulk request finish before the next case destroys the model it belongs to.
    server.releaseAll();
    settle();
  }
}

TEST_P(RoadmapEditorTest, TemplatesAndSelectionsAndTheGate) {
  RoadmapTemplate schedule = roadmapTemplate("t1", "Google Workspace \u00b7 28 days", 4);
  openPage({rampupRow("a", "pending"), rampupRow("b", "rampup"), rampupRow("c", "pending")});
  RoadmapEditor::present(&rampup(), schedule, model.get());
  ASSERT_TRUE(editor());
  // The description uses the template's name without its " · 28 days" part, as the detail's stage
  // line does.
  EXPECT_EQ(model->overlays()->modal()->description,
            QStringLiteral("Google Workspace \u00b7 Accounts on it update from today."));
  EXPECT_EQ(editor()->saveButton()->title(), QStringLiteral("Save schedule"));
  shoot(QStringLiteral("editor-template"));
  saveAndSettle();
  EXPECT_FALSE(model->overlays()->modal().has_value()) << "unchanged: nothing sent";
  EXPECT_TRUE(sent("PUT", templatesPath + "/t1").isEmpty());

  // Only the middle account has a plan, so the editor has to look past the first row to find
  // stages to start from.
  QList<RampupItem> three = rampup().list().value()->items;
  RoadmapEditor::present(&rampup(), three, model.get());
  ASSERT_TRUE(editor());
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Edit roadmaps"));
  EXPECT_EQ(model->overlays()->modal()->description,
            QStringLiteral("3 accounts \u00b7 Every one gets these stages from today."));
  EXPECT_EQ(editor()->saveButton()->title(), QStringLiteral("Save for 3 accounts"));
  EXPECT_EQ(editor()->drafts().size(), 3) << "the planned row's stages";
  shoot(QStringLiteral("editor-bulk"));

  // Every account skipped: the editor stays with the first reason.
  server.on("POST", rampupBulkPath)
      .json(200, QJsonObject{{"ok", 0},
                             {"failed",
                              QJsonArray{QJsonObject{{"mailboxId", "a"}, {"message", "Not active"}},
                                         QJsonObject{{"mailboxId", "b"}, {"message", "Other"}}}}});
  saveAndSettle();
  // The reply is a 200, yet with ok at 0 it counts as a failed save: the modal stays open, and the
  // reason of account a, the first in the list, is the one shown.
  ASSERT_TRUE(waitUntil([&] { return editor() && editor()->problem().has_value(); }));
  EXPECT_EQ(*editor()->problem(), QStringLiteral("Not active"));
  const QJsonObject body = bodyOf(sent("POST", rampupBulkPath).first());
  EXPECT_EQ(body["action"].toString(), QStringLiteral("edit"));
  // All the selected accounts are sent, in list order, whether or not they had a plan.
  EXPECT_EQ(body["mailboxIds"].toArray(), (QJsonArray{"a", "b", "c"}));
  model->overlays()->dismiss();
  // An empty selection has nothing to edit, so present() returns null and opens no modal.
  EXPECT_EQ(RoadmapEditor::present(&rampup(), QList<RampupItem>{}, model.get()), nullptr);
  EXPECT_FALSE(model->overlays()->modal().has_value());
}

TEST_P(RoadmapEditorTest, AViewerGetsTheGateToastAndNoModal) {
  openPage({rampupRow("a")}, Role::viewer);
  // The role is checked before anything opens, for an account and for a template alike; each
  // returns null and has its own toast.
  EXPECT_EQ(RoadmapEditor::present(&rampup(), rampupRow("a"), model.get()), nullptr);
  EXPECT_EQ(RoadmapEditor::present(&rampup(), roadmapTemplate("t1", "T"), model.get()), nullptr);
  EXPECT_FALSE(model->overlays()->modal().has_value());
  EXPECT_TRUE(everyToast.contains(QStringLiteral("Only members can edit roadmaps.")));
  EXPECT_TRUE(everyToast.contains(QStringLiteral("Only members can edit schedules.")));
}

INSTANTIATE_TEST_SUITE_P(Schemes, RoadmapEditorTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace roadmapeditortest
} // namespace vto::test
