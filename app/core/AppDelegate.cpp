#include "core/AppDelegate.h"

#include "core/AppModel.h"
#include "core/HangWatcher.h"
#include "core/NotificationRoute.h"

#include "design/foundation/VtoType.h"

#include <QApplication>
#include <QWidget>

namespace vto {

AppDelegate::AppDelegate(QObject *parent) : AppDelegate(HangWatcher::Options(), parent) {}

AppDelegate::AppDelegate(HangWatcher::Options hangWatch, QObject *parent)
    : QObject(parent), hangWatch_(std::move(hangWatch)) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::finishLaunching() {
  // Menus, dialogs and every other text Qt draws take the UI font, at the
  // size the desktop chose.
  QFont font = QApplication::font();
  font.setFamily(VtoFont::family());
  QApplication::setFont(font);

  // The main thread is watched while the event loop runs: building the
  // first window before it, and tearing the model down after it, are no
  // stalls of a running app.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!hangWatcher_) {
          hangWatcher_ = std::make_unique<HangWatcher>(hangWatch_);
          hangWatcher_->start();
          if (framed_) {
            hangWatcher_->firstFrameShown();
          }
        }
      },
      Qt::QueuedConnection);
  // Stalls get samples only once the main window has drawn its first frame.
  qApp->installEventFilter(this);
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { hangWatcher_.reset(); });
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Paint && watched->isWidgetType() &&
      static_cast<QWidget *>(watched)->window()->objectName().startsWith(QLatin1String("main"))) {
    qApp->removeEventFilter(this);
    // Once this paint has reached the screen.
    QMetaObject::invokeMethod(
        this,
        [this] {
          framed_ = true;
          if (hangWatcher_) {
            hangWatcher_->firstFrameShown();
          }
        },
        Qt::QueuedConnection);
  }
  return false;
}

void AppDelegate::setModel(AppModel *model) {
  if (model_ == model) {
    return;
  }
  if (model_) {
    disconnect(model_, nullptr, this, nullptr);
  }
  model_ = model;
  if (!model_) {
    return;
  }
  connect(model_, &AppModel::bringToFront, this, &AppDelegate::bringToFront);
  // A browser may start the app with the redirect before its model exists:
  // such addresses wait here rather than being dropped.
  const QList<QUrl> pending = std::exchange(pendingUrls_, {});
  openUrls(pending);
}

void AppDelegate::openUrls(const QList<QUrl> &urls) {
  for (const QUrl &url : urls) {
    if (model_) {
      model_->handle(url);
    } else {
      pendingUrls_ << url;
    }
  }
}

void AppDelegate::bringToFront() {
  for (QWidget *window : QApplication::topLevelWidgets()) {
    if (window->objectName().startsWith(QLatin1String("main"))) {
      if (window->isMinimized()) {
        window->showNormal();
      } else {
        window->show();
      }
      window->raise();
      window->activateWindow();
      return;
    }
  }
  if (makeMainWindow_) {
    if (QWidget *window = makeMainWindow_()) {
      window->show();
      window->raise();
      window->activateWindow();
    }
  }
}

void AppDelegate::reopen() {
  bringToFront();
}

void AppDelegate::route(const QVariantMap &userInfo) {
  bringToFront();
  const auto route = notificationRoute(userInfo);
  if (!route || !model_) {
    return;
  }
  if (const auto *thread = std::get_if<OpenThreadRoute>(&*route)) {
    model_->openThread(thread->workspace, thread->thread);
  } else if (const auto *page = std::get_if<OpenPageRoute>(&*route)) {
    model_->open(page->workspace, page->page);
  }
}

} // namespace vto
