/*
 * Drives the Sequence tab through its calls, key presses and toast actions, then checks the drafts
 * in the store, the selection and the requests the server received. The store has to be open
 * before showTab(), because the tab is built on it; openWith() does that and also has saves
 * answered. A change makes the drafts dirty at once and a PUT follows 900 ms later, which is why
 * tests step through after(900ms) before they count saves. Steps are told apart by subject: "S1",
 * "S2" and so on for loaded ones, "" for a new one. The larger groups are tables whose rows run as
 * separate tests.
 */
#include "SequenceTabFixture.h"

#include "campaigns/sequence/flow/FlowAddButton.h"
#include "campaigns/sequence/flow/FlowEdge.h"
#include "campaigns/sequence/flow/FlowNode.h"
#include "campaigns/sequence/flow/SequenceFlow.h"
#include "core/Router.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "models/campaigns/PreviewResponse.h"

#include <QLineEdit>

namespace vto::test {
namespace sequencetabtest {

using namespace std::chrono_literals;

class SequenceTabTest : public SequenceTabFixture {};

// Joins the tab's fixture with a table's row type. A row needs a member called name, which
// rowName() reads.
template <typename Row>
class SequenceTabTable : public SequenceTabFixture, public ::testing::WithParamInterface<Row> {};

// GoogleTest takes only letters, digits and underscores in a test name, so each run of other
// characters becomes one underscore, and a leading run is dropped: "fourth of four, first removed"
// gives fourth_of_four_first_removed. Names within one table must still differ after this.
template <typename Row> std::string rowName(const ::testing::TestParamInfo<Row> &info) {
  std::string name;
  for (const char ch : std::string(info.param.name)) {
    // Passing a negative char to isalnum() is undefined, hence the cast.
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      name += ch;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  return name;
}

// --- Adding ---------------------------------------------------------------------------------

struct InsertRow {
  const char *name;
  int steps;
  Role role;
  CampaignStatus status;
  // The index the new step takes: 0 is before the first, and a value equal to steps is the end.
  int at;
  // An empty list marks a row where the insert is refused; delays is then not looked at.
  QStringList subjects; // afterwards
  QList<qint64> delays;
  int selected;
};

class InsertsAStep : public SequenceTabTable<InsertRow> {};

TEST_P(InsertsAStep, WhereAskedWithItsWaitAndSelectsIt) {
  const InsertRow &row = GetParam();
  openWith(campaignOfSteps(row.steps, row.status), row.role);
  showTab();
  tab->insertStep(row.at);
  // A refusal has to leave no trace: same count, same selection, and drafts that still count as
  // saved, so that no PUT follows.
  if (row.subjects.isEmpty()) {
    EXPECT_EQ(store->sequence()->steps().size(), row.steps) << "refused";
    EXPECT_EQ(tab->selected(), 0);
    EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::saved());
    return;
  }
  EXPECT_EQ(subjects(), row.subjects);
  EXPECT_EQ(delays(), row.delays);
  EXPECT_EQ(tab->selected(), row.selected);
  const DraftStep &added = store->sequence()->steps()[row.at];
  // Loaded steps carry an id such as "s1"; one added here has none yet.
  EXPECT_FALSE(added.id.has_value());
  EXPECT_TRUE(added.sameThread);
  ASSERT_EQ(added.variants.size(), 1);
  EXPECT_EQ(added.variants[0].label, QStringLiteral("A"));
  // Checked before the clock moves on: the change is only marked at first, and the single PUT
  // comes after the 900 ms.
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::dirty());
  after(900ms);
  EXPECT_TRUE(savedTimes(1));
}

// Waits are in minutes: 1440 is a day, 2880 two. A new step brings a wait of 2880, except at the
// top, where it goes out at once and the old first step takes the 2880 instead: {0, 1440, 1440}
// becomes {0, 2880, 1440, 1440}. In the middle the later steps keep their waits. A list already at
// twenty, a viewer and an archived campaign are refused.
INSTANTIATE_TEST_SUITE_P(
    SequenceTab, InsertsAStep,
    ::testing::Values(InsertRow{"at the top",
                                3,
                                Role::owner,
                                CampaignStatus::draft,
                                0,
                                {"", "S1", "S2", "S3"},
                                {0, 2880, 1440, 1440},
                                0},
                      InsertRow{"in the middle",
                                3,
                                Role::member,
                                CampaignStatus::running,
                                1,
                                {"S1", "", "S2", "S3"},
                                {0, 2880, 1440, 1440},
                                1},
                      InsertRow{"at the end",
                                3,
                                Role::owner,
                                CampaignStatus::paused,
                                3,
                                {"S1", "S2", "S3", ""},
                                {0, 1440, 1440, 2880},
                                3},
                      InsertRow{"at twenty", 20, Role::owner, CampaignStatus::draft, 5, {}, {}, 0},
                      InsertRow{"viewer", 3, Role::viewer, CampaignStatus::draft, 1, {}, {}, 0},
                      InsertRow{
                          "archived", 3, Role::owner, CampaignStatus::archived, 1, {}, {}, 0}),
    rowName<InsertRow>);

// --- Removing -------------------------------------------------------------------------------

struct RemoveRow {
  const char *name;
  int steps;
  int selected;
  // An index, which may lie outside the list; the toast counts from one, so index 2 reads "Email 3
  // removed".
  int removed;
  QStringList subjects; // afterwards; empty when refused
  QString shown;        // the step shown afterwards
};

class RemovesAStep : public SequenceTabTable<RemoveRow> {};

TEST_P(RemovesAStep, KeepsTheStepShownOrTheOneThatTakesItsPlace) {
  const RemoveRow &row = GetParam();
  openWith(campaignOfSteps(row.steps));
  showTab();
  tab->pick(row.selected);
  tab->removeStep(row.removed);
  if (row.subjects.isEmpty()) {
    EXPECT_EQ(store->sequence()->steps().size(), row.steps);
    // Without a removal there must be no toast, since its Undo would have nothing to put back.
    EXPECT_TRUE(shownToasts().isEmpty());
    return;
  }
  EXPECT_EQ(subjects(), row.subjects);
  EXPECT_EQ(current(), row.shown);
  EXPECT_EQ(delays().value(0), 0) << "the new first step goes out at once";
  const auto toast = toastSaying(QStringLiteral("Email %1 removed").arg(row.removed + 1));
  ASSERT_TRUE(toast.has_value());
  EXPECT_EQ(toast->actionLabel, QStringLiteral("Undo"));
  EXPECT_EQ(toast->actionTarget, store.get()) << "the Undo belongs to the store";
}

// In "selected after" S3 stands at index 2, the first step goes, and S3 is still shown, now at
// index 1. In "selected removed" S3 moves into the place of S2 and is shown. When S4 is removed
// while shown, nothing follows it, so S3 before it is shown. The last three rows are refused: a
// sequence keeps at least one step, and with three steps both 3 and -1 are out of range.
INSTANTIATE_TEST_SUITE_P(
    SequenceTab, RemovesAStep,
    ::testing::Values(RemoveRow{"selected before", 4, 0, 2, {"S1", "S2", "S4"}, "S1"},
                      RemoveRow{"selected removed", 4, 1, 1, {"S1", "S3", "S4"}, "S3"},
                      RemoveRow{"selected after", 4, 2, 0, {"S2", "S3", "S4"}, "S3"},
                      RemoveRow{"fourth of four, first removed", 4, 3, 0, {"S2", "S3", "S4"}, "S3"},
                      RemoveRow{"fourth of four, third removed", 4, 3, 2, {"S1", "S2", "S4"}, "S4"},
                      RemoveRow{"last selected removed", 4, 3, 3, {"S1", "S2", "S3"}, "S3"},
                      RemoveRow{"the only step", 1, 0, 0, {}, ""},
                      RemoveRow{"outside the list", 3, 0, 3, {}, ""},
                      RemoveRow{"below the list", 3, 0, -1, {}, ""}),
    rowName<RemoveRow>);

// Either reason is enough alone: a viewer on a draft, and an owner on an archived campaign.
TEST_F(SequenceTabTest, ViewersAndArchivedCampaignsRemoveNothing) {
  for (const auto &[role, status] : {std::pair{Role::viewer, CampaignStatus::draft},
                                     std::pair{Role::owner, CampaignStatus::archived}}) {
    host.reset();
    openWith(campaignOfSteps(3, status), role);
    showTab();
    tab->removeStep(1);
    EXPECT_EQ(subjects(), (QStringList{"S1", "S2", "S3"}));
    // The flow must not offer what the tab refuses: the node is not marked removable, and the
    // closing edge hides its add button.
    const QList<FlowNode *> nodes = tab->flow()->nodes();
    ASSERT_EQ(nodes.size(), 3);
    EXPECT_FALSE(nodes[1]->model().removable);
    EXPECT_FALSE(tab->flow()->closingEdge()->addButton()->isVisible());
  }
}

// --- Undo -----------------------------------------------------------------------------------

TEST_F(SequenceTabTest, UndoPutsTheStepBackAfterTheOneBeforeItWithTheWaitsItHad) {
  openWith(campaignOfSteps(3));
  showTab();
  // S2 becomes the first step here, and its wait drops from 1440 to 0.
  tab->removeStep(0);
  EXPECT_EQ(delays(), (QList<qint64>{0, 1440}));
  // Running the action by the toast's id stands in for a click on Undo.
  model->toasts()->runAction(toastSaying("Email 1 removed")->id);
  EXPECT_EQ(subjects(), (QStringList{"S1", "S2", "S3"}));
  EXPECT_EQ(delays(), (QList<qint64>{0, 1440, 1440})) << "the next step's wait comes back";
  // The step returns with its own id, not as a new one.
  EXPECT_EQ(store->sequence()->steps()[0].id, QStringLiteral("s1"));

  tab->removeStep(1);
  // The list has changed since the removal, so Undo has to find the place again: S1, which stood
  // before S2, is still there, and S2 goes right after it.
  tab->insertStep(2); // S1 S3 new
  model->toasts()->runAction(toastSaying("Email 2 removed")->id);
  EXPECT_EQ(subjects(), (QStringList{"S1", "S2", "S3", ""})) << "after the previous key";
}

TEST_F(SequenceTabTest, UndoFallsBackToTheNextStepThenToTheEnd) {
  openWith(campaignOfSteps(3));
  showTab();
  tab->removeStep(1); // S1 S3
  // The id is kept so that the older removal can be undone while the later one stands.
  const QUuid second = toastSaying("Email 2 removed")->id;
  tab->removeStep(0); // S3
  model->toasts()->runAction(second);
  // S1, the step before, is gone by now, so S2 is placed in front of S3, the one that followed it.
  EXPECT_EQ(subjects(), (QStringList{"S2", "S3"})) << "where the next step stands";

  host.reset();
  openWith(campaignOfSteps(3));
  showTab();
  tab->removeStep(1); // S1 S3
  const QUuid middle = toastSaying("Email 2 removed")->id;
  tab->insertStep(2); // S1 S3 new
  tab->removeStep(0); // S3 new
  tab->removeStep(0); // new
  model->toasts()->runAction(middle);
  EXPECT_EQ(subjects(), (QStringList{"", "S2"})) << "neither neighbour left: at the end";
}

TEST_F(SequenceTabTest, UndoPutsTheStepBackEvenAtTwentyStepsAndNotWithTheStoreGone) {
  openWith(campaignOfSteps(20));
  showTab();
  tab->removeStep(4);
  const auto toast = toastSaying("Email 5 removed");
  // Fills the place the removal freed, so the list is back at twenty when Undo runs. A plain
  // insert would be refused there; Undo goes on to 21.
  tab->insertStep(0);
  ASSERT_EQ(store->sequence()->steps().size(), 20);
  model->toasts()->runAction(toast->id);
  EXPECT_EQ(store->sequence()->steps().size(), 21);
  // The step inserted at the top moved S1 to S4 to indexes 1 to 4, so S5 comes back at index 5.
  EXPECT_EQ(subjects().value(5), QStringLiteral("S5")) << "after the step that stood before it";

  // With no store left there is nothing to restore into, and restoreStep() answers false.
  SequenceSteps::Removal removal;
  removal.step = DraftStep::blank();
  EXPECT_FALSE(SequenceTab::restoreStep(nullptr, removal));
}

TEST_F(SequenceTabTest, UndoAfterTheRemovalWasSavedBringsTheStepBackWithItsIds) {
  // The second step gets a second variant with its own id and its own thread setting. A new step
  // has one variant and stays in the thread, so a blank step put back in its place would show up
  // in the comparison below.
  Campaign campaign = campaignOfSteps(3);
  (*campaign.steps)[1].variants.append((*campaign.steps)[1].variants[0]);
  (*campaign.steps)[1].variants[1].id = QStringLiteral("s2-B");
  (*campaign.steps)[1].variants[1].label = QStringLiteral("B");
  (*campaign.steps)[1].sameThread = false;
  openWith(campaign);
  showTab();
  edit([](QList<DraftStep> &steps) { steps[1].shown = 1; });
  // A copy taken before the removal, to compare the restored step with as a whole.
  const DraftStep removed = store->sequence()->steps()[1];
  tab->removeStep(1);
  // Lets the removal reach the server first, so Undo has to bring back a step that the stored
  // sequence no longer has.
  after(900ms);
  ASSERT_TRUE(savedTimes(1));
  model->toasts()->runAction(toastSaying("Email 2 removed")->id);
  EXPECT_EQ(store->sequence()->steps()[1], removed)
      << "the same key, id, wait, thread setting, variants and variant shown";
  after(900ms);
  ASSERT_TRUE(savedTimes(2));
  // sentSteps() counts from zero: this is the second step in the second PUT.
  const QJsonObject sent = sentSteps(1).at(1).toObject();
  EXPECT_EQ(sent.value(QStringLiteral("id")), QJsonValue(QStringLiteral("s2")));
  EXPECT_EQ(sent.value(QStringLiteral("variants")).toArray().at(1).toObject().value("id"),
            QJsonValue(QStringLiteral("s2-B")));
}

TEST_F(SequenceTabTest, UndoGivesTheNextStepBackTheWaitItHadBeforeTheRemoval) {
  openWith(campaignOfSteps(3));
  showTab();
  tab->removeStep(0); // S2 now first, at once
  // 4320 minutes, three days, is neither the 0 that the removal gave S2 nor its earlier 1440, so
  // the check below can tell which wait won.
  edit([](QList<DraftStep> &steps) { steps[0].delayMinutes = 4320; });
  model->toasts()->runAction(toastSaying("Email 1 removed")->id);
  EXPECT_EQ(subjects(), (QStringList{"S1", "S2", "S3"}));
  EXPECT_EQ(delays(), (QList<qint64>{0, 1440, 1440})) << "a wait set since does not stay";
}

TEST_F(SequenceTabTest, UndoAfterLeavingTheTabSavesOnceNineTenthsOfASecondLater) {
  openWith(campaignOfSteps(3));
  showTab();
  tab->removeStep(2);
  after(900ms);
  ASSERT_TRUE(savedTimes(1));
  // Only the window and its tab go; the store lives on. The toast's action targets the store, so
  // Undo still works and still starts a save.
  host.reset(); // the user left the tab
  drainEvents();
  model->toasts()->runAction(toastSaying("Email 3 removed")->id);
  EXPECT_EQ(store->sequence()->saveState(), CampaignSequence::SaveState::dirty());
  // Measures the delay from the Undo: one millisecond short there is still just the first PUT, and
  // the next one sends the second.
  after(899ms);
  EXPECT_EQ(puts().size(), 1);
  after(1ms);
  ASSERT_TRUE(savedTimes(2));
  EXPECT_EQ(sentSteps(1).size(), 3);
}

// --- The save line --------------------------------------------------------------------------

TEST_F(SequenceTabTest, TheSaveLineFollowsTheStoreAndTryAgainSendsAtOnce) {
  openWith(campaignOfSteps(2));
  showTab();
  EXPECT_EQ(tab->saveWord()->text(), QStringLiteral("Saved"));
  EXPECT_FALSE(tab->tryAgainButton()->isVisible());
  EXPECT_FALSE(tab->failureBanner()->isVisible());
  // Takes the place of the stored answer that openWith() set up, so the next save fails.
  server.on("PUT", stepsPath())
      .json(422, QJsonObject{{"title", "Invalid sequence"}, {"status", 422}});
  tab->insertStep(2);
  EXPECT_EQ(tab->saveWord()->text(), QStringLiteral("Unsaved changes"));
  after(900ms);
  ASSERT_TRUE(savedTimes(1));
  EXPECT_EQ(tab->saveWord()->text(), QStringLiteral("Not saved"));
  EXPECT_TRUE(tab->tryAgainButton()->isVisible());
  EXPECT_TRUE(tab->failureBanner()->isVisible());
  EXPECT_TRUE(
      tab->failureBanner()->text().startsWith(QStringLiteral("Couldn\u2019t save the sequence. ")));
  EXPECT_TRUE(tab->failureBanner()->text().contains(QStringLiteral("Invalid sequence")));

  // Saves must succeed again before the click, because Try again sends right away.
  answerSaves();
  tab->tryAgainButton()->click();
  ASSERT_TRUE(savedTimes(2)) << "without waiting for the clock";
  EXPECT_EQ(tab->saveWord()->text(), QStringLiteral("Saved"));
  EXPECT_FALSE(tab->tryAgainButton()->isVisible());
}

// --- Keys -----------------------------------------------------------------------------------

struct KeyRow {
  const char *name;
  int from;
  Qt::Key key;
  // Must match exactly, as the test compares the key's modifiers row by row.
  Qt::KeyboardModifiers modifiers;
  // What stands in the way: "modal", "palette", "field", "inactive" or nothing.
  QString obstacle;
  // Equal to from in the rows where the key must do nothing.
  int to;
};

class ArrowKeys : public SequenceTabTable<KeyRow> {};

// Each row puts at most one obstacle in the way, presses a single key and looks at the selection.
// The key goes to the window itself, except in the "field" row, where it goes to the focused line
// edit.
TEST_P(ArrowKeys, MoveOnlyWhenNothingElseWantsThem) {
  const KeyRow &row = GetParam();
  openWith(campaignOfSteps(3));
  showTab();
  tab->pick(row.from);
  QWidget *target = host.get();
  // Declared outside the branches so that the second window is still open and active when the key
  // is sent.
  std::unique_ptr<QWidget> other;
  if (row.obstacle == "modal") {
    model->overlays()->present(QStringLiteral("Preview"), std::nullopt, 400,
                               [] { return new QWidget; });
  } else if (row.obstacle == "palette") {
    model->router()->setPaletteOpen(true);
  } else if (row.obstacle == "field") {
    auto *field = new QLineEdit(tab->editorPane());
    field->show();
    field->setFocus();
    drainEvents();
    target = field;
  } else if (row.obstacle == "inactive") {
    other = std::make_unique<QWidget>();
    other->resize(200, 200);
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
  }
  QTest::keyClick(target, row.key, row.modifiers);
  drainEvents();
  EXPECT_EQ(tab->selected(), row.to);
  // The "palette" row opened it; it is closed again before the teardown.
  model->router()->setPaletteOpen(false);
}

// The selection stops at both ends and does not wrap: down from 2 stays at 2, up from 0 stays at
// 0. An arrow with the keypad modifier counts as a plain one, while Shift, Control, Alt and Meta
// each leave the selection alone.
INSTANTIATE_TEST_SUITE_P(
    SequenceTab, ArrowKeys,
    ::testing::Values(KeyRow{"down", 0, Qt::Key_Down, Qt::NoModifier, "", 1},
                      KeyRow{"up", 2, Qt::Key_Up, Qt::NoModifier, "", 1},
                      KeyRow{"down at the end", 2, Qt::Key_Down, Qt::NoModifier, "", 2},
                      KeyRow{"up at the top", 0, Qt::Key_Up, Qt::NoModifier, "", 0},
                      KeyRow{"keypad down", 0, Qt::Key_Down, Qt::KeypadModifier, "", 1},
                      KeyRow{"keypad up", 1, Qt::Key_Up, Qt::KeypadModifier, "", 0},
                      KeyRow{"shift", 0, Qt::Key_Down, Qt::ShiftModifier, "", 0},
                      KeyRow{"control", 0, Qt::Key_Down, Qt::ControlModifier, "", 0},
                      KeyRow{"alt", 0, Qt::Key_Down, Qt::AltModifier, "", 0},
                      KeyRow{"meta", 0, Qt::Key_Down, Qt::MetaModifier, "", 0},
                      KeyRow{"modal", 0, Qt::Key_Down, Qt::NoModifier, "modal", 0},
                      KeyRow{"palette", 0, Qt::Key_Down, Qt::NoModifier, "palette", 0},
                      KeyRow{"field", 0, Qt::Key_Down, Qt::NoModifier, "field", 0},
                      KeyRow{"inactive window", 0, Qt::Key_Down, Qt::NoModifier, "inactive", 0}),
    rowName<KeyRow>);

TEST_F(SequenceTabTest, UpFromPastTheEndGoesToTheStepBeforeTheLast) {
  openWith(campaignOfSteps(4));
  showTab();
  tab->pick(3);
  // The store rebuilds shorter drafts: the selection now points past the end.
  edit([](QList<DraftStep> &steps) { steps.removeLast(); });
  // The stored selection stays at 3 although only indexes 0 to 2 are left; the tab shows the last
  // step, S3, in its place.
  EXPECT_EQ(tab->selected(), 3);
  EXPECT_EQ(current(), QStringLiteral("S3"));
  EXPECT_TRUE(tab->flow()->nodes().last()->model().on);
  // Up counts from the step shown, index 2, and lands on 1. Counting from the stored 3 would give
  // 2 and show S3 again.
  QTest::keyClick(host.get(), Qt::Key_Up);
  EXPECT_EQ(current(), QStringLiteral("S2"));
}

TEST_F(SequenceTabTest, KeysStopWhenTheTabHides) {
  openWith(campaignOfSteps(3));
  showTab();
  // The window stays open and gets the key, so it is the hidden tab that has to ignore it. Showing
  // the tab again brings the keys back.
  tab->hide();
  QTest::keyClick(host.get(), Qt::Key_Down);
  EXPECT_EQ(tab->selected(), 0);
  tab->show();
  QTest::keyClick(host.get(), Qt::Key_Down);
  EXPECT_EQ(tab->selected(), 1);
}

// --- What the tab loads ---------------------------------------------------------------------

PreviewResponse previewWithVariables() {
  PreviewResponse answer;
  QList<PreviewResponse::Variable> variables;
  // Covers the three values of the optional flag: standard, not standard and not stated.
  for (const auto &[name, standard] : {std::pair{"firstName", std::optional<bool>(true)},
                                       std::pair{"plan", std::optional<bool>(false)},
                                       std::pair{"region", std::optional<bool>()}}) {
    PreviewResponse::Variable variable;
    variable.name = QString::fromLatin1(name);
    variable.standard = standard;
    variables.append(variable);
  }
  answer.variables = variables;
  return answer;
}

TEST_F(SequenceTabTest, LoadsLeadOptionsAndCustomVariablesThroughTheStoresSession) {
  // Two workspaces are needed because the test switches from north to south while the tab's loads
  // are under way.
  WorkspaceSummary north = workspace(QStringLiteral("north"));
  WorkspaceSummary south = workspace(QStringLiteral("south"));
  seed(AppFixture::session({north, south}, north.slug));
  server.on("GET", "/api/v1/auth/me").stall();
  start();
  server.on("GET", "/api/v1/w/north/campaigns").json(200, QJsonObject{{"items", QJsonArray{}}});
  server.on("GET", "/api/v1/w/south/campaigns").json(200, QJsonObject{{"items", QJsonArray{}}});
  session = model->session();
  store = openStore(session, campaignOfSteps(2));
  // Both answers are held, so the loads are certain to be unfinished when the workspace changes.
  server.on("GET", path("/c1/leads")).json(200, leadPage({"l1", "l2"}).toJson()).hold();
  server.on("POST", path("/c1/preview")).json(200, previewWithVariables().toJson()).hold();
  showTab();
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 2; }));
  model->switchWorkspace(south);
  drainEvents();
  server.releaseAll();
  ASSERT_TRUE(waitUntil([this] { return tab->leadOptions().size() == 2; }));
  ASSERT_TRUE(waitUntil([this] { return !tab->customVariables().isEmpty(); }));
  // "firstName" is left out as a standard variable; "region", whose flag is not set, counts as
  // custom.
  EXPECT_EQ(tab->customVariables(), (QList<QString>{"plan", "region"}));
  const auto leads = requestsTo("GET", path("/c1/leads"));
  ASSERT_EQ(leads.size(), 1);
  EXPECT_EQ(leads[0].target, path("/c1/leads?limit=20"));
  // The loads belong to the session the store was opened with, so nothing may be asked of south.
  EXPECT_EQ(requestsTo("GET", "/api/v1/w/south/campaigns/c1/leads").size(), 0);
}

TEST_F(SequenceTabTest, AFailedLoadKeepsWhatWasThere) {
  openWith(campaignOfSteps(2));
  server.on("GET", path("/c1/leads")).json(500, QJsonObject{{"title", "Down"}});
  server.on("POST", path("/c1/preview")).json(500, QJsonObject{{"title", "Down"}});
  showTab();
  // Both requests must have arrived before the lists are checked; otherwise they would be empty
  // just because nothing had been asked yet.
  ASSERT_TRUE(waitUntil([this] {
    return requestsTo("GET", path("/c1/leads")).size() >= 1 &&
           requestsTo("POST", path("/c1/preview")).size() >= 1;
  }));
  drainEvents();
  EXPECT_TRUE(tab->leadOptions().isEmpty());
  EXPECT_TRUE(tab->customVariables().isEmpty());
  // A failure of these loads stays quiet: no toast is shown.
  EXPECT_TRUE(shownToasts().isEmpty());
}

} // namespace sequencetabtest
} // namespace vto::test
