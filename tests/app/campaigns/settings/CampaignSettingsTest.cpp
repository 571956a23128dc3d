/*
 * Checks the campaign settings screen at two levels: the editor, which holds the user's unsaved
 * copies of the settings and the schedule, and the tab that shows them. A test opens a signed-in
 * store on a scripted server, then builds either the editor or the tab on that store, edits, and
 * compares what was sent, what the copies hold and which controls show. The settings copy and the
 * schedule copy change, save and discard apart from each other, and much of the checking rests on
 * that split. Replies are scripted before the request that needs them, and the inboxes and tags
 * must be set before the store is opened.
 */
#include "campaigns/CampaignFixture.h"

#include "campaigns/settings/CampaignSettingsEditor.h"
#include "campaigns/settings/CampaignSettingsTab.h"
#include "campaigns/settings/InboxList.h"
#include "campaigns/settings/InboxRows.h"
#include "campaigns/settings/NumberField.h"
#include "campaigns/settings/ScheduleWindowCard.h"
#include "campaigns/settings/TagArea.h"
#include "campaigns/settings/TagChip.h"
#include "core/Router.h"

#include "api/Format.h"

#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/mailboxes/Mailbox.h"
#include "models/mailboxes/MailboxPage.h"
#include "models/tags/TagList.h"
#include "overlays/menus/OverlayHooks.h"

#include "support/LookChecks.h"

#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace vto::test {
namespace campaignsettingstest {

// Tags are set only when given, so an inbox without them keeps the model's default rather than an
// explicit empty list. The cap of 40 is what the "0 of 40 today" check relies on.
Mailbox mailbox(const QString &id, QList<QString> tags = {}) {
  Mailbox m;
  m.id = id;
  m.address = id + QStringLiteral("@north.example");
  m.displayName = id.toUpper();
  m.provider = QStringLiteral("google");
  m.role = QStringLiteral("sender");
  m.status = MailboxStatus::active;
  m.dailyCap = 40;
  m.createdAt = QStringLiteral("2024-01-01T00:00:00Z");
  if (!tags.isEmpty()) {
    m.tags = tags;
  }
  return m;
}

// Built through the model's own toJson, so the scripted reply follows the model's field names
// instead of a second hand-written copy.
QJsonObject page(const QList<Mailbox> &mailboxes) {
  MailboxPage p;
  p.items = mailboxes;
  return p.toJson();
}

QJsonObject tagList(const QStringList &labels) {
  TagList list;
  for (const QString &label : labels) {
    list.items.append(TagList::Tag{label});
  }
  return list.toJson();
}

// A body that is not a JSON object gives an empty object here, so a check on a key then fails on a
// missing value instead of crashing.
QJsonObject bodyOf(const RecordedRequest &request) {
  return QJsonDocument::fromJson(request.body).object();
}

class CampaignSettingsTest : public CampaignFixture {
protected:
  // Scheme and reduced motion are set on the shared theme, which outlives the test, so TearDown
  // has to put both back or they would leak into the next one.
  void SetUp() override {
    installOverlayHooks();
    ThemeEnvironment::shared().setReduceMotion(true);
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  }

  void TearDown() override {
    // The widgets go first, then the event queue is drained while the overlay hooks are still
    // installed, so whatever their destruction posted is handled before the hooks and the base
    // fixture are taken down.
    tab.reset();
    editor.reset();
    drainEvents();
    removeOverlayHooks();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    CampaignFixture::TearDown();
  }

  // The inbox and tag replies are built from the members at the moment of the call. A test that
  // wants other inboxes must assign them before opening; a later change does not reach the server.
  void open(const Role &role = Role::owner, Campaign campaign = wholeCampaign()) {
    session = signIn(role);
    server.on("GET", "/api/v1/w/north/mailboxes").json(200, page(inboxes));
    server.on("GET", "/api/v1/w/north/tags").json(200, tagList(workspaceTags));
    store = openStore(session, campaign);
  }

