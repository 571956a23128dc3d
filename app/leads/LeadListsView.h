#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class LeadListsTab;
class LeadsStore;

// The leads page's body for its Lists tab: the tab while the store's `tab` is lists, and an
// empty body otherwise. It follows the store's tab as it changes.
class LeadListsView final : public QWidget {
  Q_OBJECT

public:
  LeadListsView(LeadsStore *store, AppModel *model, QWidget *parent = nullptr);

  LeadListsTab *tab() const { return tab_; }

private:
  void follow();

  QPointer<LeadsStore> store_;
  LeadListsTab *tab_;
};

} // namespace vto
