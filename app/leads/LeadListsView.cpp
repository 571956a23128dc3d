#include "leads/LeadListsView.h"

#include "leads/LeadListsTab.h"
#include "leads/LeadsStore.h"

#include <QVBoxLayout>

namespace vto {

LeadListsView::LeadListsView(LeadsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store) {
  auto *column = new QVBoxLayout(this);
  // The page frame pads its content already.
  column->setContentsMargins(0, 0, 0, 0);
  tab_ = new LeadListsTab(store, model);
  column->addWidget(tab_);
  if (store != nullptr) {
    connect(store, &LeadsStore::tabChanged, this, &LeadListsView::follow);
  }
  follow();
}

void LeadListsView::follow() {
  tab_->setVisible(store_ && store_->tab() == LeadsStore::Tab::lists);
}

} // namespace vto
