/*
 * Drives the agent settings page with clicks, key strokes and signals against a scripted server,
 * and checks both what the page shows and which requests go out. A test either starts from records
 * that loadAgent() has put in place, or calls signedIn() and serveAgent() when the loading itself
 * is under test, then places the view in a bare host widget with show(). Server handlers have to
 * be registered before the action that sends the request; a held reply keeps the page in its
 * in-between state until releaseAll(). The store behind agent() is shared by view and test, so a
 * test can change a record there and watch the page follow. The texts built by static functions
 * are checked from tables of cases, without a page.
 */
#include "AgentSettingsFixture.h"

#include "inbox/InboxPage.h"
#include "inbox/agent/AgentLearned.h"
#include "inbox/agent/AgentSettingsView.h"
#include "inbox/agent/LessonList.h"
#include "inbox/agent/LessonRow.h"
#include "inbox/agent/VtoToggleSwitchRow.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoTextArea.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/ThemeEnvironment.h"
#include "tables/table/TableCell.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>

namespace vto::test {
namespace agentsettingsviewtest {

using Tab = AgentSettingsView::Tab;

// The view's callbacks capture this object to bump the two counters, so a view must not outlive
// the test. That holds because each host is a local of the test body and deletes its view as its
// child.
class AgentSettingsViewTest : public AgentSettingsFixture {
protected:
  // The page on screen, as the inbox page hosts it.
  AgentSettingsView *show(QWidget &host, Tab tab = Tab::general) {
    auto *view = new AgentSettingsView(
        &agent(), model.get(), tab, [this] { ++reviewed; }, [this] { ++history; }, &host);
    // The host gets no layout, so the view would not follow its size; both are set to the same
    // fixed size. Tests that compare positions between two hosts, or expect the page to be taller
    // than its window, rely on these numbers.
    host.resize(1100, 760);
    view->resize(1100, 760);
    host.show();
    settle();
    return view;
  }

  // Goes straight to the view's setter and leaves out the tab bar. Tests about the tab bar itself
  // set its selection and emit selectionChanged instead.
  void pickTab(AgentSettingsView *view, Tab tab) {
    view->setTab(tab);
    settle();
  }

  // Pictures of what the page shows, light and dark, next to the test program.
  static void snap(QWidget &host, const QString &name) {
    const QDir out(QCoreApplication::applicationDirPath());
    // One call writes two files: "agent-settings-error" becomes agent-settings-error-light.png and
    // agent-settings-error-dark.png. Nothing compares the pictures; they are there to be looked
    // at.
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      settle();
      host.grab().save(out.filePath(name + (scheme == ColorScheme::dark ? "-dark" : "-light") +
                                    QStringLiteral(".png")));
    }
    // The theme environment is one shared object, so without this reset the rest of the test, and
    // later tests in the same process, would run in dark.
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    settle();
  }

  // Sends real key events to the editor, so the text passes through the same input handling as a
  // user's typing. Tests of pasted or preset text call setText() instead.
  static void typeInto(QWidget *editor, const QString &text) {
    editor->setFocus();
    QTest::keyClicks(editor, text);
  }