  // Builds the editor alone, with no tab and no wait for inboxes or tags. The editor member is
  // filled only here; tests that open the tab reach its editor through tab->editor().
  void openEditor(const Role &role = Role::owner, Campaign campaign = wholeCampaign()) {
    open(role, campaign);
    editor = CampaignSettingsEditor::make(store, *store->campaign()->value());
  }

  void openTab(const Role &role = Role::owner, Campaign campaign = wholeCampaign(),
               QSize size = {1000, 700}) {
    open(role, campaign);
    tab = std::make_unique<CampaignSettingsTab>(store, *store->campaign()->value(), model.get());
    tab->resize(size);
    tab->show();
    // Waits for both values to arrive, so this helper suits only tests where both reads succeed.
    // The test with failing inboxes builds its tab itself and waits on isLoading instead.
    ASSERT_TRUE(waitUntil([this] {
      return store->mailboxes()->value() != nullptr && store->tags()->value() != nullptr;
    }));
    drainEvents();
  }

  // Scripts the service's campaign: a read gives it as stored, and each PATCH stores what the
  // patch set that the tests look at and answers the whole record at the next version; held
  // until released when told so.
  void answerPatches(bool hold = false) {
    // Takes its starting point from the store, so the store must be open already. The handlers
    // read this member when a request comes in, so a test can still change it after scripting, as
    // the first save test does with the version.
    stored = *store->campaign()->value();
    server.on("GET", path("/c1")).respond([this](const RecordedRequest &) {
      ScriptedReply reply;
      reply.headers = {{"Content-Type", "application/json"}};
      reply.body = QJsonDocument(stored.toJson()).toJson(QJsonDocument::Compact);
      return reply;
    });
    server.on("PATCH", path("/c1")).respond([this, hold](const RecordedRequest &request) {
      Campaign &answer = stored;
      const QJsonObject body = bodyOf(request);
      // A missing version counts as 0. With 6 stored, the first PATCH is answered at 7 and the
      // next at 8.
      answer.version = answer.version.value_or(0) + 1;
      // Just the four keys tested here are copied; another key in the patch is dropped without
      // notice, so a test that looks at one needs its own branch added.
      if (body.contains("name")) {
        answer.name = body.value("name").toString();
      }
      if (body.contains("dailyCapPerInbox")) {
        answer.dailyCapPerInbox = body.value("dailyCapPerInbox").toInteger();
      }
      if (body.contains("settings")) {
        answer.settings = CampaignOptions::fromJson(body.value("settings")).value();
      }
      if (body.contains("schedule")) {
        answer.schedule = CampaignSchedule::fromJson(body.value("schedule")).value();
      }
      ScriptedReply reply;
      // Holding delays the delivery, not the content: the body below is fixed when the request
      // arrives. An answer held now does not show patches that come in while it waits.
      if (hold) {
        reply.action = ScriptedReply::Action::hold;
      }
      reply.headers = {{"Content-Type", "application/json"}};
      reply.body = QJsonDocument(answer.toJson()).toJson(QJsonDocument::Compact);
      return reply;
    });
  }

  // Reads the whole form, changes it and sets it back, so fields the test does not name keep their
  // values, including edits made earlier.
  void editForm(const std::function<void(SettingsForm &)> &change) {
    SettingsForm form = editor->form();
    change(form);
    editor->setForm(form);
  }

