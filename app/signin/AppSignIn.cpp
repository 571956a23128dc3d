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
  QObject::connect(&app, &AppModel::signInNotice, model, [model](const QString &notice) {
    // Back to the e-mail step, where the notice shows: the step the user signed in from
    // would show nothing at all.
    model->changeEmail();
    model->setNotice(notice);
  });
  QObject::connect(&app, &AppModel::signInRestart, model, &SignInModel::reset);
  QObject::connect(&app, &AppModel::googleRedirect, model, &SignInModel::completeGoogle);
  // Signed out, the screen is ready once it knows whether it offers Google.
  app.setSignInReady([model = QPointer(model)] { return model && model->methodsChecked(); });
  // Nothing is asked of the service for a screen that does not show: a restored session
  // sends no sign-in request.
  const auto prepareWhenSignedOut = [app = &app, model] {
    if (app->phase() == AppModel::Phase::signedOut) {
      model->prepare();
    }
  };
  QObject::connect(&app, &AppModel::changed, model, prepareWhenSignedOut);
  prepareWhenSignedOut();
  return *model;
}

} // namespace vto