  // Counters and not flags, so a callback that runs twice for one click fails the test.
  int reviewed = 0;
  int history = 0;
};

// Learned first, then General by its tab, is laid out as General opened first: at the page's
// width, every card whole, and the page scrolls to its end.
TEST_F(AgentSettingsViewTest, GeneralAfterAnotherTabIsLaidOutAsGeneralOpenedFirst) {
  loadAgent(Role::member);
  QWidget firstHost;
  AgentSettingsView *first = show(firstHost, Tab::general);
  QWidget laterHost;
  AgentSettingsView *later = show(laterHost, Tab::learned);
  // The signal is emitted by hand, since the selection is set from code here and not by a click.
  // The assertion on tab() below makes sure the page really switched before any geometry is
  // compared.
  later->tabBar()->setSelection(QStringLiteral("general"));
  emit later->tabBar()->selectionChanged(QStringLiteral("general"));
  settle();
  ASSERT_EQ(later->tab(), Tab::general);
  // Positions are mapped into the view's coordinates, so parts nested at different depths, and in
  // two different windows, can be compared directly.
  const auto placeOf = [](AgentSettingsView *view, QWidget *part) {
    return QRect(part->mapTo(view, QPoint(0, 0)), part->size());
  };
  const auto parts = [](AgentSettingsView *view) {
    // Both views must yield their parts in the same order, because they are compared by index. A
    // failing trace of 0 means the tab's content, 4 the save bar.
    return QList<QWidget *>{view->tabContent(Tab::general), view->modeCard(), view->identityRow(),
                            view->campaignsCard(), view->saveBar()};
  };
  for (qsizetype i = 0; i < parts(first).size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(placeOf(later, parts(later)[i]), placeOf(first, parts(first)[i]));
  }
  const auto scrollOf = [](AgentSettingsView *view) {
    // Looks at direct children only, so a scroll area deeper inside a tab can't be taken for the
    // page's own.
    return view->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
  };
  ASSERT_TRUE(scrollOf(first) && scrollOf(later));
  // Guards the comparison that follows: if the page fitted its window, both maximums would be 0
  // and would agree without proving anything.
  EXPECT_GT(scrollOf(first)->verticalScrollBar()->maximum(), 0) << "taller than the window";
  EXPECT_EQ(scrollOf(later)->verticalScrollBar()->maximum(),
            scrollOf(first)->verticalScrollBar()->maximum());
  EXPECT_EQ(scrollOf(later)->widget()->height(), scrollOf(first)->widget()->height());
}

TEST_F(AgentSettingsViewTest, ReadinessSentencesForWindowTwentyAndTargetEighteen) {
  struct Case {
    qint64 reviewed;
    qint64 matched;
    const char *text;
  };
  // Below 20 reviewed drafts the text counts down, even when all matched: 7 reviewed leaves 20 - 7
  // = 13. From 20 on, the matched count alone decides: 15 is short of 18, while 19 of 25 is ready
  // although its share, 76%, is below 18 of 20. The target is thus a count, not a ratio. Large
  // numbers are written without grouping.
  const Case cases[] = {
      {0, 0, "Review 20 drafts to see how close your AI is to your standard."},
      {7, 5, "5 of your last 7 sent without real changes. 13 more to review."},
      {7, 7, "7 of your last 7 sent without real changes. 13 more to review."},
      {20, 18,
       "18 of your last 20 sent without real changes. Your AI is ready for Auto mode when you "
       "are."},
      {20, 15, "15 of your last 20 sent without real changes. Ready at 18."},
      {25, 19,
       "19 of your last 25 sent without real changes. Your AI is ready for Auto mode when you "
       "are."},
      {1200, 1100,
       "1100 of your last 1200 sent without real changes. Your AI is ready for Auto "
       "mode when you are."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AgentSettingsView::progressText(agentTraining(c.reviewed, c.matched)),
              QString::fromUtf8(c.text));
  }
}

TEST_F(AgentSettingsViewTest, SwitchLinesSayWhoAndHowFarTheTrainingWas) {
  struct Case {
    bool toAuto;
    std::optional<QString> by;
    QString at;
    qint64 reviewed;
    qint64 matched;
    QString text;
  };
  // Built with the application's own formatter, so the expected text holds whatever form that
  // formatter gives a day.
  const QString day = Format::day(QStringLiteral("2026-03-04T10:00:00Z"));
  // The total is the larger of the window and the reviewed count: 6 reviewed gives "of 20", 25
  // reviewed gives "of 25". A missing name drops the "by" part, and a time that can't be read
  // shows as a dash while the rest of the sentence stays.
  const Case cases[] = {
      {false, std::nullopt, "2026-03-04T10:00:00Z", 6, 6,
       "Switched to Draft mode on " + day + ", at 6 of 20."},
      {true, QStringLiteral("Ada"), "2026-03-04T10:00:00Z", 20, 17,
       "Switched to Auto mode by Ada on " + day + ", at 17 of 20."},
      {true, std::nullopt, "not a date", 25, 19, "Switched to Auto mode on -, at 19 of 25."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    SetterTraining::Flip flip;
    flip.toAuto = c.toAuto;
    flip.by = c.by;
    flip.at = c.at;
    flip.reviewed = c.reviewed;
    flip.matched = c.matched;
    EXPECT_EQ(AgentSettingsView::switchText(flip, 20), c.text);
  }
}

TEST_F(AgentSettingsViewTest, ARecordWithoutAFormShowsThePlaceholder) {
  signedIn();
  agent().setLoaded(true);
  // The store is marked as loaded and holds the settings, but there is no form to edit yet. The
  // page state goes by the form, so it stays on the placeholder until setForm(), and then changes
  // at once, without waiting for events.
  agent().settings().set(agentRecord());
  QWidget host;
  AgentSettingsView *view = show(host);
  EXPECT_EQ(view->pageState(), "loading");
  snap(host, "agent-settings-loading");
  agent().setForm(agentRecord());
  EXPECT_EQ(view->pageState(), "page");
}

TEST_F(AgentSettingsViewTest, AFailedFirstLoadShowsTheErrorAndRetryReloadsEveryRecord) {
  signedIn();
  serveAgent();
  // Registered after serveAgent() so that it takes the place of the good answer for this one path;
  // the other records still load.
  server.on("GET", agentSettingsPath).reply(500);
  QWidget host;
  AgentSettingsView *view = show(host);
  ASSERT_TRUE(waitUntil([&] { return view->pageState() == "error"; }));
  snap(host, "agent-settings-error");
  // A failed load still counts as finished. Recovery therefore comes from the retry signal below
  // and not from the store looking unloaded.
  EXPECT_TRUE(agent().loaded());
  const QList<QByteArray> paths = {agentSettingsPath, agentTrainingPath, agentLessonsPath,
                                   agentModesPath, agentCampaignsPath};
  QList<qsizetype> before;
  for (const QByteArray &path : paths) {
    // The counts are taken before the retry, so the check below measures only what the retry adds.
    before << count("GET", path);
  }
  // Only the settings are held, hence the single held request below. The hold keeps the
  // placeholder up long enough to be observed; an immediate answer could replace it before the
  // check.
  server.on("GET", agentSettingsPath).json(200, agentRecord().toJson()).hold();
  emit view->errorState()->retry();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(view->pageState(), "loading") << "the placeholder until the answer";
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return view->pageState() == "page"; }));
  for (qsizetype i = 0; i < paths.size(); ++i) {
    // One more request for each path, including the four whose first answer was good: retry
    // reloads the whole set, not just the record that failed.
    EXPECT_EQ(count("GET", paths[i]), before[i] + 1) << paths[i].constData();
  }
}

