#include "shell/AppStart.h"

#include "core/AppDelegate.h"
#include "core/AppModel.h"
#include "notify/Notifier.h"
#include "notify/Updater.h"
#include "notify/WhatsNewCheck.h"
#include "overlays/widgets/AuthBackdrop.h"
#include "shell/MainWindow.h"
#include "shell/tray/MenuBarExtra.h"
#include "signin/AppSignIn.h"

#include "design/foundation/SystemFonts.h"
#include "overlays/menus/OverlayHooks.h"
#include "platform/AppIdentity.h"
#include "platform/DesktopRegistration.h"
#include "platform/HeapTrim.h"
#include "session/Keychain.h"
#include "session/SingleInstance.h"
#include "tables/layouts/VisualEffect.h"

#include <QApplication>
#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QImageReader>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

namespace vto {

namespace {

// The addresses the app was started with (the desktop entry passes the
// Google sign-in callback as an argument). Options are skipped, and so is the
// value that follows an option written without "=".
QList<QUrl> launchAddresses(const QStringList &arguments) {
  QList<QUrl> addresses;
  bool optionValue = false;
  for (const QString &argument : arguments.mid(1)) {
    if (argument.startsWith(QLatin1Char('-'))) {
      optionValue = !argument.contains(QLatin1Char('='));
      continue;
    }
    if (std::exchange(optionValue, false)) {
      continue;
    }
    const QUrl url(argument, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) {
      addresses << url;
    }
  }
  return addresses;
}

// A later launch hands its addresses, or a plain reopen, to the running one.
bool handOverToRunningInstance(const QString &serverName, const QList<QUrl> &addresses) {
  if (addresses.isEmpty()) {
    return QCoro::waitFor(SingleInstance::handOver(serverName, QUrl()));
  }
  for (const QUrl &url : addresses) {
    if (!QCoro::waitFor(SingleInstance::handOver(serverName, url))) {
      return false;
    }
  }
  return true;
}

// Runs `work` once, when the event loop next turns after the window's first expose, which
// paints and flushes the whole window before it returns; or as the window goes, if it never
// showed.
void afterFirstFrame(QWidget *window, std::function<void()> work) {
  class Watch : public QObject {
  public:
    explicit Watch(std::function<void()> work) : QObject(qApp), work_(std::move(work)) {}
    void run() {
      if (work_) {
        std::exchange(work_, nullptr)();
      }
      deleteLater();
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
      if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &Watch::run);
      }
      return false;
    }

  private:
    std::function<void()> work_;
  };
  auto *watch = new Watch(std::move(work));
  window->windowHandle()->installEventFilter(watch);
  QObject::connect(window, &QObject::destroyed, watch, &Watch::run);
}

} // namespace

int runApp(int &argc, char **argv, const std::function<void(BundleInfo &)> &adjustBundle) {
  SystemFonts::readAhead();
  QApplication app(argc, argv);
  AppIdentity::apply();

  const QList<QUrl> addresses = launchAddresses(QApplication::arguments());
  SingleInstance instance(SingleInstance::defaultServerName());
  if (!instance.listen() && handOverToRunningInstance(instance.serverName(), addresses)) {
    return 0;
  }

  // The pool's jobs come in short bursts (the desktop registration below, images written to
  // the disk cache, logo thumbnails): a worker that waits a second for more work goes, rather
  // than idling half a minute after each burst.
  QThreadPool::globalInstance()->setExpiryTimeout(1000);
  // Pictures and frames come and go in blocks of megabytes: each gets pages of its own, which
  // go back to the system with it.
  HeapTrim::keepLargeBlocksApart();
  // The keychain is first read as the window shows: its library is loaded meanwhile.
  Keychain::loadAhead();
  // The menu bar's style icons are read by a reader that loads every image format plugin to
  // ask it about the file: loaded on another core meanwhile, the plugins no longer hold up the
  // first window (the loader's lock makes the window's reader wait for them if need be).
  QThreadPool::globalInstance()->start([] {
    QBuffer nothing;
    QImageReader probe(&nothing, "png");
    probe.canRead();
  });

  VisualEffect::installGlassBackdrop();
  // Glass over a brand backdrop sees the backdrop itself; other glass keeps the material.
  AuthBackdrop::installGlassBackdrop();
  // Before the first control: controls ask for their tooltips when they are made.
  installOverlayHooks();

  AppDelegate delegate;
  delegate.openUrls(addresses); // kept until the model exists
  QObject::connect(&instance, &SingleInstance::urlReceived, &delegate,
                   [&delegate](const QUrl &url) { delegate.openUrls({url}); });
  QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, &AppDelegate::reopen);
  delegate.finishLaunching();

  // Made before the model, which holds it until its own end.
  Notifier notifier;
  AppModel model;
  model.setNotifier(&notifier);
  QObject::connect(&notifier, &Notifier::activated, &delegate,
                   [&delegate](const QVariantMap &userInfo, const QString &activationToken) {
                     // Wayland raises the window only with the server's token for this click.
                     if (!activationToken.isEmpty()) {
                       qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
                     }
                     delegate.route(userInfo);
                   });
  // Before the restore ends, so that the sign-in screen hears what it says.
  appSignIn(model);
  // Once after an update, the release notes of the version now running.
  WhatsNewCheck::attach(model);
  // Before the first window, whose sidebar shows the updater's state.
  BundleInfo bundle = BundleInfo::main();
  if (adjustBundle) {
    adjustBundle(bundle);
  }
  model.setUpdater(Updater::forApp(model, bundle, &model));
  delegate.setMainWindowFactory([&model]() -> QWidget * {
    auto *window = new MainWindow(&model);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
  });
  auto *window = new MainWindow(&model);
  window->setAttribute(Qt::WA_DeleteOnClose);
  AppIdentity::applyIcon();
  window->show();
  // The browser returns a Google sign-in through the desktop's handler of the callback
  // schemes: off the main thread, since asking the desktop runs xdg-mime, a shell script, and
  // after the window's first frame, since the script's dozen short processes would share the
  // processor with it.
  afterFirstFrame(window, [setup = DesktopRegistration::forThisApp()] {
    QThreadPool::globalInstance()->start(
        [setup] { DesktopRegistration::run(setup, DesktopRegistration::xdgMime()); });
  });
  delegate.setModel(&model);
  // With a tray, closing the window leaves the app running in it.
  const auto tray = MenuBarExtra::makeIfAvailable(model, delegate);
  return QApplication::exec();
}

} // namespace vto
