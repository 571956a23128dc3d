/*
 * Drives an updater by calling the controller's callbacks on it directly and compares the state it
 * reports after each one. The helper builds one with just a preview value set, so no real
 * controller takes part and the tests decide which event comes when. A table walks single
 * transitions, and separate tests cover the preview, the refusal of bad keys and the moment the
 * install handler runs. State is read back through state() and the stateChanged signal, which has
 * to fire once for a change and not at all otherwise.
 */
#include "notify/Updater.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace vto::test {
namespace updatertest {

// An updater without a signing key.
std::unique_ptr<Updater> updaterWith(std::optional<QString> preview) {
  Updater::Options options;
  options.preview = std::move(preview);
  return std::make_unique<Updater>(std::move(options));
}

TEST(Updater, ThePreviewStartsReadyAndItsInstallReturnsToIdle) {
  auto updater = updaterWith(QStringLiteral("2.1"));
  // Without a key there is no controller to ask, so checking for updates is off even while a
  // preview shows as ready.
  EXPECT_FALSE(updater->hasController());
  EXPECT_FALSE(updater->canCheckForUpdates());
  EXPECT_EQ(updater->state(), UpdaterState::ready(QStringLiteral("2.1")));
  QList<UpdaterState> seen;
  // The slot reads the state while the signal is being sent, so the short stay in installing is
  // caught before idle replaces it.
  QObject::connect(updater.get(), &UpdaterPort::stateChanged, [&] { seen << updater->state(); });
  updater->primaryAction();
  EXPECT_EQ(seen, (QList<UpdaterState>{UpdaterState::installing(), UpdaterState::idle()}));

  EXPECT_EQ(updaterWith(QString())->state(), UpdaterState::idle());
  EXPECT_EQ(updaterWith(std::nullopt)->state(), UpdaterState::idle());
}

TEST(Updater, AKeyThatIsNoEd25519KeyMakesNoController) {
  // The last key is well-formed Base64 but holds 31 bytes, one short of the 32 in an Ed25519
  // public key, so a check of the encoding alone would let it through.
  for (const QString &key : {QString(), QStringLiteral("short"), QStringLiteral("@@@@"),
                             QString::fromLatin1(QByteArray(31, 'k').toBase64())}) {
    bool made = false;
    Updater::Options options;
    options.publicKey = key;
    // The factory notes that it was asked. The flag is declared before the updater because the
    // lambda keeps a reference to it.
    options.makeController = [&made](Updater &, const QByteArray &) -> UpdateController * {
      made = true;
      return nullptr;
    };
    Updater updater(std::move(options));
    EXPECT_FALSE(made) << key.toStdString();
  }
}

// The state table: from a state, through one event, to the next.
TEST(Updater, FollowsTheControllersEvents) {
  using Event = std::function<void(Updater &)>;
  // The handler is empty here, which is why the row "press while ready without an install" stays
  // in ready.
  const Event install = [](Updater &u) { u.willInstallUpdateOnQuit(QStringLiteral("3.0"), {}); };
  const Event leftToApp = [](Updater &u) {
    u.willHandleShowingUpdate(false, QStringLiteral("3.0"));
  };
  const Event shownItself = [](Updater &u) {
    u.willHandleShowingUpdate(true, QStringLiteral("3.0"));
  };
  const Event finish = [](Updater &u) { u.updateSessionWillFinish(); };
  const Event abort = [](Updater &u) { u.updateSessionAbortedWithError(); };
  const Event press = [](Updater &u) { u.primaryAction(); };

  const UpdaterState idle = UpdaterState::idle();
  const UpdaterState available = UpdaterState::available(QStringLiteral("2.1"));
  const UpdaterState ready = UpdaterState::ready(QStringLiteral("2.1"));
  const UpdaterState installing = UpdaterState::installing();
  struct Case {
    const char *name;
    UpdaterState from;
    Event event;
    UpdaterState to;
  };
  // An offer of 3.0 leaves a ready 2.1 alone, while a finished download of 3.0 replaces it. Finish
  // and abort do not take a ready update away either.
  const QList<Case> cases{
      {"found while idle", idle, leftToApp, UpdaterState::available(QStringLiteral("3.0"))},
      {"found while installing", installing, leftToApp,
       UpdaterState::available(QStringLiteral("3.0"))},
      {"found while ready", ready, leftToApp, ready},
      {"shown by the window", idle, shownItself, idle},
      {"downloaded while available", available, install,
       UpdaterState::ready(QStringLiteral("3.0"))},
      {"downloaded while ready", ready, install, UpdaterState::ready(QStringLiteral("3.0"))},
      {"window closed while available", available, finish, idle},
      {"window closed while ready", ready, finish, ready},
      {"abort while installing", installing, abort, idle},
      {"abort while ready", ready, abort, ready},
      {"abort while available", available, abort, available},
      {"press while idle", idle, press, idle},
      {"press while installing", installing, press, installing},
      {"press while ready without an install", ready, press, ready},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto updater = updaterWith(std::nullopt);
    // Into the starting state through the events themselves.
    switch (c.from.kind) {
    case UpdaterState::Kind::idle:
      break;
    case UpdaterState::Kind::available:
      updater->willHandleShowingUpdate(false, c.from.version);
      break;
    case UpdaterState::Kind::ready:
      updater->willInstallUpdateOnQuit(c.from.version, {});
      break;
    case UpdaterState::Kind::installing:
      // A handler that does nothing is still a handler, so the press moves from ready to
      // installing and stays there.
      updater->willInstallUpdateOnQuit(QStringLiteral("1.9"), [] {});
      updater->primaryAction();
      break;
    }
    ASSERT_EQ(updater->state(), c.from);
    // The spy starts after the set-up events, so their signals are not counted against the one
    // event under test.
    QSignalSpy changes(updater.get(), &UpdaterPort::stateChanged);
    c.event(*updater);
    EXPECT_EQ(updater->state(), c.to);
    EXPECT_EQ(changes.size(), c.from == c.to ? 0 : 1) << "only real changes are told";
  }
}

TEST(Updater, PressingReadyRunsTheInstallOnceInInstalling) {
  auto updater = updaterWith(std::nullopt);
  int runs = 0;
  UpdaterState during;
  updater->willInstallUpdateOnQuit(QStringLiteral("2.1"), [&] {
    ++runs;
    // Reading the state inside the handler proves that installing is set before the handler is
    // called, not after it returns.
    during = updater->state();
  });
  updater->primaryAction();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(during, UpdaterState::installing());
  EXPECT_EQ(updater->state(), UpdaterState::installing());
}

} // namespace updatertest
} // namespace vto::test
