#pragma once

#include "leads/filters/FilterGroupKey.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace vto {

class DatabaseOption;
class FilterGroupView;
class KeywordBlock;
class KeywordCommits;
class LeadsStore;
class SavedSearchesMenu;
class ScrollIndicatorOverlay;
class VtoButton;
class VtoIconButton;

// The expanded filter column: the header with the count of active filters, the saved-searches
// menu, "Clear all" and "Collapse filters", then, scrolling when taller than the card, the database
// switch, the keyword block and one view per filter group shown for the database. Each time it
// comes on screen it fills the keyword boxes from the search and, when no group is open yet, opens
// every group that holds a value.
class FilterColumn final : public QWidget {
  Q_OBJECT

public:
  static constexpr double columnWidth = 280;
  static constexpr double headerHeight = 48;
  static constexpr double inset = 12;
  static constexpr double sectionSpacing = 16;
  static constexpr double rowSpacing = 2;

  // `clearAll` is the panel's Clear all, which also drops the pending keyword commits.
  FilterColumn(LeadsStore *store, KeywordCommits *commits, std::function<void()> clearAll,
               QWidget *parent = nullptr);

  // Fills the keyword boxes and opens the active groups; run when the column comes on screen.
  void appear();

  QWidget *header() const { return header_; }
  QWidget *countBadge() const { return badge_; }
  SavedSearchesMenu *savedSearchesMenu() const { return savedMenu_; }
  VtoButton *clearButton() const { return clear_; }
  VtoIconButton *collapseButton() const { return collapse_; }
  const QList<DatabaseOption *> &databaseRows() const { return databases_; }
  KeywordBlock *keywords() const { return keywords_; }
  QScrollArea *scrollArea() const { return scroll_; }
  ScrollIndicatorOverlay *scrollIndicator() const { return indicator_; }
  // The group of each slot, in order.
  QList<FilterGroupKey> groupSlots() const { return slotGroups_; }
  FilterGroupView *groupSlot(FilterGroupKey group) const;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader();
  void setupBody();
  void refresh();
  void rebuildGroups();

  QPointer<LeadsStore> store_;
  QPointer<KeywordCommits> commits_;
  std::function<void()> clearAll_;
  QWidget *header_ = nullptr;
  QWidget *badge_ = nullptr;
  SavedSearchesMenu *savedMenu_ = nullptr;
  VtoButton *clear_ = nullptr;
  VtoIconButton *collapse_ = nullptr;
  QScrollArea *scroll_ = nullptr;
  ScrollIndicatorOverlay *indicator_ = nullptr;
  QList<DatabaseOption *> databases_;
  KeywordBlock *keywords_ = nullptr;
  QVBoxLayout *groups_ = nullptr;
  QList<FilterGroupKey> slotGroups_;
  QList<FilterGroupView *> slotWidgets_;
};

} // namespace vto
