/*
 * Exercises the General tab of the agent settings against a scripted server. Two states run
 * through it: the loaded record, which the switches show, and the form, which the fields edit
 * without sending anything. Typing changes only the form, while the mode switch, the follow-ups
 * switch, the default for campaigns and a click on a campaign each send a request of their own. A
 * test loads the agent first, then shows the view in a host widget, acts on it, and compares the
 * form, the widgets and the request bodies.
 */
#include "AgentSettingsFixture.h"

#include "campaigns/CampaignListStore.h"
#include "campaigns/CampaignsPageStore.h"

#include "inbox/agent/AgentCampaignColumn.h"
#include "inbox/agent/AgentCampaignsCard.h"
#include "inbox/agent/AgentIdentityRow.h"
#include "inbox/agent/AgentModeSwitch.h"
#include "inbox/agent/AgentReadinessTicks.h"
#include "inbox/agent/AgentSettingsView.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoControl.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "overlays/host/ModalBox.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/VtoMenuItem.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace vto::test {
namespace agentgeneraltabtest {

using Segment = AgentModeSwitch::Segment;

class AgentGeneralTabTest : public AgentSettingsFixture {
protected:
  // The host owns the view, and each test keeps its host as a local variable, so the view is gone
  // before the fixture is taken down. The two empty callbacks mean that whatever the view reports
  // through them is ignored here.
  AgentSettingsView *show(QWidget &host) {
    auto *view = new AgentSettingsView(
        &agent(), model.get(), AgentSettingsView::Tab::general, [] {}, [] {}, &host);
    host.resize(1200, 900);
    view->resize(1200, 900);
    host.show();
    settle();
    return view;
  }

  // Unpacks the select's items from their QVariant. This is a copy of the moment, so a test has to
  // call it again to see a changed check mark; a value of another type would give an empty list.
  static QList<VtoMenuItem> itemsOf(const VtoSelect *select) {
    return select->items().value<QList<VtoMenuItem>>();
  }

  // Replaces the field's whole text by typing, as a user who selected it all would.
  static void retype(VtoTextField *field, const QString &text) {
    field->editor()->setFocus();
    field->editor()->selectAll();
    // Typing an empty text would press no key at all, so the selection is deleted instead.
    if (text.isEmpty()) {
      QTest::keyClick(field->editor(), Qt::Key_Backspace);
    } else {
      QTest::keyClicks(field->editor(), text);
    }
  }

  // Pastes over the field's whole text.
  static void pasteOver(VtoTextField *field, const QString &text) {
    // Overwrites the system clipboard. Unlike retype, the text arrives as one change, so the form
    // never sees a part of it.
    QGuiApplication::clipboard()->setText(text);
    field->editor()->setFocus();
    field->editor()->selectAll();
    field->editor()->paste();
  }

  bool confirmShown() const { return model->overlays()->awaitsAnswer(); }
  // Only valid while a question is showing, as the modal is used unchecked.
  QString confirmTitle() const { return model->overlays()->modal()->title; }
  // Yes presses the modal's default button; no closes the overlay without choosing anything.
  void answerConfirm(bool yes) {
    if (yes) {
      model->overlays()->modal()->defaultButton()->click();
    } else {
      model->overlays()->close();
    }
  }

