/*
 * Keeps a settings list's error view in step with its last load, builds a row's icon buttons and
 * words a failed save. showFailure hands over to syncErrorState with the top of a box layout as
 * the place. The caller keeps the view pointer between calls and must start it at null, which is
 * what has the view made.
 */
#include "settings/SettingsChanges.h"

#include "core/AppModel.h"

#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"

#include <QHBoxLayout>

namespace vto {

namespace {

constexpr int settingsChangesActionSpacing = 4;

} // namespace

bool SettingsChanges::showFailure(VtoErrorState *&view, QBoxLayout *body, const QString &title,
                                  const std::optional<APIError> &failure, bool heldNothing,
                                  bool retrying, const std::function<void()> &retry) {
  return syncErrorState(
      view, title, failure, !heldNothing, retrying,
      [body](VtoErrorState *error) { body->insertWidget(0, error); }, retry);
}

QWidget *SettingsChanges::rowActions(const QList<RowAction> &actions) {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(settingsChangesActionSpacing);
  // Ahead of the buttons, so they gather at the row's far end.
  layout->addStretch();
  for (const RowAction &action : actions) {
    auto *button = new VtoIconButton(action.label, QString(action.icon), ButtonVariant::ghost,
                                     ButtonSize::md, false, TooltipPlacement::bottom);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    // With the row as context, the connection ends when the row is deleted.
    QObject::connect(button, &VtoIconButton::clicked, row, action.press);
  }
  return row;
}

bool SettingsChanges::syncErrorState(VtoErrorState *&error, const QString &title,
                                     const std::optional<APIError> &failure, bool held,
                                     bool retrying,
                                     const std::function<void(VtoErrorState *)> &place,
                                     const std::function<void()> &retry) {
  // Held data wins over a failure. The view is hidden, not deleted, and serves the next failure.
  if (held || !failure) {
    if (error != nullptr) {
      error->hide();
    }
    return false;
  }
  if (error == nullptr) {
    error = new VtoErrorState(title, *failure);
    place(error);
    // Connected once, at creation: a later call's title and retry are not taken up, so the first
    // retry must stay valid as long as the view.
    QObject::connect(error, &VtoErrorState::retry, error, retry);
  } else {
    error->setError(*failure);
  }
  error->setRetrying(retrying);
  error->show();
  return true;
}

std::optional<QString> SettingsChanges::editorFailure(const APIError &error, const QString &taken) {
  if (error.isCancelled()) {
    return std::nullopt;
  }
  return error.isConflict() ? taken : error.userMessage();
}

} // namespace vto