TEST_F(AgentSettingsViewTest, LeavingDuringTheFirstLoadLoadsAgainNextTime) {
  signedIn();
  serveAgent(agentRecord(), true);
  {
    QWidget host;
    AgentSettingsView *view = show(host);
    // All five records have to be in flight before the view is hidden, otherwise this would not be
    // a load interrupted halfway.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 5; }));
    view->hide();
    EXPECT_FALSE(agent().loaded());
  }
  // The first view is already gone here, destroyed with its host at the end of the block. The late
  // answers arrive with no page to show them, and the next visit must still load afresh.
  server.releaseAll();
  serveAgent();
  QWidget host;
  AgentSettingsView *view = show(host);
  // The page shows with the settings' answer; the load ends with the last of its records, and
  // only then is it held for a later visit.
  ASSERT_TRUE(waitUntil([&] { return view->pageState() == "page" && !view->firstLoadRunning(); }));
  // One request from the interrupted visit and one from this visit.
  EXPECT_EQ(count("GET", agentSettingsPath), 2);
  view->hide();
  view->show();
  settle();
  EXPECT_EQ(count("GET", agentSettingsPath), 2) << "a later visit shows what is held";
}

TEST_F(AgentSettingsViewTest, TheKeyBannerOnEveryTabAndTheSaveBarByRoleAndTab) {
  struct Case {
    const char *name;
    Role role;
    bool hasKey;
    bool saveBar; // on every tab but Learned
    bool locked;
    bool autoLocked;
  };
  // Two rights are told apart. A viewer is locked out of editing altogether; a member can edit but
  // can't turn on Auto mode. Auto mode needs both an admin or owner role and a key, so an admin
  // without a key is autoLocked but not locked.
  const Case cases[] = {
      {"viewer", Role::viewer, true, false, true, true},
      {"member", Role::member, true, true, false, true},
      {"admin with a key", Role::admin, true, true, false, false},
      {"admin without a key", Role::admin, false, true, false, true},
      {"owner with a key", Role::owner, true, true, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetterSettings record = agentRecord();
    record.hasOpenAiKey = c.hasKey;
    // Switched on for every role, so the check on modeState() shows that a locked Auto mode still
    // reports the stored value and is not shown as off.
    record.autoSendEnabled = true;
    loadAgent(c.role, record);
    QWidget host;
    AgentSettingsView *view = show(host);
    for (const Tab tab : {Tab::general, Tab::knowledge, Tab::instructions, Tab::learned}) {
      SCOPED_TRACE(int(tab));
      pickTab(view, tab);
      EXPECT_EQ(view->keyBanner()->isVisible(), !c.hasKey);
      // Learned has no save bar for any role: adding, editing and switching a lesson each send
      // their own request, as the tests further down show, and don't go through the form.
      EXPECT_EQ(view->saveBar()->isVisible(), c.saveBar && tab != Tab::learned);
      EXPECT_TRUE(view->tabContent(tab)->isVisible());
    }
    EXPECT_EQ(view->locked(), c.locked);
    EXPECT_EQ(view->modeState().locked, c.locked);
    EXPECT_EQ(view->modeState().autoLocked, c.autoLocked);
    EXPECT_TRUE(view->modeState().autoSendEnabled);
    EXPECT_EQ(view->knowledgeArea()->isEnabled(), !c.locked);
    EXPECT_EQ(view->instructionsArea()->isEnabled(), !c.locked);
  }
}

// The save bar follows the tab on screen: right under its content, never under the longest tab
// with the gap in between.
TEST_F(AgentSettingsViewTest, TheSaveBarSitsUnderTheTabOnScreen) {
  loadAgent(Role::owner, agentRecord());
  QWidget host;
  AgentSettingsView *view = show(host);
  // Knowledge comes first and again last, so its position is also checked after the other tabs
  // have been on screen and could have left their height behind.
  for (const Tab tab : {Tab::knowledge, Tab::general, Tab::instructions, Tab::knowledge}) {
    SCOPED_TRACE(int(tab));
    pickTab(view, tab);
    QWidget *content = view->tabContent(tab);
    // The lower edge of the tab's content in the view's coordinates, to be set against the top of
    // the save bar in the same coordinates.
    const int contentBottom = content->mapTo(view, QPoint(0, content->height())).y();
    const int barTop = view->saveBar()->mapTo(view, QPoint()).y();
    EXPECT_GE(barTop, contentBottom);
    // Allows a gap of up to 32 pixels. The next check keeps the content from being stretched to
    // fill a taller page, which would satisfy the gap while leaving empty space inside the tab;
    // the 1 leaves room for rounding.
    EXPECT_LE(barTop - contentBottom, 32);
    EXPECT_LE(content->height(), content->sizeHint().height() + 1);
  }
}

TEST_F(AgentSettingsViewTest, ReadinessShowsOnceTrainingIsHeldAndReviewDraftsLeads) {
  signedIn();
  serveAgent();
  // Only the training fails. The page still appears, because it needs just the settings, and the
  // readiness part stays hidden instead of showing counts nobody has.
  server.on("GET", agentTrainingPath).reply(500);
  QWidget host;
  AgentSettingsView *view = show(host);
  ASSERT_TRUE(waitUntil([&] { return view->pageState() == "page"; }));
  EXPECT_FALSE(view->readiness()->isVisible());
  SetterTraining training = agentTraining(20, 18);
  // The time is deliberately unreadable, so the expected line has a plain dash in place of a
  // formatted day.
  training.lastFlip = SetterTraining::Flip{true, QStringLiteral("Ada"), "x", 20, 17};
  agent().training().set(training);
  settle();
  EXPECT_TRUE(view->readiness()->isVisible());
  EXPECT_EQ(view->progressLine()->text(), AgentSettingsView::progressText(training));
  EXPECT_EQ(view->switchLine()->text(), "Switched to Auto mode by Ada on -, at 17 of 20.");
  QTest::mouseClick(view->reviewButton(), Qt::LeftButton);
  // The button only runs the callback given to the view; moving to the drafts is left to whoever
  // hosts the page.
  EXPECT_EQ(reviewed, 1);
}

TEST_F(AgentSettingsViewTest, TheKnowledgeCounterCountsWhatTheUserSees) {
  SetterSettings record = agentRecord();
  record.knowledgeBase = "";
  loadAgent(Role::member, record);
  QWidget host;
  AgentSettingsView *view = show(host, Tab::knowledge);
  const QString note = " characters. Empty means no company claims at all.";
  EXPECT_EQ(view->knowledgeField()->messageLine()->text(), "0" + note);
  typeInto(view->knowledgeArea()->editor(), "abc");
  EXPECT_EQ(view->knowledgeField()->messageLine()->text(), "3" + note);
  // Typing reaches the form in the store at once, before any save. That is what makes dirty() true
  // and lets the edit survive a change of tab.
  EXPECT_EQ(agent().form()->knowledgeBase, "abc");
  EXPECT_TRUE(agent().dirty());
  // The string is six UTF-16 code units: a letter with a combining accent takes two, the emoji two
  // and its skin tone two. Counting code units would say 6 where a reader sees 2.
  EXPECT_EQ(AgentSettingsView::knowledgeNote(QStringLiteral("e\u0301\U0001F44D\U0001F3FD")),
            "2" + note)
      << "an accent and a toned emoji are one character each";
}

TEST_F(AgentSettingsViewTest, DiscardRestoresEveryTabAndTwoQuickSavesSendOne) {
  loadAgent(Role::member);
  QWidget host;
  AgentSettingsView *view = show(host, Tab::knowledge);
  EXPECT_FALSE(view->saveButton()->isEnabled());
  EXPECT_FALSE(view->discardButton()->isEnabled());
  // Edits on two tabs go into the same form, so one discard, pressed on the second tab, has to
  // restore the text of the first as well.
  typeInto(view->knowledgeArea()->editor(), " More.");
  pickTab(view, Tab::instructions);
  typeInto(view->instructionsArea()->editor(), " Always.");
  EXPECT_TRUE(view->saveButton()->isEnabled());
  EXPECT_TRUE(view->discardButton()->isEnabled());
  QTest::mouseClick(view->discardButton(), Qt::LeftButton);
  EXPECT_EQ(agent().form(), agentRecord());
  EXPECT_EQ(view->instructionsArea()->text(), agentRecord().instructions);
  EXPECT_EQ(view->knowledgeArea()->text(), agentRecord().knowledgeBase);
  EXPECT_FALSE(view->saveButton()->isEnabled());
  EXPECT_FALSE(view->discardButton()->isEnabled());

  typeInto(view->instructionsArea()->editor(), "!");
  // The answer repeats the edited form with a new version number, as a successful save would. With
  // the saved record equal to the form again, the save button ends up disabled.
  SetterSettings saved = *agent().form();
  saved.version = 4;
  server.on("PATCH", agentSettingsPath).json(200, saved.toJson()).hold();
  QTest::mouseClick(view->saveButton(), Qt::LeftButton);
  // The second click has to land while the first save is still open, which the held reply ensures.
  // It must be ignored, so exactly one PATCH is counted at the end.
  QTest::mouseClick(view->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(view->saveButton()->isLoading());
  EXPECT_FALSE(view->discardButton()->isEnabled());
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !agent().saving(); }));
  EXPECT_EQ(count("PATCH", agentSettingsPath), 1);
  EXPECT_FALSE(view->saveButton()->isEnabled());
}