  // The record the service answers a one-field change with.
  void answerPatch(const SetterSettings &record) {
    // The scripted answer is the whole record, not just the changed field. It has to be registered
    // before the click that sends the request.
    server.on("PATCH", agentSettingsPath).json(200, record.toJson());
  }
};

// Reply identity, booking and follow-ups

TEST_F(AgentGeneralTabTest, TheIdentityGridReadsInTwoColumnsAndClearsAsTheFieldsAsk) {
  loadAgent(Role::member);
  QWidget host;
  AgentIdentityRow *row = show(host)->identityRow();
  // In reading order, left to right and then down: index 5, Website, belongs in row 2 and column
  // 1.
  const QStringList labels = {
      "Name for signature",   "Rep name", "Title", "Company", "Phone", "Website",
      "Signature extra line", "Tone"};
  ASSERT_EQ(row->identityCells().size(), labels.size());
  for (int i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(labels[i].toStdString());
    int at = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // The grid knows its items by index, so the cell is looked up first and its position read from
    // that.
    row->identityGrid()->getItemPosition(row->identityGrid()->indexOf(row->identityCells()[i]), &at,
                                         &column, &rowSpan, &columnSpan);
    EXPECT_EQ(at, i / 2);
    EXPECT_EQ(column, i % 2);
    EXPECT_EQ(row->identityCells()[i]->content()->accessibleName(), labels[i]);
  }
  EXPECT_EQ(row->identityField("Company")->text(), "North");
  EXPECT_EQ(row->identityField("Rep name")->text(), "Ada");
  EXPECT_EQ(row->bookingField()->text(), "https://example.com/book");

  QTest::mouseClick(row->identityField("Company")->clearButton(), Qt::LeftButton);
  QTest::mouseClick(row->identityField("Rep name")->clearButton(), Qt::LeftButton);
  QTest::mouseClick(row->bookingField()->clearButton(), Qt::LeftButton);
  // Clearing does not mean the same for each field: company and booking link become absent, while
  // the rep name becomes an empty text.
  EXPECT_EQ(agent().form()->signature.company, std::nullopt) << "absent, not the empty text";
  EXPECT_EQ(agent().form()->repName, "");
  EXPECT_EQ(agent().form()->bookingUrl, std::nullopt);
  retype(row->identityField("Title"), "CEO");
  EXPECT_EQ(agent().form()->signature.title, "CEO");
  EXPECT_TRUE(agent().dirty());
}

TEST_F(AgentGeneralTabTest, AToneTheClientDoesNotListShowsNothingUntilOneIsPicked) {
  SetterSettings record = agentRecord();
  // A tone that is none of the three choices, so the select has no label to show and no item to
  // check.
  record.tone = "pirate";
  loadAgent(Role::member, record);
  QWidget host;
  AgentIdentityRow *row = show(host)->identityRow();
  EXPECT_EQ(row->toneSelect()->value(), "");
  QList<VtoMenuItem> items = itemsOf(row->toneSelect());
  ASSERT_EQ(items.size(), 3);
  for (const VtoMenuItem &item : items) {
    EXPECT_FALSE(item.checked) << item.id.toStdString();
  }
  EXPECT_EQ(items[1].label, "Warm and approachable");
  // Runs the item's action directly instead of opening the menu. The form stores the id friendly,
  // while the select shows the label.
  items[1].action();
  settle();
  EXPECT_EQ(agent().form()->tone, "friendly");
  EXPECT_EQ(row->toneSelect()->value(), "Warm and approachable");
  EXPECT_TRUE(itemsOf(row->toneSelect())[1].checked);
}

// Each text replaces the whole field. The form starts at a wait of 240 and 4 per chat; a text
// that gives no number is ignored, and the field then shows the stored value again.
TEST_F(AgentGeneralTabTest, NumberFieldsClampWhatReadsIgnoreTheRestAndAlwaysShowTheForm) {
  struct Case {
    const char *name;
    // Chooses between the two number fields: per chat when true, the wait in minutes when false.
    bool perChat;
    QString pasted;
    qint64 stored;
  };
  // Signs, points and letters are dropped and the remaining digits joined, then the number is
  // clamped: 3.5 gives 35, 1e3 gives 13, and 2.5 per chat gives 25, which is cut to 4. The wait
  // runs from 1 to 43200. A digit form outside 0 to 9, such as the half in the second such row,
  // voids the whole text, so 240 stays and not 12. A number past 64 bits is ignored too, not
  // clamped.
  const Case cases[] = {
      {"a number", false, "12", 12},
      {"a point, wait", false, "3.5", 35},
      {"a point, per chat", true, "2.5", 4},
      {"a sign", false, "-3", 3},
      {"an exponent", false, "1e3", 13},
      {"letters after the number", false, "240abc", 240},
      {"zero", false, "0", 1},
      {"above the wait's top", false, "99999", 43200},
      {"above the per-chat top", true, "7", 4},
      {"one half", false, QString::fromUtf8("\u00bd"), 240},
      {"a number and a half", false, QString::fromUtf8("12\u00bd"), 240},
      {"an Arabic-Indic three", true, QString::fromUtf8("\u0663"), 4},
      {"a superscript two", true, QString::fromUtf8("\u00b2"), 4},
      {"letters only", false, "abc", 240},
      {"past 64 bits", false, QString(20, u'9'), 240},
      {"emptied", false, QString(), 240},
  };
  loadAgent(Role::member);
  QWidget host;
  AgentIdentityRow *row = show(host)->identityRow();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the form back to 240 and 4, so an ignored text is compared with the starting values and
    // not with the last case's result.
    agent().setForm(agentRecord());
    settle();
    VtoTextField *field = c.perChat ? row->perChatField() : row->intervalField();
    VtoField *cell = c.perChat ? row->perChatCell() : row->intervalCell();
    if (c.pasted.isEmpty()) {
      retype(field, QString());
    } else {
      pasteOver(field, c.pasted);
    }
    const SetterSettings &form = *agent().form();
    EXPECT_EQ(c.perChat ? form.followupMax : form.followupIntervalMinutes, c.stored);
    // The field has to show the stored number, even where it was clamped or the text was ignored.
    EXPECT_EQ(field->text(), QString::number(c.stored));
    // The line under the field keeps its hint for every input, including the ones out of range.
    EXPECT_EQ(cell->messageLine()->text(),
              c.perChat ? QStringLiteral("1 to 4")
                        : QStringLiteral("Each one is due this long after the last email."))
        << "never an error";
  }