  // Writes a PNG next to the test binary for a person to look at. Only the writing is checked; the
  // picture is not compared with a reference.
  void picture(const QString &name) {
    drainEvents();
    const QImage image = tab->grab().toImage();
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  // The campaign as the scripted service holds it, apart from the store's copy, so the two can be
  // made to differ on purpose.
  Campaign stored;
  // "warm" sits on m2 but not in the workspace tags below, so a "warm" chip has to come from the
  // inboxes or from the campaign's own choice.
  QList<Mailbox> inboxes{mailbox("m1"), mailbox("m2", {"warm"})};
  QStringList workspaceTags{"alpha", "zeta"};
  std::shared_ptr<WorkspaceSession> session;
  std::shared_ptr<CampaignStore> store;
  std::shared_ptr<CampaignSettingsEditor> editor;
  std::unique_ptr<CampaignSettingsTab> tab;
};

// --- Saves ---------------------------------------------------------------------------------

TEST_F(CampaignSettingsTest, ASaveGoesOutOnTheVersionJustReadAndShowsWhatWasStored) {
  openEditor();
  answerPatches();
  stored.version = 6; // saved elsewhere since the campaign was loaded here
  editForm([](SettingsForm &f) {
    f.dailyCap = QStringLiteral("50");
    // Typed with a semicolon and no space; after the save the form shows the addresses joined by a
    // comma and a space, which tells the stored answer from the typed text.
    f.cc = QStringLiteral("a@x.example;b@x.example");
  });
  EXPECT_TRUE(editor->settingsChanged());
  // Opening the store already sent requests, so the list is cut here to leave just those of the
  // save.
  const qsizetype sentBefore = sent().size();
  EXPECT_TRUE(run(editor->save()));
  EXPECT_EQ(sent().mid(sentBefore), (QStringList{"GET campaigns/c1", "PATCH campaigns/c1"}));
  const RecordedRequest patch = requestsTo("PATCH", path("/c1")).constLast();
  // The version goes out as a quoted entity tag. Seeing 6 proves that it came from the GET of this
  // save, since the store was loaded before 6 was set.
  EXPECT_EQ(patch.header("If-Match"), "\"6\"");
  EXPECT_EQ(bodyOf(patch).value("dailyCapPerInbox"), QJsonValue(50));
  EXPECT_EQ(toastMessages().constLast(), QStringLiteral("Settings saved"));
  EXPECT_EQ(editor->form().cc, QStringLiteral("a@x.example, b@x.example"));
  EXPECT_FALSE(editor->settingsChanged());
  EXPECT_FALSE(editor->saving());

  // A failed check sends nothing.
  const qsizetype before = requestsTo("PATCH", path("/c1")).size();
  // Zero lies just below the allowed 1 to 2,000.
  editForm([](SettingsForm &f) { f.dailyCap = QStringLiteral("0"); });
  EXPECT_FALSE(run(editor->save()));
  editForm([](SettingsForm &f) {
    // The cap is made valid again so that the blank name alone stops this save. The count at the
    // end covers the three refused saves together.
    f.dailyCap = QStringLiteral("30");
    f.name = QStringLiteral("  ");
  });
  EXPECT_FALSE(run(editor->save()));
  ScheduleForm schedule = editor->schedule();
  schedule.startDate = QStringLiteral("someday");
  editor->setSchedule(schedule);
  EXPECT_FALSE(run(editor->saveSchedule()));
  EXPECT_EQ(requestsTo("PATCH", path("/c1")).size(), before);
}

TEST_F(CampaignSettingsTest, ACopyKeepsItsValuesWhenTheCampaignChangesAndDiscardTakesTheNewOnes) {
  openEditor();
  editForm([](SettingsForm &f) { f.dailyCap = QStringLiteral("50"); });
  const SettingsForm edited = editor->form();
  const ScheduleForm schedule = editor->schedule();
  struct Change {
    const char *name;
    std::function<void()> make;
  };
  // The changes run in order on one editor, at versions 5 and 6, and the copy must survive both
  // before anything is discarded.
  const QList<Change> changes{
      {"a reload",
       [this] {
         Campaign newer = wholeCampaign();
         newer.version = 5;
         newer.name = QStringLiteral("Renamed elsewhere");
         newer.gapSeconds = 300;
         serveCampaign(newer);
         run(store->load());
       }},
      {"a rename in the header",
       [this] {
         Campaign renamed = bareCampaign("c1", "Summer outreach", CampaignStatus::draft);
         renamed.version = 6;
         server.on("PATCH", path("/c1")).json(200, renamed.toJson()).once();
         ASSERT_TRUE(run(store->rename(QStringLiteral("Summer outreach"))));
       }},
  };
  for (const Change &change : changes) {
    SCOPED_TRACE(change.name);
    change.make();
    EXPECT_EQ(editor->form(), edited) << "the copy stays as the user left it";
    EXPECT_EQ(editor->schedule(), schedule);
    EXPECT_TRUE(editor->settingsChanged());
  }
  editor->discard();
  // The name comes from the rename and the gap from the earlier reload, 300 seconds shown as 5
  // minutes, so both changes did reach the store while the copy stood still. The cap drops from
  // the typed 50 to 30.
  EXPECT_EQ(editor->form().name, QStringLiteral("Summer outreach"));
  EXPECT_EQ(editor->form().gap, QStringLiteral("5"));
  EXPECT_EQ(editor->form().dailyCap, QStringLiteral("30"));
  EXPECT_FALSE(editor->settingsChanged());
}

TEST_F(CampaignSettingsTest, SettingsAndScheduleSavesMayBeAtTheServiceAtOnce) {
  openEditor();
  editForm([](SettingsForm &f) { f.dailyCap = QStringLiteral("45"); });
  // Adds to the editor's copy only. The service's campaign, taken two lines on, still has one
  // window, which is what makes the first answer lack the new one.
  editor->addWindow();
  ASSERT_EQ(editor->schedule().windows.size(), 2);
  answerPatches(true);
  auto settings = begin(editor->save());
  // Waiting for the first PATCH to be held fixes the order: the settings are patch 0 and the
  // schedule patch 1, both in the request list and when one is released by index. The GET replies
  // are not held and do not count.
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  auto schedule = begin(editor->saveSchedule());
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 2; }))
      << "the schedule does not wait for the settings";
  EXPECT_TRUE(editor->saving());
  EXPECT_TRUE(editor->savingSchedule());
  const auto patches = requestsTo("PATCH", path("/c1"));
  ASSERT_EQ(patches.size(), 2);
  EXPECT_EQ(bodyOf(patches.at(0)).value("dailyCapPerInbox"), QJsonValue(45));
  // The schedule patch carries nothing of the settings, so it cannot overwrite the cap saved
  // beside it.
  EXPECT_EQ(bodyOf(patches.at(1)).keys(), QStringList{"schedule"});

  // The settings answer comes first, without the new window: only the settings copy follows
  // it, and the schedule keeps its second window.
  server.release(0);
  ASSERT_TRUE(finish(settings));
  EXPECT_TRUE(*settings->value);
  EXPECT_FALSE(editor->settingsChanged());
  EXPECT_EQ(editor->schedule().windows.size(), 2);
  EXPECT_TRUE(editor->savingSchedule());
  server.releaseAll();
  ASSERT_TRUE(finish(schedule));
  EXPECT_TRUE(*schedule->value);
  EXPECT_FALSE(editor->settingsChanged());
  EXPECT_FALSE(editor->scheduleChanged());
  // The second answer was built after the settings patch had been applied, so it holds the cap of
  // 45 as well as two windows, and taking it over loses neither.
  EXPECT_EQ(store->campaign()->value()->dailyCapPerInbox, 45);
  EXPECT_EQ(store->campaign()->value()->schedule->schedules.size(), 2);
}

