#include "settings/SettingsPage.h"

#include "settings/SettingsMenu.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsTabs.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vto {

SettingsPage::SettingsPage(SettingsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  setupMenu();
  setupColumn();
  row->addWidget(menu_);
  row->addWidget(scroll_, 1);
  if (model_) {
    connect(model_->router(), &Router::changed, this, &SettingsPage::showTab);
  }
  if (store_) {
    connect(store_, &SettingsStore::sessionChanged, this, [this] {
      shown_.reset();
      showTab();
    });
  }
  showTab();
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::setupMenu() {
  menu_ = new SettingsMenu(model_, this);
}

void SettingsPage::setupColumn() {
  scroll_ = new QScrollArea(this);
  scroll_->setAccessibleName(QStringLiteral("Settings content"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  auto *body = new QWidget(scroll_);
  holder_ = new QVBoxLayout(body);
  holder_->setContentsMargins(0, 0, 0, 0);
  holder_->setSpacing(0);
  holder_->addStretch(1);
  scroll_->setWidget(body);
  // After setWidget, which turns it on: a body that filled itself would keep the colours of the
  // scheme it was made in, the page's own fill shows through instead.
  body->setAutoFillBackground(false);
}

void SettingsPage::showTab() {
  const std::optional<SettingsTab> tab =
      model_ ? std::optional(model_->router()->settingsTab()) : std::nullopt;
  if (shown_ && tab == shown_) {
    return;
  }
  shown_ = tab;
  // A tab comes back with fresh view state: the old view goes, whatever tab it was.
  if (view_) {
    holder_->removeWidget(view_);
    delete view_.data();
  }
  WorkspaceSession *session = store_ ? store_->session() : nullptr;
  if (!tab || session == nullptr) {
    return;
  }
  QWidget *view = SettingsTabs::make(*tab, *session, *store_);
  if (view == nullptr) {
    return;
  }
  view->setMaximumWidth(contentWidth);
  holder_->insertWidget(0, view);
  view_ = view;
}

void SettingsPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  startLoad();
}

void SettingsPage::startLoad() {
  if (!store_ || store_->loaded() || load_.isRunning()) {
    return;
  }
  QPointer<SettingsStore> store = store_;
  store->setLoaded(true);
  // Owned by the page: a page that goes before the load ends leaves the flag down again, so
  // the next page that shows the store loads it.
  load_ = TaskHandle::start([store](CancelToken cancel) -> QCoro::Task<> {
    auto loading = store->load(cancel);
    co_await loading;
    if (store && cancel.isCancelled()) {
      store->setLoaded(false);
    }
  });
}

} // namespace vto
