/*
 * Drives the warm-up settings modal in a real main window against a stub server, and checks which
 * requests a save sends and what the user is told. One save can touch two records: the roadmap
 * row's settings, patched first, and the mailbox's ready mode, patched second and guarded by a
 * version. Tests call `prepare`, then `open`, edit the controls, queue the answers with
 * `serveSettings` and `serveMode`, and press Save. Queued answers serve one request each, so they
 * must be in place before the press. Time moves only through `settle`, which steps the clock
 * shared with the interface.
 */
#include "rampup/RampupFixture.h"

#include "rampup/roadmaps/WarmupSettingsModal.h"
#include "shell/MainWindow.h"

#include "design/controls/NumberBox.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/menus/OverlayHooks.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>

namespace vto::test {
namespace warmupsettingsmodaltest {

// As the user types it: the field's whole text replaced.
void type(QLineEdit *editor, const QString &text) {
  // `insert` replaces the selection; without `selectAll` the new digits would join the old ones,
  // so 750 typed over 500 would not read as 750.
  editor->selectAll();
  editor->insert(text);
}

// `ready` follows the mode: "auto" gives true, and another mode such as "hold" gives false. The
// day counts stay the same in both, so answers differ only in what the switch changes.
QJsonObject readyMode(const QString &mode) {
  return {{"ready", mode == u"auto"}, {"mode", mode}, {"warmDays", 3}, {"minWarmDays", 14}};
}

// The window is built on a raw pointer to the fixture's model. Whoever ends a round early must
// therefore reset the window before the model, as the tests that call `prepare` twice do.
class WarmupSettingsModalTest : public RampupFixture {
protected:
  // The clock, theme and overlay hooks are shared by the whole process, so each thing set here has
  // its counterpart in `TearDown`.
  void SetUp() override {
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setReduceMotion(true);
    installOverlayHooks();
  }
  void TearDown() override {
    // The window goes first because it still points into the model that the base fixture holds.
    window.reset();
    RampupFixture::TearDown();
    removeOverlayHooks();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    // The time source captured this fixture; left in place, the shared clock would call into a
    // destroyed object.
    FrameClock::shared().setTimeSource(nullptr);
  }

  // A member signed in, the window up, the row "m1" held, and its mailbox in the accounts list
  // with the ready mode given (none: the accounts page has not loaded it).
  void prepare(const Role &role = Role::member,
               std::optional<QString> mode = QStringLiteral("auto"),
               const QString &phase = QStringLiteral("warmup")) {
    // Signing in comes first, since the window on the next line is built from the model. It also
    // makes a second `prepare` work after a test has reset the model.
    signedIn(role);
    window = std::make_unique<MainWindow>(model.get());
    window->overlayHost()->setContent(new QWidget);
    window->resize(1320, 860);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The same row is shown by the modal and sent back by `serveSettings`, so a saved row returns
    // with its original values and not the typed ones.
    row = rampupRow("m1", phase);
    holdRows({row});
    if (mode) {
      // Version 6 is what a ready-mode request must carry in If-Match; `serveMode` answers with
      // version 7.
      holdList({mailboxJson("m1", "m1@north.example", "active",
                            {{"version", 6}, {"sendReady", readyMode(*mode)}})});
    } else {
      holdList({});
    }
  }

  // Returns null when no modal came up, as for a viewer, so callers that need the modal check it
  // first.
  WarmupSettingsModal *open() {
    WarmupSettingsModal::open(row, &rampup(), model.get());
    settle();
    return modal();
  }

  // Null both when nothing is shown and when the shown modal holds another kind of content.
  WarmupSettingsModal *modal() const {
    const auto &shown = model->overlays()->modal();
    return shown ? qobject_cast<WarmupSettingsModal *>(shown->content()) : nullptr;
  }

  // Each of the five rounds delivers pending events, moves the clock by 1 and ticks it, so work
  // that one frame schedules can run in the next.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      now += 1;
      FrameClock::shared().tick();
    }
    // Delivers what the last tick posted.
    QCoreApplication::processEvents();
  }