// What the agent learned

TEST_F(AgentSettingsViewTest, LessonCaptions) {
  struct Case {
    QString source;
    std::optional<QString> fromName;
    qint64 times;
    QString caption;
  };
  // Only "typed" gets its own wording; "review" and "edit" both read as a review, with the name
  // added when there is one. The count appears from 2 upwards, so 0 and 1 leave it out.
  const Case cases[] = {
      {"typed", std::nullopt, 1, "You typed this"},
      {"typed", std::nullopt, 2, "You typed this, seen 2 times"},
      {"review", QStringLiteral("Ann"), 3, "From your review of Ann, seen 3 times"},
      {"review", std::nullopt, 1, "From your review"},
      {"edit", std::nullopt, 0, "From your review"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    SetterLesson lesson = agentLesson("l1", "x");
    lesson.source = c.source;
    lesson.fromName = c.fromName;
    lesson.times = c.times;
    EXPECT_EQ(LessonRow::caption(lesson), c.caption);
  }
}

TEST_F(AgentSettingsViewTest, TheLearnedTabByRoleWithCountersRowsAndStates) {
  // Both roles run within one test and share its fixture, so each pass loads the agent again and
  // sets its own training and lessons.
  for (const Role &role : {Role::viewer, Role::member}) {
    SCOPED_TRACE(role == Role::member ? "member" : "viewer");
    loadAgent(role);
    agent().setLoaded(true);
    SetterTraining training = agentTraining();
    training.record.total = 1200;
    training.record.rules = 3;
    agent().training().set(training);
    agent().lessons().set(
        agentLessons({agentLesson("l1", "<b>x</b>"), agentLesson("l2", "No emoji", "paused")}));
    QWidget host;
    AgentSettingsView *view = show(host, Tab::learned);
    AgentLearned *learned = view->learned();
    // The expected text comes from the same number formatting as the counters, so the test doesn't
    // fix a grouping sign.
    EXPECT_EQ(learned->counterTexts()[0], NumText(1200).text) << "grouped as counters are";
    EXPECT_EQ(learned->counterTexts()[5], "3");
    QTest::mouseClick(learned->historyButton(), Qt::LeftButton);
    EXPECT_EQ(history, 1);
    // Reset for the second role; otherwise its click would bring the counter to 2 and fail the
    // check above.
    history = 0;
    const bool member = role == Role::member;
    EXPECT_EQ(learned->addRow()->isVisible(), member);
    LessonList *list = learned->lessonList();
    ASSERT_EQ(list->lessons().size(), 2);
    EXPECT_EQ(list->rowWidget(0)->draft(), "<b>x</b>") << "shown as typed, never as markup";
    EXPECT_TRUE(list->rowWidget(0)->toggle()->isOn());
    EXPECT_FALSE(list->rowWidget(1)->toggle()->isOn()) << "only \"active\" is on";
    for (int i = 0; i < 2; ++i) {
      LessonRow *row = list->rowWidget(i);
      // A viewer sees the same rows with text and switch state but can change neither; the rows
      // are disabled, not left out.
      EXPECT_EQ(row->field()->isEnabled(), member);
      EXPECT_EQ(row->toggle()->toggle()->isEnabled(), member);
    }
    snap(host,
         member ? QStringLiteral("agent-learned-member") : QStringLiteral("agent-learned-viewer"));
    for (const Tab tab : {Tab::general, Tab::knowledge, Tab::instructions}) {
      pickTab(view, tab);
      snap(host, QStringLiteral("agent-settings-%1-%2")
                     .arg(int(tab))
                     .arg(member ? QStringLiteral("member") : QStringLiteral("viewer")));
    }
  }
}

TEST_F(AgentSettingsViewTest, TheLessonsCardFollowsItsHolder) {
  signedIn();
  serveAgent();
  // Only the lessons fail, so the page itself comes up and the error stays inside the card. The
  // retry then takes the card from error through loading to empty, with the held answer making the
  // middle state visible.
  server.on("GET", agentLessonsPath).reply(500);
  QWidget host;
  AgentSettingsView *view = show(host, Tab::learned);
  ASSERT_TRUE(waitUntil([&] { return view->pageState() == "page"; }));
  EXPECT_EQ(view->learned()->lessonsState(), "error");
  server.on("GET", agentLessonsPath).json(200, agentLessons({}).toJson()).hold();
  emit view->learned()->errorState()->retry();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(view->learned()->lessonsState(), "loading");
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return view->learned()->lessonsState() == "empty"; }));
}