  // A new number is typed over the selected old one, key by key.
  agent().setForm(agentRecord());
  settle();
  // The form passes through 9 on the way to 90. Rewriting the field after each key must not
  // disturb the cursor or the selection, or the second digit would land in the wrong place.
  retype(row->intervalField(), "90");
  EXPECT_EQ(agent().form()->followupIntervalMinutes, 90);
  EXPECT_EQ(row->intervalField()->text(), "90");
}

TEST_F(AgentGeneralTabTest, TheFollowUpsSwitchShowsTheRecordAndKeepsOtherUnsavedEdits) {
  SetterSettings off = agentRecord();
  // A maximum of 0 is what being switched off means in the record; there is no separate flag in
  // what is set here.
  off.followupMax = 0;
  loadAgent(Role::member, off);
  QWidget host;
  AgentIdentityRow *row = show(host)->identityRow();
  EXPECT_EQ(row->followUpsToggle()->label(), "Disabled");
  EXPECT_FALSE(row->followUpsToggle()->isOn());
  EXPECT_EQ(row->perChatField()->text(), "0");
  EXPECT_FALSE(row->perChatCell()->isEnabled());
  EXPECT_FALSE(row->intervalCell()->isEnabled());

  // An edit that is not saved, there to show below that the switch's answer does not wipe it from
  // the form.
  retype(row->identityField("Rep name"), "Bo");
  SetterSettings on = off;
  on.followupMax = 4;
  on.version = 4;
  // Held, so the switch can be looked at between the click and the answer.
  server.on("PATCH", agentSettingsPath).json(200, on.toJson()).hold();
  QTest::mouseClick(row->followUpsToggle(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_FALSE(row->followUpsToggle()->isOn()) << "the loaded record until the answer";
  EXPECT_FALSE(row->followUpsToggle()->isEnabled()) << "disabled while in flight";
  // Switching on sends 4 as the new maximum, not a mere yes.
  EXPECT_EQ(bodyOf(requestsTo("PATCH", agentSettingsPath).last())["followupMax"], 4);
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return row->followUpsToggle()->isOn(); }));
  EXPECT_EQ(row->followUpsToggle()->label(), "Enabled");
  EXPECT_TRUE(row->perChatCell()->isEnabled());
  EXPECT_EQ(row->perChatField()->text(), "4");
  EXPECT_EQ(agent().form()->repName, "Bo") << "other unsaved edits stay";
  // The switch is disabled while its request runs, and a click on it before it is free again would
  // be lost.
  ASSERT_TRUE(waitUntil([&] { return row->followUpsToggle()->isEnabled(); }));

  // Edits the very field the switch controls. The 2 is unsaved when the switch is turned off, and
  // the answer's 0 must replace it, while the rep name, which the switch does not touch, is kept.
  retype(row->perChatField(), "2");
  SetterSettings offAgain = on;
  offAgain.followupMax = 0;
  offAgain.version = 5;
  answerPatch(offAgain);
  QTest::mouseClick(row->followUpsToggle(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !row->followUpsToggle()->isOn(); }));
  EXPECT_EQ(agent().form()->followupMax, 0) << "the per-chat edit gives way to the switch";
  EXPECT_EQ(agent().form()->repName, "Bo");
}