  // Presses Save and waits until the save has ended (the modal closed or no longer saving).
  void pressSave() {
    // The guarded pointer turns null when the modal is destroyed, so the wait below can end on
    // either outcome without touching a dead object.
    QPointer<WarmupSettingsModal> shown = modal();
    ASSERT_TRUE(shown);
    shown->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !shown || !shown->saving(); }));
    settle();
  }

  // Saves the window in both schemes next to the test binary. Only the writing is checked; no
  // image is compared. The dark scheme stays set afterwards until `TearDown` clears it.
  void picture(const QString &state) {
    settle();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      settle();
      const QImage image = window->grab().toImage();
      const QString name = QStringLiteral("warmup-%1-%2.png")
                               .arg(state, scheme == ColorScheme::light ? QStringLiteral("light")
                                                                        : QStringLiteral("dark"));
      EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
    }
  }

  // Counts run over all requests the server has recorded, so a test with several rounds compares
  // differences or running totals.
  qsizetype settingsPatches() const { return count("PATCH", rampupPathOf("m1/settings")); }
  qsizetype modePatches() const { return count("PATCH", mailboxPath("m1")); }
  // Queues one answer. Success returns the held row unchanged; another status returns a small body
  // with just that status.
  void serveSettings(int status = 200) {
    if (status == 200) {
      server.on("PATCH", rampupPathOf("m1/settings")).json(200, row.toJson()).once();
    } else {
      server.on("PATCH", rampupPathOf("m1/settings"))
          .json(status, QJsonObject{{"status", status}})
          .once();
    }
  }
  // Success returns the mailbox with the given mode and a raised version, which is what the store
  // is then expected to hold.
  void serveMode(const QString &mode, int status = 200) {
    if (status == 200) {
      server.on("PATCH", mailboxPath("m1"))
          .json(200, mailboxJson("m1", "m1@north.example", "active",
                                 {{"version", 7}, {"sendReady", readyMode(mode)}}))
          .once();
    } else {
      server.on("PATCH", mailboxPath("m1")).json(status, QJsonObject{{"status", status}}).once();
    }
  }

  std::unique_ptr<MainWindow> window;
  // The clock's time; `settle` is the one place that moves it, which keeps frames independent of
  // real time.
  double now = 0;
  RampupItem row;
};

