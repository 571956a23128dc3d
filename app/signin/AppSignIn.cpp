#include "signin/AppSignIn.h"

#include "signin/SignInModel.h"

#include "core/AppModel.h"

#include <QPointer>

namespace vto {

SignInModel &appSignIn(AppModel &app) {
  if (auto *made = app.findChild<SignInModel *>(QString(), Qt::FindDirectChildrenOnly)) {
    return *made;
  }
  auto *model = new SignInModel(app.client(), app.clock(), &app);
  model->setOnSignedIn([app = QPointer(&app)](StoredSession session) {
    if (app) {
      app->signedIn(std::move(session));
    }
  });
  // A notice while the keychain could not be read offers to read it again; once a session has
  // been read or stored, that offer and its notice are void.
  const auto notify = [app = &app, model](const QString &notice) {
    // Back to the e-mail step, where the notice shows: the step the user signed in from
    // would show nothing at all.
    model->changeEmail();
    if (app->isKeychainUnread()) {
      model->setNotice(notice, [app] { app->retryRestore(); });
    } else {
      model->setNotice(notice);
    }
  };
  QObject::connect(&app, &AppModel::signInNotice, model, notify);
  if (app.isKeychainUnread()) {
    notify(AppModel::keychainUnreadNotice());
  }
  QObject::connect(&app, &AppModel::signInRestart, model, &SignInModel::reset);
  QObject::connect(&app, &AppModel::googleRedirect, model, &SignInModel::completeGoogle);
  // Signed out, the screen is ready once it knows whether it offers Google.
  app.setSignInReady([model = QPointer(model)] { return model && model->methodsChecked(); });
  // Nothing is asked of the service for a screen that does not show: a restored session
  // sends no sign-in request.
  const auto follow = [app = &app, model] {
    if (app->phase() == AppModel::Phase::signedOut) {
      model->prepare();
    }
    if (model->offersRetry() && !app->isKeychainUnread()) {
      model->setNotice(std::nullopt);
    }
  };
  QObject::connect(&app, &AppModel::changed, model, follow);
  follow();
  return *model;
}

} // namespace vto