TEST_F(CampaignSettingsTest, TypingDuringAHeldSaveSurvivesAndAFailureKeepsEveryEdit) {
  openEditor();
  answerPatches();
  // Stands in for the first PATCH only. It copies just the settings from the patch onto the loaded
  // campaign, so the answer carries the tidied cc and the old name.
  server.on("PATCH", path("/c1"))
      .respond([this](const RecordedRequest &request) {
        Campaign answer = *store->campaign()->value();
        answer.version = 5;
        answer.settings = CampaignOptions::fromJson(bodyOf(request).value("settings")).value();
        ScriptedReply reply;
        reply.action = ScriptedReply::Action::hold;
        reply.headers = {{"Content-Type", "application/json"}};
        reply.body = QJsonDocument(answer.toJson()).toJson(QJsonDocument::Compact);
        return reply;
      })
      .once();
  editForm([](SettingsForm &f) { f.cc = QStringLiteral("a@x.example;b@x.example"); });
  auto saving = begin(editor->save());
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  // Typed after the request has left, so this name is in neither the patch nor the answer. The
  // form must take the answer's cc yet keep the name, and it still counts as changed because the
  // name differs from what is stored.
  editForm([](SettingsForm &f) { f.name = QStringLiteral("Typed meanwhile"); });
  server.releaseAll();
  ASSERT_TRUE(finish(saving));
  EXPECT_TRUE(*saving->value);
  EXPECT_EQ(editor->form().name, QStringLiteral("Typed meanwhile"));
  EXPECT_EQ(editor->form().cc, QStringLiteral("a@x.example, b@x.example"));
  EXPECT_TRUE(editor->settingsChanged());

  server.on("PATCH", path("/c1")).json(500, QJsonObject{{"title", "Server trouble"}});
  editForm([](SettingsForm &f) { f.dailyCap = QStringLiteral("60"); });
  const SettingsForm edited = editor->form();
  EXPECT_FALSE(run(editor->save()));
  EXPECT_TRUE(toastMessages().constLast().startsWith(QStringLiteral("Couldn\u2019t save.")));
  EXPECT_EQ(editor->form(), edited);
  EXPECT_TRUE(editor->settingsChanged());
  // The failing reply stays in place, so this save fails too; what matters is that the second
  // request still carries the 60.
  EXPECT_FALSE(run(editor->save())) << "the same patch goes again";
  EXPECT_EQ(bodyOf(requestsTo("PATCH", path("/c1")).constLast()).value("dailyCapPerInbox"),
            QJsonValue(60));
  editor->discard();
  EXPECT_FALSE(editor->settingsChanged());
  EXPECT_EQ(editor->form().name, QStringLiteral("Spring outreach"));
}

