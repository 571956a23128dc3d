#pragma once

#include "leads/filters/FilterGroupKey.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace vto {

class LeadsStore;
class RailButton;
class VtoIconButton;

// The filter panel folded to a 60-point rail: Expand, one button per database (with its lead
// count in the tooltip once the totals are in), the keyword button and one button per group
// shown for the database, each badged with its count of values, and "Clear all N filters"
// while any filter is set. A group button reopens the column with that group open too. In a
// window too short for it, the rail scrolls without a bar.
class FilterRail final : public QWidget {
  Q_OBJECT

public:
  static constexpr double railWidth = 60;
  static constexpr double sectionPadding = 8;
  static constexpr double buttonSpacing = 4;

  // `clearAll` is the panel's Clear all, which also drops the pending keyword commits.
  FilterRail(LeadsStore *store, std::function<void()> clearAll, QWidget *parent = nullptr);

  VtoIconButton *expandButton() const { return expand_; }
  const QList<RailButton *> &databaseButtons() const { return databases_; }
  RailButton *keywordButton() const { return keyword_; }
  // The group buttons in order; each has its group's raw value as object name.
  const QList<RailButton *> &groupButtons() const { return groups_; }
  RailButton *groupButton(FilterGroupKey group) const;
  VtoIconButton *clearButton() const { return clear_; }
  QScrollArea *scrollArea() const { return scroll_; }

  QSize sizeHint() const override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void setupButtons(QWidget *body);
  void refresh();
  void rebuildGroups();
  void expand();
  void openAt(FilterGroupKey group);

  QPointer<LeadsStore> store_;
  std::function<void()> clearAll_;
  QScrollArea *scroll_ = nullptr;
  QWidget *body_ = nullptr;
  VtoIconButton *expand_ = nullptr;
  QList<RailButton *> databases_;
  RailButton *keyword_ = nullptr;
  QVBoxLayout *groupStack_ = nullptr;
  QList<RailButton *> groups_;
  QList<FilterGroupKey> shownGroups_;
  VtoIconButton *clear_ = nullptr;
};

} // namespace vto
