/*
 * Builds a row for each tab of each group once, then only hides, shows and marks those rows. A
 * click does not mark the row itself: it sets the tab on the router, whose change signal leads
 * back to sync, where the selection is drawn from the router's state. The app model's change
 * signal leads to the same method, and shows decides there which rows the current workspace's plan
 * allows.
 */
#include "settings/SettingsMenu.h"

#include "settings/SettingsMenuRow.h"

#include "core/AppModel.h"
#include "core/Router.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "session/StoredSession.h"

#include <QVBoxLayout>

namespace vto {

namespace {

// The workspace the stored session has open: only an exact slug match counts.
const WorkspaceSummary *settingsMenuCurrent(const StoredSession *stored) {
  if (stored == nullptr || !stored->currentSlug) {
    return nullptr;
  }
  for (const WorkspaceSummary &workspace : stored->workspaces) {
    if (workspace.slug == *stored->currentSlug) {
      return &workspace;
    }
  }
  return nullptr;
}

} // namespace

SettingsMenu::SettingsMenu(AppModel *model, QWidget *parent) : QScrollArea(parent), model_(model) {
  setAccessibleName(QStringLiteral("Settings menu"));
  setFixedWidth(width);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

  auto *body = new QWidget(this);
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(groupSpacing);
  for (const SettingsGroup &group : settingsGroups()) {
    auto *block = new QVBoxLayout;
    block->setSpacing(rowSpacing);
    auto *heading =
        new TextBlock(group.title, vtoText(Tokens::Typography::caption, Palette::textHint), false,
                      Qt::AlignLeft | Qt::AlignVCenter);
    titles_ << heading;
    auto *headingBox = new QVBoxLayout;
    headingBox->setContentsMargins(titlePadding, 0, titlePadding, titleBottom);
    headingBox->addWidget(heading);
    block->addLayout(headingBox);
    for (const SettingsTab tab : group.tabs) {
      auto *item = new SettingsMenuRow(tab, body);
      // The model is checked at the time of the click, since the menu does not own it and it may
      // be gone by then.
      connect(item, &SettingsMenuRow::clicked, this, [this, tab] {
        if (model_) {
          model_->router()->setSettingsTab(tab);
        }
      });
      rows_.insert(tab, item);
      block->addWidget(item);
    }
    column->addLayout(block);
  }
  column->addStretch(1);
  setWidget(body);
  // After setWidget, which turns it on: the page's own fill shows through, in every scheme.
  body->setAutoFillBackground(false);

  if (model_) {
    connect(model_, &AppModel::changed, this, &SettingsMenu::sync);
    connect(model_->router(), &Router::changed, this, &SettingsMenu::sync);
  }
  // The signals report only later changes, so the first state is set here, also when there is no
  // model.
  sync();
}

// With no current workspace, or one without a plan, credits is hidden but clients and migration
// stay, since an empty optional differs from any string. A plan of "credits" turns that around:
// credits shows and the other two go.
bool SettingsMenu::shows(SettingsTab tab, const StoredSession *stored) {
  const WorkspaceSummary *current = settingsMenuCurrent(stored);
  const std::optional<QString> plan = current != nullptr ? current->plan : std::nullopt;
  switch (tab) {
  case SettingsTab::credits:
    if (!plan) {
      return false;
    }
    // stored cannot be null here, because a plan is only found through it.
    return *plan == QStringLiteral("credits") ||
           (*plan == QStringLiteral("internal") && stored->user.isPlatformAdmin.value_or(false));
  case SettingsTab::clients:
  case SettingsTab::migration:
    return plan != QStringLiteral("credits");
  default:
    return true;
  }
}

void SettingsMenu::sync() {
  const StoredSession *stored = model_ && model_->stored() ? &*model_->stored() : nullptr;
  const bool routed = model_ != nullptr;
  const SettingsTab selected = routed ? model_->router()->settingsTab() : SettingsTab{};
  for (auto it = rows_.begin(); it != rows_.end(); ++it) {
    it.value()->setVisible(shows(it.key(), stored));
    // Without a model, selected is just a value-initialized tab that could equal a real key;
    // routed keeps that row unmarked.
    it.value()->setSelected(routed && selected == it.key());
  }
}

} // namespace vto