TEST_F(AgentSettingsViewTest, AddingARuleCutsItTo200TrimsAndKeepsTextOnFailure) {
  loadAgent(Role::member);
  QWidget host;
  AgentSettingsView *view = show(host, Tab::learned);
  AgentLearned *learned = view->learned();
  learned->addField()->setText("   \t ");
  EXPECT_FALSE(learned->addButton()->isEnabled());
  // Called directly because the button is disabled. The refusal must sit in add() itself, since
  // the Return key used further down is another way in.
  learned->add();
  EXPECT_EQ(count("POST", agentLessonsPath), 0);

  // Typed or pasted, only the first 200 characters are kept; a character of two code units
  // counts once.
  const QString face = QStringLiteral("\U0001F600");
  // The second rule has 199 letters and two faces: 201 characters but 203 code units. It keeps 199
  // letters and one face, which is 200 characters in 201 units. A cut at 200 units would split the
  // face in half.
  const struct {
    QString typed;
    QString kept;
  } longRules[] = {
      {QString(201, QLatin1Char('a')), QString(200, QLatin1Char('a'))},
      {QString(199, QLatin1Char('a')) + face + face, QString(199, QLatin1Char('a')) + face},
  };
  for (const auto &rule : longRules) {
    SCOPED_TRACE(rule.typed.size());
    // The server refuses each of these, so no lesson is added and the test can look at the request
    // body alone. The handler serves one request, so every pass registers its own.
    server.on("POST", agentLessonsPath).reply(500).once();
    learned->addField()->setText(rule.typed);
    EXPECT_EQ(learned->addField()->text(), rule.kept);
    EXPECT_TRUE(learned->addButton()->isEnabled());
    learned->add();
    ASSERT_TRUE(waitUntil([&] { return !learned->adding(); }));
    EXPECT_EQ(bodyOf(requestsTo("POST", agentLessonsPath).last()),
              (QJsonObject{{"text", rule.kept}}));
    // Clears the message left by the refused request, so it doesn't carry over into the next pass.
    clearToasts();
  }
  learned->addField()->setText({});
  learned->addField()->editor()->setFocus();
  QTest::keyClicks(learned->addField()->editor(), QString(205, QLatin1Char('c')));
  EXPECT_EQ(learned->addField()->text(), QString(200, QLatin1Char('c'))) << "typing stops at 200";

  server.on("POST", agentLessonsPath).reply(500).once();
  learned->addField()->setText("  Never say quick.\n ");
  learned->add();
  ASSERT_TRUE(waitUntil([&] { return !learned->adding(); }));
  EXPECT_EQ(bodyOf(requestsTo("POST", agentLessonsPath).last()),
            (QJsonObject{{"text", "Never say quick.\n"}}))
      << "spaces and tabs trimmed, the line break kept";
  // Trimming applies to the text sent, not to the field. After a failure the user finds the input
  // exactly as it was typed.
  EXPECT_EQ(learned->addField()->text(), "  Never say quick.\n ");

  server.on("POST", agentLessonsPath)
      .json(201, agentLesson("l9", "Never say quick.").toJson())
      .hold();
  learned->addField()->setText("Never say quick.");
  QTest::keyClick(learned->addField()->editor(), Qt::Key_Return);
  // The first request is still held, so the second Return must not send another.
  QTest::keyClick(learned->addField()->editor(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(learned->addButton()->isLoading());
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !learned->adding(); }));
  // Two overlong rules, one refused rule and this accepted one make four; the blank text and the
  // repeated Return added none.
  EXPECT_EQ(count("POST", agentLessonsPath), 4);
  EXPECT_EQ(learned->addField()->text(), "");
  // A new rule goes to the front of the list, ahead of those already there.
  EXPECT_EQ(learned->lessonList()->lessons()[0].id, "l9");
}