TEST_F(AgentGeneralTabTest, AViewerSeesEverythingDisabledAndAFlipDisablesOnlyTheSwitch) {
  // The owner comes second on purpose of what follows: the rest of the test runs with that role
  // signed in and its record loaded.
  for (const Role &role : {Role::viewer, Role::owner}) {
    const bool viewer = role == Role::viewer;
    SCOPED_TRACE(viewer ? "viewer" : "owner");
    loadAgent(role);
    QWidget host;
    AgentSettingsView *view = show(host);
    AgentIdentityRow *row = view->identityRow();
    for (VtoField *cell : row->identityCells()) {
      EXPECT_EQ(cell->content()->isEnabled(), !viewer);
    }
    EXPECT_EQ(row->toneSelect()->isEnabled(), !viewer);
    EXPECT_EQ(row->bookingField()->isEnabled(), !viewer);
    EXPECT_EQ(row->followUpsToggle()->isEnabled(), !viewer);
    EXPECT_EQ(row->intervalField()->isEnabled(), !viewer);
    EXPECT_EQ(row->perChatField()->isEnabled(), !viewer);
    EXPECT_EQ(view->campaignsCard()->inactiveColumn()->rowsDisabled(), viewer);
  }

  SetterSettings autoOn = agentRecord(4);
  autoOn.autoSendEnabled = true;
  server.on("PATCH", agentSettingsPath).json(200, autoOn.toJson()).hold();
  QWidget host;
  AgentSettingsView *view = show(host);
  // Started as a task of the store so that the test can go on while the request is held.
  agent().run([this](CancelToken) -> QCoro::Task<> {
    auto flipping = agent().setAutoSend(true);
    co_await flipping;
  });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  settle();
  EXPECT_TRUE(agent().flipping());
  // A flip in flight blocks the other switch but not the number fields, which only change the
  // form.
  EXPECT_FALSE(view->identityRow()->followUpsToggle()->isEnabled());
  EXPECT_TRUE(view->identityRow()->intervalField()->isEnabled());
  EXPECT_TRUE(view->identityRow()->perChatField()->isEnabled());
  server.releaseAll();
  // Waits for the task to end while the view and its host still exist.
  ASSERT_TRUE(waitUntil([&] { return !agent().flipping(); }));
}

// The mode switch

