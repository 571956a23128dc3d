/*
 * Keeps one UpdaterState in step with what an optional update controller reports, and turns the
 * box's single action into a check or an install. The constructor applies the preview, then makes,
 * connects and starts a controller if the key decodes. After that the controller's callbacks and
 * the action change the state through setState, which signals real changes. forApp gathers the
 * options from the user defaults, the bundle and the model.
 */
#include "notify/Updater.h"

#include "notify/UpdateModal.h"

#include "core/AppModel.h"
#include "overlays/desktop/ShowInFolder.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "platform/BundleInfo.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

namespace vto {

namespace {

// Counted after decoding: 32 bytes take 44 characters as padded Base64 text.
constexpr qsizetype updaterKeySize = 32;

} // namespace

Updater::Updater(Options options, QObject *parent) : UpdaterPort(parent) {
  if (options.preview && !options.preview->isEmpty()) {
    state_ = UpdaterState::ready(*options.preview);
    // Lets the ready look and its button be tried without a real update.
    installNow_ = [self = QPointer<Updater>(this)] {
      if (self) {
        self->setState(UpdaterState::idle());
      }
    };
  }
  // A key that is no 32-byte Base64 text could never verify anything: no controller then.
  if (options.publicKey && !options.publicKey->isEmpty() && options.makeController) {
    // With this option one stray character fails the whole key; the default decoding would skip it
    // and go on.
    const auto key = QByteArray::fromBase64Encoding(options.publicKey->toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (key && key.decoded.size() == updaterKeySize) {
      // The factory receives an updater still under construction: until it returns, controller_ is
      // null and hasController() answers false.
      controller_ = options.makeController(*this, key.decoded);
    }
  }
  // Connected before the start, so a signal sent while the controller starts is not lost.
  if (controller_ != nullptr) {
    connect(controller_, &UpdateController::busyChanged, this, &UpdaterPort::checkingChanged);
    connect(controller_, &UpdateController::installRequested, this, &Updater::primaryAction);
    controller_->startUpdater();
  }
}

Updater::~Updater() = default;

void Updater::primaryAction() {
  switch (state_.kind) {
  case UpdaterState::Kind::available:
    checkForUpdates();
    return;
  case UpdaterState::Kind::ready:
    if (installNow_) {
      // The state changes before the action runs, because the action may report back during the
      // call. The preview's action goes from ready through installing to idle; setting installing
      // afterwards would leave the box stuck there. A second click finds installing and does
      // nothing.
      setState(UpdaterState::installing());
      // A copy: the action may replace itself.
      const std::function<void()> install = installNow_;
      install();
    }
    return;
  case UpdaterState::Kind::idle:
  case UpdaterState::Kind::installing:
    return;
  }
}

bool Updater::canCheckForUpdates() const {
  return controller_ != nullptr && controller_->canCheckForUpdates();
}

void Updater::checkForUpdates() {
  if (controller_ != nullptr) {
    controller_->checkForUpdates();
  }
}

void Updater::willInstallUpdateOnQuit(const QString &version, std::function<void()> installNow) {
  // Stored before the state changes, so a listener that reacts to stateChanged by calling
  // primaryAction already finds the action.
  installNow_ = std::move(installNow);
  setState(UpdaterState::ready(version));
}

void Updater::willHandleShowingUpdate(bool handled, const QString &version) {
  // A ready update is not pushed back to a mere offer by a later find.
  if (handled || state_.kind == UpdaterState::Kind::ready) {
    return;
  }
  setState(UpdaterState::available(version));
}

void Updater::updateSessionWillFinish() {
  // The end of a session withdraws just an offer; a ready or installing state outlives it.
  if (state_.kind == UpdaterState::Kind::available) {
    setState(UpdaterState::idle());
  }
}

void Updater::updateSessionAbortedWithError() {
  if (state_.kind == UpdaterState::Kind::installing) {
    setState(UpdaterState::idle());
  }
}

void Updater::setState(UpdaterState state) {
  if (state_ == state) {
    return;
  }
  state_ = std::move(state);
  emit stateChanged();
}

Updater *Updater::forApp(AppModel &model, const BundleInfo &bundle, QObject *parent) {
  // These settings are read within this call alone. The hooks below keep a reference to the model,
  // so it must outlive the controller that holds them.
  QSettings settings;
  const UserDefaults defaults(&settings, QCoreApplication::arguments());
  Options options;
  options.preview = defaults.text(QStringLiteral("VTO_UPDATE_PREVIEW"));
  options.publicKey = bundle.text(QStringLiteral("VantoroUpdatePublicKey"));
  options.makeController = [&model, bundle](Updater &updater,
                                            const QByteArray &key) -> UpdateController * {
    UpdateController::Settings settings;
    settings.feed = QUrl(bundle.text(QStringLiteral("VantoroUpdateFeedURL")).value_or(QString()));
    settings.publicKey = key;
    settings.kind =
        bundle.text(QStringLiteral("VantoroUpdateKind")).value_or(QStringLiteral("deb"));
    settings.arch = QSysInfo::currentCpuArchitecture();
    // A missing or unreadable build number becomes 0.
    settings.build =
        bundle.text(QStringLiteral("CFBundleVersion")).value_or(QString()).toLongLong();
    // The one environment variable the app reads: Linux has no other way to name the running
    // AppImage, which its runtime puts there.
    settings.appImage = qEnvironmentVariable("APPIMAGE");
    settings.workFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                          QStringLiteral("/updates");
    settings.downloadsFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    UpdateController::Hooks hooks;
    hooks.presentSession = [&model](UpdateController &controller) {
      UpdateModal::present(*model.overlays(), controller);
    };
    // Guarded because the hand-over may come after the updater is gone: the folder still opens,
    // but the toast, whose action needs an owner, is left out.
    QPointer<Updater> owner(&updater);
    hooks.handedOver = [&model, owner](const QString &path, const QString &version) {
      showInFolder(path);
      if (owner) {
        model.toasts()->show(QStringLiteral("Version ") + version +
                                 QStringLiteral(" is in your Downloads folder. Install it with "
                                                "your package manager."),
                             Toasts::Tone::success,
                             Toasts::Action{QStringLiteral("Show in folder"), owner.data(),
                                            [path] { showInFolder(path); }});
      }
    };
    hooks.startDetached = [](const QString &program) {
      return QProcess::startDetached(program, {});
    };
    hooks.quit = [] { QCoreApplication::quit(); };
    return new UpdateController(std::move(settings), std::move(hooks), updater, model.clock(),
                                &updater);
  };
  return new Updater(std::move(options), parent);
}

} // namespace vto
