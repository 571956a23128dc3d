#include "settings/SettingsChanges.h"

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
  if (!heldNothing || !failure) {
    if (view != nullptr) {
      view->hide();
    }
    return false;
  }
  if (view == nullptr) {
    view = new VtoErrorState(title, *failure);
    body->insertWidget(0, view);
    QObject::connect(view, &VtoErrorState::retry, view, retry);
  } else {
    view->setError(*failure);
  }
  view->setRetrying(retrying);
  view->show();
  return true;
}

QWidget *SettingsChanges::rowActions(const QList<RowAction> &actions) {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(settingsChangesActionSpacing);
  layout->addStretch();
  for (const RowAction &action : actions) {
    auto *button = new VtoIconButton(action.label, QString(action.icon), ButtonVariant::ghost,
                                     ButtonSize::md, false, TooltipPlacement::bottom);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    QObject::connect(button, &VtoIconButton::clicked, row, action.press);
  }
  return row;
}

std::optional<QString> SettingsChanges::editorFailure(const APIError &error, const QString &taken) {
  if (error.isCancelled()) {
    return std::nullopt;
  }
  return error.isConflict() ? taken : error.userMessage();
}

} // namespace vto