TEST_F(WarmupSettingsModalTest, NothingChangedClosesWithoutARequest) {
  prepare();
  WarmupSettingsModal *shown = open();
  ASSERT_TRUE(shown);
  EXPECT_EQ(model->overlays()->modal()->title, "Warm-up settings");
  // Two spaces count as no tag, so the form still equals what it was opened with.
  type(shown->tagInput()->editor(), QStringLiteral("  "));
  pressSave();
  EXPECT_FALSE(modal());
  EXPECT_EQ(settingsPatches() + modePatches(), 0);
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(WarmupSettingsModalTest, SettingsAloneSendTheWholePatchWithTheStoresToast) {
  prepare();
  WarmupSettingsModal *shown = open();
  type(shown->dailyLimitBox()->field()->editor(), QStringLiteral("750"));
  // The box holds the value at its limit while typing: 750 already reads 500 before Save is
  // pressed.
  EXPECT_EQ(shown->dailyLimitBox()->text(), "500");
  shown->increaseToggle()->click();
  serveSettings();
  pressSave();
  EXPECT_FALSE(modal());
  ASSERT_EQ(settingsPatches(), 1);
  const RecordedRequest patch = sent("PATCH", rampupPathOf("m1/settings")).first();
  // The settings request carries no version, unlike the ready-mode request.
  EXPECT_FALSE(patch.hasHeader("If-Match"));
  // Two values were edited, yet all 11 fields go out.
  EXPECT_EQ(bodyOf(patch).size(), 11);
  EXPECT_EQ(bodyOf(patch).value("dailyLimit"), 500);
  EXPECT_EQ(bodyOf(patch).value("increasePerDay"), 1) << "switched on with no earlier increase";
  EXPECT_EQ(modePatches(), 0);
  EXPECT_EQ(everyToast, QStringList{"Warm-up settings saved"});
}

TEST_F(WarmupSettingsModalTest, ReadyModeChanges) {
  struct Case {
    const char *name;
    QString mode;      // the record's mode when opened
    bool alsoSettings; // the reply rate changes too
    QString sentMode;
  };
  const Case cases[] = {
      {"off alone", "auto", false, "hold"},
      {"on alone", "hold", false, "auto"},
      {"with the settings", "auto", true, "hold"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    prepare(Role::member, c.mode);
    // The cases share one server, whose record of requests keeps growing; each case is judged by
    // the difference from these numbers.
    const qsizetype settingsBefore = settingsPatches();
    const qsizetype modesBefore = modePatches();
    const qsizetype requestsBefore = server.requests().size();
    WarmupSettingsModal *shown = open();
    ASSERT_TRUE(shown->campaignsToggle());
    EXPECT_EQ(shown->campaignsToggle()->isOn(), c.mode == u"auto");
    shown->campaignsToggle()->click();
    if (c.alsoSettings) {
      type(shown->replyRateBox()->field()->editor(), QStringLiteral("55"));
      serveSettings();
    }
    serveMode(c.sentMode);
    pressSave();
    EXPECT_FALSE(modal());
    EXPECT_EQ(settingsPatches() - settingsBefore, c.alsoSettings ? 1 : 0);
    ASSERT_EQ(modePatches() - modesBefore, 1);
    const RecordedRequest mode = sent("PATCH", mailboxPath("m1")).last();
    EXPECT_EQ(bodyOf(mode), (QJsonObject{{"readyMode", c.sentMode}}));
    // The version of the opened record, 6, sent as a quoted entity tag.
    EXPECT_EQ(mode.header("If-Match"), QByteArray("\"6\""));
    if (c.alsoSettings) {
      // Skips the requests of earlier cases and finds this case's first PATCH, which proves the
      // order and not just the counts.
      const auto patched =
          std::find_if(server.requests().cbegin() + requestsBefore, server.requests().cend(),
                       [](const RecordedRequest &r) { return r.method == "PATCH"; });
      ASSERT_NE(patched, server.requests().cend());
      EXPECT_EQ(patched->path(), rampupPathOf("m1/settings")) << "the settings first";
    }
    EXPECT_EQ(everyToast, QStringList{"Warm-up settings saved"}) << "one toast";
    EXPECT_EQ(rampup().mailbox("m1")->sendReady->mode, c.sentMode);
    // Window before model, then both toast lists, because the next case compares the whole list
    // with a single entry.
    window.reset();
    model.reset();
    everyToast.clear();
    seenToasts.clear();
  }
}

TEST_F(WarmupSettingsModalTest, FailuresStayInTheModal) {
  prepare();
  WarmupSettingsModal *shown = open();
  shown->campaignsToggle()->click();
  type(shown->replyRateBox()->field()->editor(), QStringLiteral("55"));
  serveSettings();
  // The settings succeed and the mode fails, so the save ends half done. The modal must stay open,
  // and no success toast may appear for the half that went through.
  serveMode("hold", 500);
  pressSave();
  ASSERT_EQ(modal(), shown) << "still open";
  EXPECT_TRUE(shown->banner()->isVisible());
  EXPECT_EQ(shown->banner()->text(),
            "Couldn\u2019t save. Something went wrong on our side. Please try again.");
  // 55 was typed, but the stub answered with the original row, whose reply rate is 30. The store
  // keeps the answer and not the form's value.
  EXPECT_EQ(rampup().item("m1")->settings.replyRate, 30) << "the row took the service's answer";
  EXPECT_TRUE(everyToast.isEmpty());
  picture("banner");

  // Save again: the baseline is the opening's, so the settings go again, then the mode.
  serveSettings();
  serveMode("hold");
  pressSave();
  EXPECT_FALSE(modal());
  // One settings request per press, although the first press had already succeeded for them.
  EXPECT_EQ(settingsPatches(), 2);
  EXPECT_EQ(modePatches(), 2);
  EXPECT_EQ(everyToast, QStringList{"Warm-up settings saved"});
}

TEST_F(WarmupSettingsModalTest, ConflictsGiveTheirTextsAndAGoneRecordLeavesTheSettingsSaved) {
  prepare();
  WarmupSettingsModal *shown = open();
  type(shown->replyRateBox()->field()->editor(), QStringLiteral("55"));
  serveSettings(409);
  pressSave();
  EXPECT_EQ(shown->banner()->text(),
            "Couldn\u2019t save. This settings changed since you opened it. Close and try again.");

  // A mode refused as stale; then the record gone from the accounts page before the mode goes.
  type(shown->replyRateBox()->field()->editor(), QStringLiteral("30"));
  shown->campaignsToggle()->click();
  serveMode("hold", 409);
  pressSave();
  const QString account =
      "Couldn\u2019t save. This account changed since you opened it. Close and try again.";
  EXPECT_EQ(shown->banner()->text(), account);

  type(shown->replyRateBox()->field()->editor(), QStringLiteral("55"));
  // Holding the settings answer opens a gap between the two requests, in which the mailbox can be
  // taken out of the accounts list.
  server.on("PATCH", rampupPathOf("m1/settings")).json(200, row.toJson()).hold().once();
  shown->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  holdList({});
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !modal(); }));
  // The single request is the one refused with 409 earlier; the last save added none.
  EXPECT_EQ(modePatches(), 1) << "no mode request without the record";
  EXPECT_EQ(everyToast, QStringList{"Warm-up settings saved"}) << "the settings went through";
}