TEST_F(AgentGeneralTabTest, SegmentsActOnlyWhereTheGatesLetThemAndDimTheBlockedOne) {
  struct Case {
    const char *name;
    Role role;
    bool hasKey;
    bool autoOn;
    bool draftActs;
    bool autoActs;
    double draftOpacity;
    double autoOpacity;
  };
  // The segment of the current mode never acts and is always drawn in full. Going to Draft takes
  // more than a viewer; going to Auto takes an admin or owner and a stored key. A segment that is
  // blocked for lack of these is drawn at 0.55, so a member in Auto sees both in full because
  // Draft is open to them and Auto is current.
  const Case cases[] = {
      {"viewer in Draft", Role::viewer, true, false, false, false, 1, 0.55},
      {"viewer in Auto", Role::viewer, true, true, false, false, 0.55, 1},
      {"member in Draft", Role::member, true, false, false, false, 1, 0.55},
      {"member in Auto", Role::member, true, true, true, false, 1, 1},
      {"admin without a key in Draft", Role::admin, false, false, false, false, 1, 0.55},
      {"admin with a key in Draft", Role::admin, true, false, false, true, 1, 1},
      {"owner with a key in Auto", Role::owner, true, true, true, false, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetterSettings record = agentRecord();
    record.hasOpenAiKey = c.hasKey;
    record.autoSendEnabled = c.autoOn;
    loadAgent(c.role, record);
    QWidget host;
    AgentModeSwitch *mode = show(host)->modeSwitch();
    EXPECT_EQ(mode->title()->text(), c.autoOn ? "Auto mode" : "Draft mode");
    EXPECT_EQ(mode->acts(Segment::draft), c.draftActs);
    EXPECT_EQ(mode->acts(Segment::autoMode), c.autoActs);
    EXPECT_DOUBLE_EQ(mode->opacity(Segment::draft), c.draftOpacity);
    EXPECT_DOUBLE_EQ(mode->opacity(Segment::autoMode), c.autoOpacity);
    // A blocked segment is still an enabled widget: it is dimmed and ignores the click instead.
    EXPECT_TRUE(mode->segment(Segment::draft)->isEnabled()) << "never drawn disabled";
    EXPECT_TRUE(mode->segment(Segment::autoMode)->isEnabled());
    EXPECT_GE(mode->control()->width(), 320);

    // Requests add up over the cases, so each case counts from where it started.
    const qsizetype before = count("PATCH", agentSettingsPath);
    SetterSettings draft = record;
    draft.autoSendEnabled = false;
    answerPatch(draft);
    // Clicks both segments in every case. Where Draft acts, the click on Auto follows without
    // waiting for the answer, and no question may come up from it.
    QTest::mouseClick(mode->segment(Segment::draft), Qt::LeftButton);
    QTest::mouseClick(mode->segment(Segment::autoMode), Qt::LeftButton);
    settle();
    EXPECT_EQ(confirmShown(), c.autoActs);
    if (c.autoActs) {
      answerConfirm(false);
      settle();
    }
    if (c.draftActs) {
      ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Draft mode on"); }));
      EXPECT_EQ(bodyOf(requestsTo("PATCH", agentSettingsPath).last())["autoSendEnabled"], false);
      EXPECT_EQ(count("PATCH", agentSettingsPath), before + 1) << "no question first";
    } else {
      // Covers the blocked segments as well as the question that was answered with no.
      EXPECT_EQ(count("PATCH", agentSettingsPath), before) << "a cancelled question sends nothing";
    }
  }
}

TEST_F(AgentGeneralTabTest, TheQuestionBeforeAutoSaysHowFarTheTrainingIs) {
  struct Case {
    qint64 reviewed;
    qint64 matched;
    QString title;
  };
  // Too few reviews are named first: 7 of 20. With 20 reviewed, 15 matched still brings a warning
  // with the count, while 18 is enough for the plain question.
  const Case cases[] = {
      {7, 5, QString::fromUtf8("You\u2019ve reviewed 7 of 20. Switch anyway?")},
      {20, 15, "15 of your last 20 sent without real changes. Switch anyway?"},
      {20, 18, "Switch to Auto mode?"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    const SetterTraining training = agentTraining(c.reviewed, c.matched);
    EXPECT_EQ(AgentSettingsView::autoQuestionTitle(&training), c.title);
  }
  // Without any training to go by, the plain question is asked.
  EXPECT_EQ(AgentSettingsView::autoQuestionTitle(nullptr), "Switch to Auto mode?");

  loadAgent(Role::owner);
  QWidget host;
  AgentSettingsView *view = show(host);
  SetterSettings autoOn = agentRecord(4);
  autoOn.autoSendEnabled = true;
  answerPatch(autoOn);
  // The question must be built from the loaded training, which gives the 7 of 20 expected below.
  QTest::mouseClick(view->modeSwitch()->segment(Segment::autoMode), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), QString::fromUtf8("You\u2019ve reviewed 7 of 20. Switch anyway?"));
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Auto mode on"); }));
  EXPECT_EQ(bodyOf(requestsTo("PATCH", agentSettingsPath).last())["autoSendEnabled"], true);
  // The toast and the switch are waited for separately, so the test does not depend on which
  // changes first.
  ASSERT_TRUE(waitUntil([&] { return view->modeSwitch()->autoOn(); }));
  EXPECT_EQ(view->modeSwitch()->title()->text(), "Auto mode");
}

TEST_F(AgentGeneralTabTest, ReadinessTicksFollowTheWindowAndTheMatchedCount) {
  struct Case {
    qint64 window;
    qint64 matched;
    int ticks;
    int brand;
  };
  // There is one tick for each place in the window, and the coloured ones are the matched count,
  // limited to the ticks: 25 matched of 20 colours 20. An empty window has no ticks, even with 3
  // matched.
  const Case cases[] = {{0, 3, 0, 0}, {20, 5, 20, 5}, {20, 20, 20, 20}, {20, 25, 20, 20}};
  loadAgent(Role::member);
  QWidget host;
  AgentSettingsView *view = show(host);
  for (const Case &c : cases) {
    // Packs both numbers into one for the trace: a window of 20 with 5 matched prints 2005.
    SCOPED_TRACE(c.window * 100 + c.matched);
    SetterTraining training = agentTraining(c.window, c.matched);
    // The window is set apart from the reviewed count, as it is the one the ticks are drawn from.
    training.window = c.window;
    // Changes the store's training directly, so the ticks must follow it without a request or a
    // new view.
    agent().training().set(training);
    settle();
    EXPECT_EQ(view->readinessTicks()->tickCount(), c.ticks);
    EXPECT_EQ(view->readinessTicks()->brandCount(), c.brand);
  }
}

// Campaigns

TEST_F(AgentGeneralTabTest, ColumnsFollowTheDefaultAndLeaveArchivedCampaignsOut) {
  struct Case {
    const char *defaultMode;
    QString label;
    QStringList active;
    QStringList inactive;
  };
  // Launch is inactive in every row, whatever the default, while Spring follows the default. Only
  // the exact text off makes the default inactive; an unknown one such as someday counts as
  // active. The archived campaign must appear in neither column, nor in the counts.
  const Case cases[] = {
      {"off", "Inactive by default", {}, {"Launch", "Spring"}},
      {"auto", "Active by default", {"Spring"}, {"Launch"}},
      {"someday", "Active by default", {"Spring"}, {"Launch"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.defaultMode);
    SetterSettings record = agentRecord();
    record.defaultMode = c.defaultMode;
    signedIn(Role::member);
    serveAgent(record);
    CampaignSummary old = agentCampaign("c3", "Old");
    old.status = CampaignStatus::archived;
    // Registered after serveAgent and before the load, so the load reads this list with the
    // archived campaign in it.
    server.on("GET", agentCampaignsPath)
        .json(200,
              agentCampaigns({agentCampaign("c1", "Launch"), agentCampaign("c2", "Spring"), old})
                  .toJson());
    finish(agent().load());
    QWidget host;
    AgentCampaignsCard *card = show(host)->campaignsCard();
    EXPECT_EQ(card->newCampaignsSelect()->value(), c.label);
    const QList<VtoMenuItem> items = itemsOf(card->newCampaignsSelect());
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].checked, QString(c.defaultMode) == "off");
    EXPECT_EQ(items[0].checked, QString(c.defaultMode) != "off");
    const auto names = [](const AgentCampaignColumn *column) {
      QStringList out;
      for (const AgentCampaignColumn::Row &row : column->rows()) {
        out << row.name;
      }
      return out;
    };
    EXPECT_EQ(names(card->activeColumn()), c.active);
    EXPECT_EQ(names(card->inactiveColumn()), c.inactive);
    EXPECT_EQ(card->activeColumn()->countText()->text(), QString::number(c.active.size()));
    EXPECT_EQ(card->inactiveColumn()->countText()->text(), QString::number(c.inactive.size()));
  }
}