TEST_F(AgentSettingsViewTest, EditingALessonCommitsOnlyANewTextCutTo200) {
  loadAgent(Role::member);
  QWidget host;
  AgentSettingsView *view = show(host, Tab::learned);
  LessonRow *row = view->learned()->lessonList()->rowWidget(0);
  QLineEdit *editor = row->field()->editor();
  // Answers with the text it was sent, so what the row shows afterwards has made the round trip
  // through the server and is not just the typed draft.
  server.on("PATCH", agentLessonPath("l1")).respond([](const RecordedRequest &request) {
    ScriptedReply reply;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = QJsonDocument(agentLesson("l1", bodyOf(request)["text"].toString()).toJson())
                     .toJson(QJsonDocument::Compact);
    return reply;
  });
  struct Case {
    const char *name;
    QString typed;
    int key; // Return or Escape
    std::optional<QString> sent;
    QString shown;
  };
  // The cases share one row and run in order, each starting from what the last one left. Blank
  // text and Escape bring the stored text back. Text that differs only by outer spaces is not
  // sent, yet stays in the field as typed. The last case shows that trimming comes before cutting:
  // a space and 201 letters give 200 letters, whereas cutting first would leave 199.
  const Case cases[] = {
      {"emptied", "  ", Qt::Key_Return, std::nullopt, "Say hi"},
      {"spaces around the same text", "  Say hi\t", Qt::Key_Return, std::nullopt, "  Say hi\t"},
      {"escaped", "Say hey", Qt::Key_Escape, std::nullopt, "Say hi"},
      {"a new text", " Say hello ", Qt::Key_Return, QString("Say hello"), "Say hello"},
      {"too long", " " + QString(201, QLatin1Char('b')), Qt::Key_Return,
       QString(200, QLatin1Char('b')), QString(200, QLatin1Char('b'))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Counted anew for each case, because earlier cases may have sent requests already.
    const qsizetype sent = count("PATCH", agentLessonPath("l1"));
    editor->setFocus();
    row->field()->setText(c.typed);
    QTest::keyClick(editor, Qt::Key(c.key));
    EXPECT_FALSE(editor->hasFocus());
    if (c.sent) {
      ASSERT_TRUE(waitUntil([&] { return count("PATCH", agentLessonPath("l1")) == sent + 1; }));
      EXPECT_EQ(bodyOf(requestsTo("PATCH", agentLessonPath("l1")).last()),
                (QJsonObject{{"text", *c.sent}}));
      ASSERT_TRUE(waitUntil([&] { return row->lesson().text == *c.sent; }));
    } else {
      // Gives an unwanted request time to go out before the count is compared.
      settle();
      EXPECT_EQ(count("PATCH", agentLessonPath("l1")), sent);
    }
    EXPECT_EQ(row->draft(), c.shown);
  }
}

TEST_F(AgentSettingsViewTest, AFailedSwitchStaysWhereTheStoreHoldsIt) {
  loadAgent(Role::member);
  QWidget host;
  AgentSettingsView *view = show(host, Tab::learned);
  LessonRow *row = view->learned()->lessonList()->rowWidget(0);
  server.on("PATCH", agentLessonPath("l1")).reply(500).once();
  QTest::mouseClick(row->toggle()->toggle(), Qt::LeftButton);
  // The switch shows the stored status, not the click. It moves only with a successful answer, so
  // a failure needs no step back.
  EXPECT_TRUE(row->toggle()->isOn()) << "nothing moves before the answer";
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(bodyOf(requestsTo("PATCH", agentLessonPath("l1")).last()),
            (QJsonObject{{"status", "off"}}));
  EXPECT_TRUE(row->toggle()->isOn());

  server.on("PATCH", agentLessonPath("l1")).json(200, agentLesson("l1", "Say hi", "off").toJson());
  QTest::mouseClick(row->toggle()->toggle(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !row->toggle()->isOn(); }));
  // The row is held by pointer throughout this test, so the update has to reuse the widget instead
  // of building a new one.
  EXPECT_EQ(view->learned()->lessonList()->rowWidget(0), row) << "the same row, redrawn";
}

