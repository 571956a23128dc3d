#include "core/AppDelegate.h"
#include "core/AppModel.h"
#include "notify/Notifier.h"
#include "notify/Updater.h"
#include "notify/WhatsNewCheck.h"
#include "overlays/widgets/AuthBackdrop.h"
#include "shell/MainWindow.h"
#include "shell/tray/MenuBarExtra.h"
#include "signin/AppSignIn.h"

#include "overlays/menus/OverlayHooks.h"
#include "platform/AppIdentity.h"
#include "platform/DesktopRegistration.h"
#include "session/SingleInstance.h"
#include "tables/layouts/VisualEffect.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QThreadPool>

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
    return QCoro::waitFor(vto::SingleInstance::handOver(serverName, QUrl()));
  }
  for (const QUrl &url : addresses) {
    if (!QCoro::waitFor(vto::SingleInstance::handOver(serverName, url))) {
      return false;
    }
  }
  return true;
}

} // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  vto::AppIdentity::apply();

  const QList<QUrl> addresses = launchAddresses(QApplication::arguments());
  vto::SingleInstance instance(vto::SingleInstance::defaultServerName());
  if (!instance.listen() && handOverToRunningInstance(instance.serverName(), addresses)) {
    return 0;
  }

  // The browser returns a Google sign-in through the desktop's handler of the callback
  // schemes: off the main thread, since asking the desktop runs xdg-mime, a shell script.
  QThreadPool::globalInstance()->start([setup = vto::DesktopRegistration::forThisApp()] {
    vto::DesktopRegistration::run(setup, vto::DesktopRegistration::xdgMime());
  });

  vto::VisualEffect::installGlassBackdrop();
  // Glass over a brand backdrop sees the backdrop itself; other glass keeps the material.
  vto::AuthBackdrop::installGlassBackdrop();
  // Before the first control: controls ask for their tooltips when they are made.
  vto::installOverlayHooks();

  vto::AppDelegate delegate;
  delegate.openUrls(addresses); // kept until the model exists
  QObject::connect(&instance, &vto::SingleInstance::urlReceived, &delegate,
                   [&delegate](const QUrl &url) { delegate.openUrls({url}); });
  QObject::connect(&instance, &vto::SingleInstance::reopenRequested, &delegate,
                   &vto::AppDelegate::reopen);
  delegate.finishLaunching();

  // Made before the model, which holds it until its own end.
  vto::Notifier notifier;
  vto::AppModel model;
  model.setNotifier(&notifier);
  QObject::connect(&notifier, &vto::Notifier::activated, &delegate,
                   [&delegate](const QVariantMap &userInfo, const QString &activationToken) {
                     // Wayland raises the window only with the server's token for this click.
                     if (!activationToken.isEmpty()) {
                       qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
                     }
                     delegate.route(userInfo);
                   });
  // Before the restore ends, so that the sign-in screen hears what it says.
  vto::appSignIn(model);
  // Once after an update, the release notes of the version now running.
  vto::WhatsNewCheck::attach(model);
  // Before the first window, whose sidebar shows the updater's state.
  model.setUpdater(vto::Updater::forApp(model, &model));
  delegate.setMainWindowFactory([&model]() -> QWidget * {
    auto *window = new vto::MainWindow(&model);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
  });
  auto *window = new vto::MainWindow(&model);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  delegate.setModel(&model);
  // With a tray, closing the window leaves the app running in it.
  const auto tray = vto::MenuBarExtra::makeIfAvailable(model, delegate);
  return QApplication::exec();
}
