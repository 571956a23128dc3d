#pragma once

#include "core/WorkspaceSession.h"

#include "design/controls/VtoButtonStyle.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace vto {

// The steps the settings tabs' changes share: the hovered row's icon buttons, a request whose
// failure goes to the report, a question before it, and an editor's message for a failed save.
namespace SettingsChanges {

struct RowAction {
  QString label;
  QLatin1StringView icon;
  std::function<void()> press;
};

// A row of ghost icon buttons at the end of a table row, each with its label as its tooltip
// below.
QWidget *rowActions(const QList<RowAction> &actions);

// The message under an editor's name after a failed save: `taken` when the name is already
// used (a conflict), else the error's own; none for a cancellation.
std::optional<QString> editorFailure(const APIError &error, const QString &taken);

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

} // namespace SettingsChanges

} // namespace vto