TEST_F(AgentGeneralTabTest, AClickMovesACampaignAtOnceAndAFailureMovesItBack) {
  loadAgent(Role::member);
  QWidget host;
  AgentCampaignsCard *card = show(host)->campaignsCard();
  AgentCampaignColumn *active = card->activeColumn();
  AgentCampaignColumn *inactive = card->inactiveColumn();
  ASSERT_EQ(active->rows().size(), 1);
  EXPECT_EQ(active->rows()[0].name, "Spring");
  EXPECT_EQ(active->rowTooltip(), "Make inactive");
  EXPECT_EQ(active->rows()[0].status, CampaignStatus::running.label());

  // The failing answer is held, which gives the test time to see the campaign in its new column
  // before the move is undone.
  server.on("PUT", agentModePath("c2")).reply(500).hold();
  // Should the modes be read again, they name only c1, so c2 goes back to following the default.
  server.on("GET", agentModesPath)
      .json(200, agentModes({SetterCampaignMode{"c1", QStringLiteral("off")}}).toJson());
  // The rows are areas within one widget and not widgets of their own, so the click is aimed at
  // the middle of the first row.
  QTest::mouseClick(active->rowsArea(), Qt::LeftButton, {}, active->rowRect(0).center().toPoint());
  EXPECT_TRUE(active->rows().isEmpty()) << "moved at once";
  ASSERT_EQ(inactive->rows().size(), 2);
  // Spring comes after Launch in the column it moves to.
  EXPECT_EQ(inactive->rows()[1].name, "Spring");
  EXPECT_EQ(inactive->rowTooltip(), "Make active");
  EXPECT_TRUE(active->emptyText()->isVisible());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return active->rows().size() == 1; }));
  EXPECT_EQ(active->rows()[0].name, "Spring") << "back after the failure";
  EXPECT_EQ(inactive->rows().size(), 1);
}

