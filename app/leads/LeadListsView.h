#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class LeadListsTab;
class LeadsStore;

// The leads page's body until the page has its tab bar: the Lists tab while the store's `tab`
// is lists, and `searchBody` (the results, when given) otherwise. It follows the store's tab
// as it changes.
class LeadListsView final : public QWidget {
  Q_OBJECT

public:
  LeadListsView(LeadsStore *store, AppModel *model, QWidget *searchBody = nullptr,
                QWidget *parent = nullptr);

  LeadListsTab *tab() const { return tab_; }

private:
  void follow();

  QPointer<LeadsStore> store_;
  LeadListsTab *tab_;
  QWidget *searchBody_;
};

} // namespace vto
