#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace vto {

class AppModel;
class ChipRow;
class ColumnsMenu;
class CountUp;
class LeadsFilterPanel;
class LeadsStore;
class LeadsTable;
class SelectionBar;
class SelectionKeys;
class TextBlock;
class VtoSegmented;

// The Search tab of the leads page: the filter column on the left; on the right the pool
// switch with its counts, the match count, the credits or unlocks left and the columns menu,
// the chips of the active filters, the selection bar while leads are ticked, and the results
// table with its empty and error states. It holds nothing: everything is the store's and its
// Search results'.
class LeadsSearchBody final : public QWidget {
  Q_OBJECT

public:
  LeadsSearchBody(LeadsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~LeadsSearchBody() override;

  // The match line's text ("Counting…", "1,234 leads match"); empty while hidden.
  QString matchText() const;
  // The credits or unlocks line's text; empty while hidden.
  QString usageText() const;

  LeadsFilterPanel *filterPanel() const { return filters_; }
  VtoSegmented *poolSwitch() const { return pools_; }
  ChipRow *chipRow() const { return chips_; }
  // The bar while leads are ticked, else none.
  SelectionBar *selectionBar() const { return bar_; }
  LeadsTable *table() const { return table_; }
  SelectionKeys *keys() const { return keys_; }
  QWidget *usageLine() const { return usage_; }

  // The kind of content the table shows without rows.
  enum class Empty { error, noMatch, noLeads };
  Empty emptyKind() const { return emptyKind_; }

private:
  void setupTopBar(QVBoxLayout *column);
  void setupTable(QVBoxLayout *column);
  void renderPools();
  void renderMatch();
  void renderUsage();
  void renderFilters();
  void renderSelection();
  void renderEmpty();

  QPointer<LeadsStore> store_;
  QPointer<AppModel> model_;
  LeadsFilterPanel *filters_ = nullptr;
  VtoSegmented *pools_ = nullptr;
  QWidget *match_ = nullptr;
  TextBlock *matchCount_ = nullptr;
  TextBlock *matchWords_ = nullptr;
  QWidget *usage_ = nullptr;
  CountUp *usageCount_ = nullptr;
  ChipRow *chips_ = nullptr;
  QVBoxLayout *column_ = nullptr;
  SelectionBar *bar_ = nullptr;
  LeadsTable *table_ = nullptr;
  SelectionKeys *keys_ = nullptr;
  Empty emptyKind_ = Empty::noLeads;
  bool emptySet_ = false;
};

} // namespace vto