// --- The tab ---------------------------------------------------------------------------------

TEST_F(CampaignSettingsTest, AViewerScrollsAndReadsEverythingGreyedWithoutDelete) {
  // A window 500 high is too short for the column, which gives the scroll bar a range to test.
  openTab(Role::viewer, wholeCampaign(), {1000, 500});
  EXPECT_FALSE(tab->canEdit());
  EXPECT_TRUE(tab->deleteCard()->isHidden());
  for (QWidget *control : tab->column()->findChildren<QAbstractButton *>()) {
    EXPECT_FALSE(control->isEnabled()) << control->accessibleName().toStdString();
  }
  for (QLineEdit *input : tab->column()->findChildren<QLineEdit *>()) {
    EXPECT_FALSE(input->isEnabled());
  }
  settingstab::InboxRows *rows = tab->inboxList()->rows();
  ASSERT_NE(rows, nullptr);
  EXPECT_FALSE(rows->isEnabled());
  // Row 1 is m2, which would normally react to a click; the disabled widget must ignore it and
  // leave the form unchanged.
  QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(1).center());
  EXPECT_FALSE(tab->editor()->settingsChanged());
  QScrollBar *bar = tab->scrollArea()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_TRUE(tab->scrollArea()->isEnabled());
  // The wheel reaches the scroll area: only the column inside it is greyed.
  EXPECT_TRUE(bar->isEnabled());
  QWidget *viewport = tab->scrollArea()->viewport();
  const QPointF at = QPointF(viewport->rect().center());
  // An angle delta of -240 is two standard wheel notches of 120, downwards. The event is delivered
  // at once, so the bar can be read right after it.
  QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
  EXPECT_GT(bar->value(), 0);
}

