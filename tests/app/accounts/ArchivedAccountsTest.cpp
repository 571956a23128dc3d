/*
 * Opens the archived accounts modal over a real main window, against a scripted server, and checks
 * its rows, its wording, and what restore and delete do to the archive and the live list. Every
 * test runs once in the light scheme and once in the dark. open() builds the window and returns
 * once the archive has arrived, so routes must be registered before it; shown() and button() then
 * read the modal currently on screen. Clock, locale, scheme and overlay hooks outlive a single
 * test, which is why TearDown puts them back.
 */
#include "AccountsFixture.h"

#include "accounts/ArchivedAccountsModal.h"
#include "shell/MainWindow.h"

#include "api/Format.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/menus/OverlayHooks.h"

#include <QDir>

namespace vto::test {
namespace archivedaccountstest {

const QByteArray archivePath = mailboxesPath + "?limit=200&archived=1";

// a1 has an archive date, a2 has none, and a3 is a pool mailbox, so out of three entries the modal
// lists two.
QJsonArray archive() {
  return {
      mailboxJson("a1", "old@north.example", "paused", {{"archivedAt", "2025-03-01T10:00:00Z"}}),
      mailboxJson("a2", "gone@north.example", "active", {{"provider", "microsoft"}}),
      mailboxJson("a3", "warm@north.example", "active", {{"role", "pool"}}),
  };
}

class ArchivedAccountsTest : public AccountsFixture,
                             public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    ThemeEnvironment::shared().setReduceMotion(true);
    // A fixed clock, locale and zone keep the dates in the removal lines the same on any machine
    // and day.
    Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2025, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
    installOverlayHooks();
  }

  void TearDown() override {
    // The window was given a bare pointer to the model, so it goes before the base fixture's
    // teardown.
    window.reset();
    AccountsFixture::TearDown();
    removeOverlayHooks();
    Format::resetEnvironment();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
  }

  // Opens the modal over a window and waits for the archive.
  ArchivedAccountsModal *open() {
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    window = std::make_unique<MainWindow>(model.get());
    window->overlayHost()->setContent(new QWidget);
    window->resize(1320, 860);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ArchivedAccountsModal::open(&accounts(), model.get());
    auto *modal = shown();
    EXPECT_NE(modal, nullptr);
    EXPECT_TRUE(waitUntil([&] { return shown() && shown()->page().value() != nullptr; }));
    QCoreApplication::processEvents();
    return shown();
  }