// The rules are painted; only the row under the pointer and the row being edited are real
// widgets. The edited row keeps its widget and its text while the pointer moves on, until its
// field loses focus.
TEST_F(AgentSettingsViewTest, RealLessonRowsFollowThePointerAndTheEditedRule) {
  loadAgent(Role::member);
  const SetterLessons three = agentLessons(
      {agentLesson("l1", "Say hi"), agentLesson("l2", "No emoji"), agentLesson("l3", "Be brief")});
  // Served as well as set in the store, so another load of the lessons would bring the same three
  // rules.
  server.on("GET", agentLessonsPath).json(200, three.toJson());
  agent().lessons().set(three);
  QWidget host;
  AgentSettingsView *view = show(host, Tab::learned);
  LessonList *list = view->learned()->lessonList();
  const auto liveIds = [list] {
    QStringList ids;
    for (const LessonRow *row : list->liveRows()) {
      ids << row->lesson().id;
    }
    return ids;
  };
  EXPECT_TRUE(liveIds().isEmpty()) << "nothing under the pointer, nothing edited";
  ASSERT_EQ(list->lessons().size(), 3);
  const QDir out(QCoreApplication::applicationDirPath());
  list->grab().save(out.filePath("agent-lessons-painted.png"));
  QTest::mouseMove(list, list->rowRect(0).center().toPoint());
  settle();
  EXPECT_EQ(liveIds(), QStringList{"l1"});
  LessonRow *first = list->liveRows().at(0);
  // Painted rows have fractional bounds while widgets sit on whole pixels, so the real row covers
  // the smallest whole rectangle around the painted one.
  EXPECT_EQ(first->geometry(), list->rowRect(0).toAlignedRect());
  list->grab().save(out.filePath("agent-lessons-hovered.png"));
  QTest::mouseMove(list, list->rowRect(1).center().toPoint());
  settle();
  EXPECT_EQ(liveIds(), QStringList{"l2"}) << "the row left behind is painted again";

  LessonRow *second = list->rowWidget(1);
  second->field()->editor()->setFocus();
  second->field()->setText(QStringLiteral("No emoji at all"));
  settle();
  // The longer draft is not saved, yet the list must size the row for it: rowRect() follows the
  // text being edited, or the painted rows below would no longer line up with the widget.
  EXPECT_EQ(second->height(), int(std::ceil(list->rowRect(1).height())));
  QTest::mouseMove(list, list->rowRect(2).center().toPoint());
  settle();
  EXPECT_EQ(liveIds(), (QStringList{"l2", "l3"})) << "the edited row stays while the pointer moves";
  EXPECT_EQ(list->liveRows().at(0), second);
  EXPECT_EQ(second->draft(), QStringLiteral("No emoji at all"));

  // The stored text is put back before the focus leaves, so there is no change to commit. This is
  // why no PATCH is expected for this rule at the end.
  second->field()->setText(QStringLiteral("No emoji"));
  second->field()->editor()->clearFocus();
  settle();
  EXPECT_EQ(liveIds(), QStringList{"l3"}) << "once the focus leaves, only the hovered row";
  // The list ends right at the bottom of its last row, so the height gained by the longer draft
  // has been given back.
  EXPECT_EQ(list->height(), int(std::ceil(list->rowRect(2).bottom())));
  EXPECT_EQ(count("PATCH", agentLessonPath("l2")), 0);
}