TEST_F(CampaignSettingsTest, AMemberSeesTheInboxesTheirTicksAndTheViaTagRows) {
  Campaign campaign = wholeCampaign();
  CampaignOptions options;
  options.senderTags = QList<QString>{"warm"};
  campaign.settings = options;
  Mailbox archived = mailbox("m9");
  archived.archivedAt = QStringLiteral("2024-02-01T00:00:00Z");
  Mailbox busy = mailbox("m3");
  // Not ready, with a reason code. The row shows that code as words, "needs_warmup" becoming
  // "needs warmup".
  busy.sendReady =
      Mailbox::SendReady{false, QStringLiteral("sending"), QStringLiteral("needs_warmup"), 0, 0};
  // The limit of 1200 differs from the daily cap of 40, and the count of 1500 exceeds it. The text
  // must read 1500 of 1200: the send limit goes before the cap and the count is not clamped. For
  // m1, with neither set, it falls back to 0 of 40.
  busy.sendLimit = 1200;
  busy.campaign = Mailbox::CampaignToday{1500};
  inboxes = {mailbox("m1"), mailbox("m2", {"warm"}), busy, archived};
  openTab(Role::member, campaign);
  EXPECT_FALSE(tab->deleteCard()->isHidden());
  settingstab::InboxRows *rows = tab->inboxList()->rows();
  ASSERT_NE(rows, nullptr);
  // Four inboxes less the archived one leave m1, m2 and m3 as rows 0, 1 and 2, the indexes used
  // below.
  ASSERT_EQ(rows->count(), 3) << "archived inboxes are left out";
  EXPECT_TRUE(rows->row(0).ticked);
  EXPECT_FALSE(rows->row(0).viaTag);
  EXPECT_TRUE(rows->row(1).ticked);
  EXPECT_TRUE(rows->row(1).viaTag);
  EXPECT_EQ(rows->row(2).reason, QStringLiteral("needs warmup"));
  EXPECT_EQ(rows->row(2).status, QStringLiteral("Active"));
  // A tick that comes from a tag cannot be cleared on its row.
  QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(1).center());
  EXPECT_TRUE(rows->row(1).ticked);
  EXPECT_EQ(settingstab::todayText(busy), Format::num(1500) + QStringLiteral(" of ") +
                                              Format::num(1200) + QStringLiteral(" today"));
  EXPECT_EQ(settingstab::todayText(mailbox("m1")), QStringLiteral("0 of 40 today"));
  EXPECT_EQ(settingstab::readinessText(QStringLiteral("needs_warmup")),
            QStringLiteral("needs warmup"));

  // Taking the tag off frees the box, unticked.
  TagChip *warm = nullptr;
  for (TagChip *chip : tab->senderTagArea()->chips()) {
    if (chip->text() == QStringLiteral("warm")) {
      warm = chip;
    }
  }
  ASSERT_NE(warm, nullptr);
  EXPECT_TRUE(warm->isOn());
  warm->click();
  EXPECT_FALSE(rows->row(1).ticked);
  EXPECT_FALSE(rows->row(1).viaTag);
  EXPECT_FALSE(tab->discardButton()->isHidden());

  // A tick shows Discard; taking it back hides it.
  warm->click();
  EXPECT_TRUE(tab->discardButton()->isHidden());
  QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(2).center());
  EXPECT_TRUE(tab->editor()->form().senderIds.contains("m3"));
  EXPECT_TRUE(rows->row(2).ticked);
  EXPECT_FALSE(tab->discardButton()->isHidden());
  QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(2).center());
  EXPECT_TRUE(tab->discardButton()->isHidden());
}