  // Null when no modal is open and also when another kind is, such as the delete confirmation, so
  // tests use it to tell when the archive is back in place.
  ArchivedAccountsModal *shown() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<ArchivedAccountsModal *>(modal->content()) : nullptr;
  }

  // Searches within shownState() alone, so a button elsewhere in the modal is not found. Null
  // means no such label; shown() must not be null here.
  VtoIconButton *button(const QString &label) const {
    for (auto *found : shown()->shownState()->findChildren<VtoIconButton *>()) {
      if (found->label() == label) {
        return found;
      }
    }
    return nullptr;
  }

  // Writes a picture beside the test program, one per state and scheme, for example
  // accounts-archive-list-dark.png. Nothing compares it; the check is just that the file was
  // written.
  void save(const QString &state) {
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    const QString name = QStringLiteral("accounts-archive-%1-%2.png")
                             .arg(state, GetParam() == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  std::unique_ptr<MainWindow> window;
};

TEST_P(ArchivedAccountsTest, ListsEveryPageWithoutThePoolAndSaysWhenEachGoes) {
  signedIn();
  // The pool mailbox sits on the first page and a2 on the second, so the expected a1, a2 needs
  // both the filtering and the second request.
  server.on("GET", archivePath)
      .json(200, pageJson({archive()[0], archive()[2]}, {{"nextCursor", "p2"}}));
  server.on("GET", mailboxesPath + "?limit=200&cursor=p2&archived=1")
      .json(200, pageJson({archive()[1]}));
  ArchivedAccountsModal *modal = open();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(ids(modal->rows()), (QStringList{"a1", "a2"}));
  // The final date is 30 days after archiving: 1 March plus 30 is 31 March. a2 has no archive
  // date, so both of its dates become a dash.
  EXPECT_EQ(ArchivedAccountsModal::removalLine(modal->rows()[0]),
            "Removed 1 Mar. Goes for good 31 Mar 2025.");
  EXPECT_EQ(ArchivedAccountsModal::removalLine(modal->rows()[1]), "Removed -. Goes for good -.");
  EXPECT_EQ(ArchivedAccountsModal::goneDate(QStringLiteral("not a date")), "-");
  EXPECT_EQ(model->overlays()->modal()->title, "Archived accounts");
  EXPECT_EQ(model->overlays()->modal()->width, 720);
  EXPECT_NE(button("Restore old@north.example"), nullptr);
  EXPECT_NE(button("Delete gone@north.example for good"), nullptr);
  save(QStringLiteral("list"));
}

TEST_P(ArchivedAccountsTest, AnArchiveOfPoolMailboxesIsEmptyAndViewersGetNoButtons) {
  signedIn(Role::viewer);
  server.on("GET", archivePath).json(200, pageJson({archive()[2]}));
  ArchivedAccountsModal *modal = open();
  ASSERT_NE(modal, nullptr);
  EXPECT_NE(modal->findChild<VtoEmptyState *>(), nullptr);
  save(QStringLiteral("empty"));

  // A second route for the same path takes over from the first, so load() now receives all three
  // mailboxes and shows two.
  server.on("GET", archivePath).json(200, pageJson(archive()));
  modal->load();
  ASSERT_TRUE(waitUntil([&] { return modal->rows().size() == 2; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(button("Restore old@north.example"), nullptr);
  save(QStringLiteral("viewer"));
}

TEST_P(ArchivedAccountsTest, ARestoreThatFailsKeepsTheRowAndOneThatWorksReloadsTheList) {
  signedIn();
  serveList({}); // before the archive's route, which a later path-only route would shadow
  server.on("GET", archivePath).json(200, pageJson(archive()));
  // The first restore uses up the failing route; the second press gets the working one.
  server.on("POST", mailboxPath("a1/restore")).reply(500).once();
  server.on("POST", mailboxPath("a1/restore")).json(200, archive()[0].toObject());
  ArchivedAccountsModal *modal = open();
  ASSERT_NE(modal, nullptr);

  button("Restore old@north.example")->click();
  // The id is marked busy within the click itself, before the server's answer is handled.
  EXPECT_TRUE(modal->busy().contains("a1"));
  ASSERT_TRUE(waitUntil([&] { return modal->busy().isEmpty(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(modal->rows().size(), 2);
  ASSERT_NE(button("Restore old@north.example"), nullptr);
  EXPECT_TRUE(button("Restore old@north.example")->isEnabled());
  EXPECT_EQ(toastMessages(), QStringList{APIError::server(500).userMessage()});

  button("Restore old@north.example")->click();
  ASSERT_TRUE(waitUntil([&] { return liveLoads() == 1; }));
  EXPECT_EQ(ids(modal->rows()), QStringList{"a2"});
  EXPECT_EQ(everyToast.constLast(), "Account restored");
}

TEST_P(ArchivedAccountsTest, ARestoreEndsAfterTheModalClosedAndADeleteCanBeCalledOff) {
  signedIn();
  serveList({}); // before the archive's route, which a later path-only route would shadow
  server.on("GET", archivePath).json(200, pageJson(archive()));
  server.on("POST", mailboxPath("a1/restore")).json(200, archive()[0].toObject()).hold();
  server.on("DELETE", mailboxPath("a2?permanent=1")).reply(204);
  ArchivedAccountsModal *modal = open();
  ASSERT_NE(modal, nullptr);

  // Called off: the archive comes back as it was, and nothing is sent.
  button("Delete gone@north.example for good")->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Delete gone@north.example for good?");
  answerConfirm(false);
  // The same modal object returns, so its rows were kept while the confirmation stood in its
  // place.
  ASSERT_TRUE(waitUntil([&] { return shown() == modal; }));
  EXPECT_EQ(count("DELETE", mailboxPath("a2")), 0);

  // Confirmed: the row goes.
  button("Delete gone@north.example for good")->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] { return modal->rows().size() == 1; }));
  EXPECT_EQ(everyToast.constLast(), "gone@north.example deleted for good");
  EXPECT_EQ(liveLoads(), 0) << "the live list is not reloaded";

  // A restore whose answer comes after the modal closed still ends.
  button("Restore old@north.example")->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // The answer is still held here, so the restore has to finish without the modal that started it.
  model->overlays()->dismiss();
  ASSERT_TRUE(waitUntil([&] { return shown() == nullptr; }));
  QCoreApplication::processEvents();
  server.release();
  ASSERT_TRUE(waitUntil([&] { return liveLoads() == 1; }));
  EXPECT_EQ(everyToast.constLast(), "Account restored");
}

INSTANTIATE_TEST_SUITE_P(Schemes, ArchivedAccountsTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace archivedaccountstest
} // namespace vto::test