TEST_F(AgentGeneralTabTest, NoCampaignsShowBothEmptyTextsAndALongNameKeepsToOneLine) {
  signedIn(Role::viewer);
  serveAgent();
  server.on("GET", agentCampaignsPath).json(200, agentCampaigns({}).toJson());
  finish(agent().load());
  QWidget host;
  AgentCampaignsCard *card = show(host)->campaignsCard();
  for (AgentCampaignColumn *column : {card->activeColumn(), card->inactiveColumn()}) {
    EXPECT_EQ(column->countText()->text(), "0");
    EXPECT_TRUE(column->emptyText()->isVisible());
    // Without rows the area takes no height, so the empty text is not pushed down by a blank
    // space.
    EXPECT_EQ(column->rowsArea()->height(), 0);
  }
  EXPECT_EQ(card->activeColumn()->emptyText()->text(),
            "No active campaigns. Click one in Inactive to switch the AI on for it.");
  EXPECT_EQ(card->inactiveColumn()->emptyText()->text(), "Every campaign is active.");

  // The select has no role gate: a viewer's pick is sent, and the service decides.
  server.on("PATCH", agentSettingsPath).reply(403);
  itemsOf(card->newCampaignsSelect())[1].action();
  ASSERT_TRUE(waitUntil([&] { return count("PATCH", agentSettingsPath) == 1; }));
  // The pick reached the server in full although the role is viewer; the refusal is the server's
  // part.
  EXPECT_EQ(bodyOf(requestsTo("PATCH", agentSettingsPath).last())["defaultMode"], "off");

  // Far wider than a column at this window size, so the name has to be shortened.
  const QString longName = QString(300, QLatin1Char('w'));
  // The columns list the campaigns page's own list, whoever changed it.
  CampaignsPageStore::of(*model->session())
      ->list()
      ->list()
      .set(agentCampaigns({agentCampaign("c1", "S"), agentCampaign("c2", longName)}));
  settle();
  AgentCampaignColumn *column = card->activeColumn();
  // The default is still active after the refused change, so the second campaign is listed here;
  // the first is in the other column.
  ASSERT_EQ(column->rows().size(), 1);
  EXPECT_NE(column->shownName(0), longName);
  // Ends in the single ellipsis character, not in three dots.
  EXPECT_TRUE(column->shownName(0).endsWith(QChar(0x2026)));
  EXPECT_DOUBLE_EQ(column->rowRect(0).height(), column->rowHeight()) << "one line";
  // The badge must lie within the row and keep some width, so the name is what gives way.
  EXPECT_LE(column->badgeRect(0).right(), column->rowRect(0).right());
  EXPECT_GT(column->badgeRect(0).width(), 0) << "the badge keeps its place";
}

} // namespace agentgeneraltabtest
} // namespace vto::test
