#pragma once

#include "core/HangWatcher.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class QWidget;

namespace vto {

class AppModel;

// Where outside events enter the app: the end of launch, addresses handed to
// the app (the Google sign-in redirect, from a second launch too), a reopen
// (a second launch without an address), and clicks on our notifications.
// Each is handed to the app model or to the windows.
class AppDelegate : public QObject {
  Q_OBJECT

public:
  explicit AppDelegate(QObject *parent = nullptr);
  // With a hang watcher of these options instead of the default one.
  explicit AppDelegate(HangWatcher::Options hangWatch, QObject *parent = nullptr);
  ~AppDelegate() override;

  // The end of launch: makes the UI font the application's font and starts
  // the hang watcher once the event loop runs; it stops when the loop ends.
  // The watcher takes samples once a main window has drawn its first frame.
  void finishLaunching();

  // Set once the main window shows the model. Addresses that arrived before
  // are handed over now, in the order they came.
  void setModel(AppModel *model);
  AppModel *model() const { return model_; }

  void openUrls(const QList<QUrl> &urls);
  // Brings the first window whose object name begins with "main" forward;
  // without one, makes a new main window.
  void reopen();
  // A click on one of our notifications.
  void route(const QVariantMap &userInfo);

  // Makes a new main window for reopen when none is left.
  void setMainWindowFactory(std::function<QWidget *()> factory) {
    makeMainWindow_ = std::move(factory);
  }

  // Brings the app's main window to the front (or makes one).
  void bringToFront();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QPointer<AppModel> model_;
  QList<QUrl> pendingUrls_;
  std::function<QWidget *()> makeMainWindow_;
  HangWatcher::Options hangWatch_;
  std::unique_ptr<HangWatcher> hangWatcher_;
  bool framed_ = false;
};

} // namespace vto