TEST_F(CampaignSettingsTest, ANewTagLandsSortedAndSelectedAndTheFieldEmpties) {
  openTab();
  VtoTextField *field = tab->tagArea()->newTagField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(tab->senderTagArea()->newTagField(), nullptr);
  // Spaces and the capital are there on purpose: the tag must be trimmed and lower-cased to "mid",
  // which then sorts between "alpha" and "zeta".
  QTest::keyClicks(field->editor(), QStringLiteral("  Mid "));
  QTest::keyClick(field->editor(), Qt::Key_Return);
  QStringList texts;
  for (TagChip *chip : tab->tagArea()->chips()) {
    texts << chip->text();
  }
  EXPECT_EQ(texts, (QStringList{"alpha", "mid", "zeta"}));
  EXPECT_TRUE(tab->tagArea()->chips().at(1)->isOn());
  EXPECT_FALSE(tab->tagArea()->chips().at(0)->isOn());
  EXPECT_TRUE(field->text().isEmpty());
  // Nothing is left after trimming, so Return adds no chip but still empties the field.
  QTest::keyClicks(field->editor(), QStringLiteral("   "));
  QTest::keyClick(field->editor(), Qt::Key_Return);
  EXPECT_EQ(tab->tagArea()->chips().size(), 3);
  EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(CampaignSettingsTest, TenWindowsHideAddScheduleAndEachDiscardClearsOnlyItsCopy) {
  openTab();
  ASSERT_EQ(tab->windowCards().size(), 1);
  // The last remaining window cannot be removed, so its button is hidden until a second one
  // exists.
  EXPECT_TRUE(tab->windowCards().at(0)->removeButton()->isHidden());
  EXPECT_TRUE(tab->discardScheduleButton()->isHidden());
  // Nine clicks on top of the one loaded window reach the limit of ten. Removing one afterwards
  // leaves nine and brings the add button back.
  for (int i = 0; i < 9; ++i) {
    tab->addWindowButton()->click();
  }
  ASSERT_EQ(tab->windowCards().size(), 10);
  EXPECT_TRUE(tab->addWindowButton()->isHidden());
  EXPECT_EQ(tab->windowCards().at(2)->window().name, QStringLiteral("Schedule 3"));
  EXPECT_FALSE(tab->windowCards().at(0)->removeButton()->isHidden());
  tab->windowCards().at(4)->removeButton()->click();
  EXPECT_EQ(tab->windowCards().size(), 9);
  EXPECT_FALSE(tab->addWindowButton()->isHidden());

  // Changes the settings copy while the schedule copy is changed too, so each discard below can be
  // seen to leave the other alone.
  QTest::keyClicks(tab->nameInput()->editor(), QStringLiteral(" again"));
  EXPECT_FALSE(tab->discardButton()->isHidden());
  EXPECT_FALSE(tab->discardScheduleButton()->isHidden());
  tab->discardScheduleButton()->click();
  EXPECT_EQ(tab->windowCards().size(), 1);
  EXPECT_TRUE(tab->discardScheduleButton()->isHidden());
  EXPECT_EQ(tab->nameInput()->text(), QStringLiteral("Spring outreach again"));
  tab->discardButton()->click();
  EXPECT_EQ(tab->nameInput()->text(), QStringLiteral("Spring outreach"));
  EXPECT_TRUE(tab->discardButton()->isHidden());

  // The fields say what blocks their save.
  QTest::keyClicks(tab->startInput()->editor(), QStringLiteral("soon"));
  EXPECT_EQ(tab->startField()->messageLine()->text(), QStringLiteral("Use YYYY-MM-DD"));
  // Selecting first makes the 0 replace the text. Typed after the existing 30 it would give 300,
  // which is in range and shows no message.
  tab->capInput()->field()->editor()->selectAll();
  QTest::keyClicks(tab->capInput()->field()->editor(), QStringLiteral("0"));
  EXPECT_EQ(tab->capField()->messageLine()->text(), QStringLiteral("1 to 2,000"));
}

TEST_F(CampaignSettingsTest, DeleteGoesBackOnlyWhileThatCampaignIsStillOpen) {
  openTab();
  model->router()->openCampaign(QStringLiteral("c1"));
  // Set to forward beforehand, so the -1 checked below can only come from the step back after the
  // delete.
  model->router()->setDirection(1);
  server.on("DELETE", path("/c1")).reply(204);
  tab->deleteButton()->click();
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(waitUntil([this] { return !model->router()->campaign(); }));
  EXPECT_EQ(model->router()->direction(), -1);

  model->router()->openCampaign(QStringLiteral("c1"));
  // The answer is held so that the route can move on to c5 while the delete is still under way.
  // The tab belongs to the test, so it is still there for a second delete.
  server.on("DELETE", path("/c1")).reply(204).hold();
  tab->deleteButton()->click();
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  model->router()->openCampaign(QStringLiteral("c5"));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([this] { return !toastMessages().isEmpty(); }));
  // Runs what is still queued, so that a late step back would show before the route is checked.
  drainEvents();
  EXPECT_EQ(model->router()->campaign(), QStringLiteral("c5"));
}

