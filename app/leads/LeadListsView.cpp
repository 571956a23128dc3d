/*
 * Stacks the lists tab and an optional search body in one column and shows one of them at a time,
 * by the store's tab. The constructor applies that choice once, and each tab change applies it
 * again.
 */
#include "leads/LeadListsView.h"

#include "leads/LeadListsTab.h"
#include "leads/LeadsStore.h"

#include <QVBoxLayout>

namespace vto {

LeadListsView::LeadListsView(LeadsStore *store, AppModel *model, QWidget *searchBody,
                             QWidget *parent)
    : QWidget(parent), store_(store), searchBody_(searchBody) {
  auto *column = new QVBoxLayout(this);
  // The page frame pads its content already.
  column->setContentsMargins(0, 0, 0, 0);
  tab_ = new LeadListsTab(store, model);
  column->addWidget(tab_);
  if (searchBody_ != nullptr) {
    column->addWidget(searchBody_);
  }
  if (store != nullptr) {
    connect(store, &LeadsStore::tabChanged, this, &LeadListsView::follow);
  }
  follow();
}

void LeadListsView::follow() {
  // False without a store, so the lists tab then stays hidden.
  const bool lists = store_ && store_->tab() == LeadsStore::Tab::lists;
  tab_->setVisible(lists);
  if (searchBody_ != nullptr) {
    searchBody_->setVisible(!lists);
  }
}

} // namespace vto