// In the inbox page

TEST_F(AgentSettingsViewTest, TheInboxPageKeepsTheTabAndLeadsToTheDrafts) {
  loadAgent(Role::member);
  InboxPage page(&inbox(), model.get());
  page.resize(1320, 860);
  page.show();
  settle();
  ASSERT_TRUE(page.agentView());
  EXPECT_EQ(page.agentTab(), Tab::general);
  inbox().setSection(InboxSection::settings);
  settle();
  // The selection is made through the view's tab bar and must reach the page, which keeps its own
  // record of the tab. That record is what brings Instructions back after the trip to the drafts.
  page.agentView()->tabBar()->setSelection(QStringLiteral("instructions"));
  emit page.agentView()->tabBar()->selectionChanged(QStringLiteral("instructions"));
  EXPECT_EQ(page.agentTab(), Tab::instructions);
  page.reviewDrafts();
  EXPECT_EQ(inbox().section(), InboxSection::drafts);
  // Both ways into the drafts set the history state explicitly: reviewDrafts() shows the open
  // drafts, openDraftsHistory() the past ones.
  EXPECT_FALSE(page.draftsHistory());
  inbox().setSection(InboxSection::settings);
  settle();
  EXPECT_EQ(page.agentView()->tab(), Tab::instructions) << "kept across visits";
  page.openDraftsHistory();
  EXPECT_EQ(inbox().section(), InboxSection::drafts);
  EXPECT_TRUE(page.draftsHistory());
  // Overrides the kept tab: Instructions was open last, but both the page's record and the view on
  // screen must now say Learned.
  page.openLearned();
  EXPECT_EQ(inbox().section(), InboxSection::settings);
  EXPECT_EQ(page.agentTab(), Tab::learned);
  EXPECT_EQ(page.agentView()->tab(), Tab::learned);
}

} // namespace agentsettingsviewtest
} // namespace vto::test