TEST_F(WarmupSettingsModalTest, ASaveOutlivesItsModal) {
  prepare();
  WarmupSettingsModal *shown = open();
  shown->campaignsToggle()->click();
  type(shown->replyRateBox()->field()->editor(), QStringLiteral("55"));
  server.on("PATCH", rampupPathOf("m1/settings")).json(200, row.toJson()).hold().once();
  serveMode("hold");
  shown->saveButton()->click();
  // Waits until the settings request has reached the server, so that the dismissal falls in the
  // middle of the save.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  model->overlays()->dismiss();
  settle();
  EXPECT_FALSE(modal());
  server.releaseAll();
  // The mode request goes out only after the modal is gone, so the save must not depend on the
  // modal's lifetime.
  ASSERT_TRUE(waitUntil([&] { return modePatches() == 1; }));
  ASSERT_TRUE(waitUntil([&] { return !everyToast.isEmpty(); }));
  EXPECT_EQ(everyToast, QStringList{"Warm-up settings saved"});
  EXPECT_EQ(rampup().mailbox("m1")->sendReady->mode, "hold");
}

TEST_F(WarmupSettingsModalTest, PoolAndUnloadedMailboxesSendNoMode) {
  prepare(Role::member, QStringLiteral("auto"), QStringLiteral("pool"));
  WarmupSettingsModal *shown = open();
  EXPECT_FALSE(shown->campaignsToggle()) << "a pool mailbox has no switch";
  type(shown->replyRateBox()->field()->editor(), QStringLiteral("55"));
  serveSettings();
  pressSave();
  EXPECT_EQ(modePatches(), 0);
  window.reset();
  model.reset();

  // Without a loaded record the switch is present, on and disabled: there is no known mode to
  // change and no version to send.
  prepare(Role::member, std::nullopt);
  shown = open();
  ASSERT_TRUE(shown->campaignsToggle());
  EXPECT_TRUE(shown->campaignsToggle()->isOn());
  EXPECT_FALSE(shown->campaignsToggle()->isEnabled());
  pressSave();
  EXPECT_FALSE(modal()) << "nothing to change";
  EXPECT_EQ(modePatches(), 0);
}

TEST_F(WarmupSettingsModalTest, AViewerGetsTheToastAndNoModal) {
  prepare(Role::viewer);
  // `open` returns null here because the role is refused before a modal is shown.
  EXPECT_FALSE(open());
  EXPECT_EQ(toastMessages(), QStringList{"Only members can change warm-up settings."});
}

TEST_F(WarmupSettingsModalTest, WithoutASessionTheBannerSaysSo) {
  prepare();
  WarmupSettingsModal *shown = open();
  type(shown->replyRateBox()->field()->editor(), QStringLiteral("55"));
  // The shared pointer keeps the session object alive through `end`, whatever the model does with
  // its own pointer.
  const std::shared_ptr<WorkspaceSession> kept = model->session();
  kept->end();
  pressSave();
  ASSERT_EQ(modal(), shown);
  EXPECT_EQ(shown->banner()->text(), "Couldn\u2019t save. Not signed in.");
  EXPECT_EQ(settingsPatches(), 0);
}

TEST_F(WarmupSettingsModalTest, TheFormAsSeen) {
  prepare();
  WarmupSettingsModal *shown = open();
  picture("on");
  EXPECT_FALSE(shown->increaseBox()->isVisible()) << "the row has no increase";
  shown->enabledToggle()->click();
  settle();
  EXPECT_FALSE(shown->dailyLimitBox()->isEnabled());
  EXPECT_FALSE(shown->increaseToggle()->isEnabled());
  EXPECT_EQ(shown->summary()->text(), "Warm-up is off: this account sends no warm-up emails.");
  picture("off");
  // Warm-up has to be on again first, since the increase switch is disabled while it is off.
  shown->enabledToggle()->click();
  shown->increaseToggle()->click();
  settle();
  EXPECT_TRUE(shown->increaseBox()->isVisible());
  picture("increase");

  // A tag too long blocks Save with "Advanced" closed too.
  EXPECT_FALSE(shown->advancedSection()->isVisible());
  // 45 characters against a limit of 40. The message is set even though its section is hidden, and
  // Save must refuse without sending anything.
  type(shown->tagInput()->editor(), QString(45, u'x'));
  EXPECT_EQ(shown->tagField()->messageLine()->text(), "At most 40 characters");
  shown->saveButton()->click();
  settle();
  EXPECT_EQ(settingsPatches(), 0);
  EXPECT_EQ(modal(), shown);
  shown->advancedButton()->click();
  settle();
  EXPECT_TRUE(shown->advancedSection()->isVisible());
  picture("tag-too-long");
  type(shown->tagInput()->editor(), QStringLiteral("wx"));
  settle();
  picture("advanced");
}

} // namespace warmupsettingsmodaltest
} // namespace vto::test