TEST_F(CampaignSettingsTest, EachStateLooksRightInBothSchemesAndWidths) {
  struct Case {
    const char *name;
    Role role;
    CampaignStatus status;
    bool inboxesFail = false;
    bool tenWindows = false;
  };
  // Five cases in two schemes and two widths give twenty pictures.
  const QList<Case> cases{
      {"member", Role::member, CampaignStatus::draft},
      {"viewer", Role::viewer, CampaignStatus::draft},
      {"running", Role::owner, CampaignStatus::running},
      {"inboxes-failed", Role::owner, CampaignStatus::paused, true},
      {"ten-windows", Role::owner, CampaignStatus::draft, false, true},
  };
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    for (const int width : {980, 1320}) {
      for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The old tab goes before open() replaces the store it was built on.
        tab.reset();
        drainEvents();
        Campaign campaign = wholeCampaign("c1", "Spring outreach", c.status);
        campaign.tags = QList<QString>{"alpha"};
        open(c.role, campaign);
        ThemeEnvironment::shared().setPreferredScheme(scheme);
        // Scripted after open(), which sets the working reply, and before the tab is built. The
        // next case's open() sets the working reply again.
        if (c.inboxesFail) {
          server.on("GET", "/api/v1/w/north/mailboxes")
              .json(500, QJsonObject{{"title", "Server trouble"}});
        }
        tab =
            std::make_unique<CampaignSettingsTab>(store, *store->campaign()->value(), model.get());
        tab->resize(width, 2600);
        tab->show();
        // Waits for loading to end rather than for a value, because the failing case never gets
        // one.
        ASSERT_TRUE(waitUntil([this] {
          return !store->mailboxes()->isLoading() && store->tags()->value() != nullptr;
        }));
        if (c.tenWindows) {
          for (int i = 0; i < 9; ++i) {
            tab->addWindowButton()->click();
          }
          // Index 1 is the second window. With no days and a time zone that does not exist, the
          // picture shows how a card looks with several problems at once.
          ScheduleWindow wrong = tab->editor()->window(1);
          wrong.days.clear();
          wrong.start = QStringLiteral("18:00");
          wrong.timeZone = QStringLiteral("Mars/Olympus");
          tab->editor()->setWindow(1, wrong);
        }
        // For example settings-ten-windows-980-dark.png; name, width and scheme together keep the
        // pictures from overwriting one another.
        picture(QStringLiteral("settings-%1-%2-%3.png")
                    .arg(QLatin1String(c.name), QString::number(width),
                         scheme == ColorScheme::dark ? "dark" : "light"));
        // Nothing cut, every card on its fill; the running banner only while the campaign
        // runs, and the schedule's windows one apart from another.
        SCOPED_TRACE(width);
        EXPECT_TRUE(shownRight(tab.get()));
        EXPECT_EQ(tab->runningBanner()->isVisibleTo(tab.get()),
                  c.status == CampaignStatus::running);
        QList<const QWidget *> windows;
        for (const ScheduleWindowCard *card : tab->windowCards()) {
          windows.append(card);
        }
        EXPECT_EQ(windows.size(), c.tenWindows ? 10 : 1);
        EXPECT_TRUE(apart(windows));
      }
    }
  }
}

} // namespace campaignsettingstest
} // namespace vto::test
