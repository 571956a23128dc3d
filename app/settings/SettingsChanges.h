#pragma once

#include "core/WorkspaceSession.h"

#include "api/Resource.h"
#include "design/controls/VtoButtonStyle.h"

#include "api/Resource.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QBoxLayout;
class QWidget;

namespace vto {

class VtoErrorState;

// The steps the settings tabs' lists and changes share: a list's load and its error view, the
// hovered row's icon buttons, a request whose failure goes to the report, a question before it,
// and an editor's message for a failed save.
namespace SettingsChanges {

struct RowAction {
  QString label;
  QLatin1StringView icon;
  std::function<void()> press;
};

// Loads `resource` with the request `request()` makes, through the session; a failure goes to
// the session's report (which shows it only while data is held, the resource keeping it
// otherwise).
template <typename T, typename MakeRequest>
QCoro::Task<> loadReported(Resource<T> *resource, QPointer<WorkspaceSession> session,
                           MakeRequest request) {
  auto loading = resource->load(
      [session, request]() -> QCoro::Task<std::expected<T, APIError>> {
        if (!session) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto sending = session->send(request());
        co_return co_await sending;
      },
      [session](const APIError &error) {
        if (session) {
          session->report(error);
        }
      });
  co_await loading;
}

// A list's error view: when the list failed with nothing held it shows (made on first need at
// the top of `body`, titled `title`, its retry running `retry`) and true comes back; otherwise
// it hides and the caller shows the table.
bool showFailure(VtoErrorState *&view, QBoxLayout *body, const QString &title,
                 const std::optional<APIError> &failure, bool heldNothing, bool retrying,
                 const std::function<void()> &retry);

// A row of ghost icon buttons at the end of a table row, each with its label as its tooltip
// below.
QWidget *rowActions(const QList<RowAction> &actions);

// The message under an editor's name after a failed save: `taken` when the name is already
// used (a conflict), else the error's own; none for a cancellation.
std::optional<QString> editorFailure(const APIError &error, const QString &taken);

// A tab's error state: it shows while nothing is held and the last load failed, made on first
// need and put in place by `place`, its Retry running `retry`. True while it shows.
bool syncErrorState(VtoErrorState *&error, const QString &title,
                    const std::optional<APIError> &failure, bool held, bool retrying,
                    const std::function<void(VtoErrorState *)> &place,
                    const std::function<void()> &retry);

// Loads a tab's `resource` with `request` through the session: a failure the resource does not
// keep as its own state goes to the session's report, without a context sentence.
template <typename T>
QCoro::Task<> loadReported(Resource<T> &resource, QPointer<WorkspaceSession> session,
                           APIRequest<T> request) {
  if (!session) {
    co_return;
  }
  auto loading = loadReported(&resource, session, [request] { return request; });
  co_await loading;
}

// Sends `request`; a failure goes to the session's report. True when the service answered.
template <typename Answer>
QCoro::Task<bool> sendReported(QPointer<WorkspaceSession> session, APIRequest<Answer> request,
                               CancelToken cancel) {
  if (!session) {
    co_return false;
  }
  auto sending = session->send(std::move(request), std::move(cancel));
  const auto answer = co_await sending;
  if (!session) {
    co_return false;
  }
  if (!answer) {
    session->report(APIError::wrap(answer.error()));
    co_return false;
  }
  co_return true;
}

// Asks first, in the danger tone; sends only when confirmed. True when the service answered.
template <typename Answer>
QCoro::Task<bool> confirmAndSend(QPointer<WorkspaceSession> session, QString title, QString body,
                                 QString confirmLabel, APIRequest<Answer> request,
                                 CancelToken cancel) {
  if (!session) {
    co_return false;
  }
  auto asking = session->confirm(std::move(title), std::move(body), std::move(confirmLabel),
                                 ButtonVariant::danger);
  const bool yes = co_await asking;
  if (!yes) {
    co_return false;
  }
  auto sending = sendReported(session, std::move(request), std::move(cancel));
  co_return co_await sending;
}

// Sends an editor's save and ends it: on success the toast, then `done` (the tab's reload),
// then the editor closes; on failure the message under its name, `taken` for a name already
// used. The editor may go meanwhile; the save still ends. `Editor` offers setError, setSaving
// and close.
template <typename Editor, typename Answer>
QCoro::Task<> runEditorSave(QPointer<Editor> editor, QPointer<WorkspaceSession> session,
                            APIRequest<Answer> request, QString taken, QString success,
                            std::function<QCoro::Task<>()> done, CancelToken cancel) {
  if (!session) {
    co_return;
  }
  auto sending = session->send(std::move(request), std::move(cancel));
  const auto answer = co_await sending;
  if (!answer) {
    if (editor) {
      if (const auto message = editorFailure(APIError::wrap(answer.error()), taken)) {
        editor->setError(message);
      }
      editor->setSaving(false);
    }
    co_return;
  }
  if (session) {
    session->toast(success);
  }
  if (done) {
    auto reloading = done();
    co_await reloading;
  }
  if (editor) {
    editor->close();
    editor->setSaving(false);
  }
}

// Runs a view's `load()` when the view is still there: the work of a task that may outlive it.
template <typename View> QCoro::Task<> reloadIfThere(QPointer<View> view) {
  if (view) {
    auto loading = view->load();
    co_await loading;
  }
}

} // namespace SettingsChanges

} // namespace vto
