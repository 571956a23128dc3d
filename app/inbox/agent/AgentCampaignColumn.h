#pragma once

#include "api/BadgeTone.h"
#include "tables/table/RowsAccessible.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace vto {

class TextBlock;

// One column of the campaigns card, Active or Inactive: a header with the count (a green dot
// before "Active"), the empty text while it holds no campaign, then one painted row per
// campaign (its name on one line and its status badge) with the tooltip "Make inactive" or
// "Make active". Rows are buttons to assistive technology, named after the campaign. A click
// on a row reports its id; the owner moves it.
class AgentCampaignColumn final : public QWidget, public AccessibleRows {
  Q_OBJECT

public:
  struct Row {
    QString id;
    QString name;
    QString status;
    BadgeTone tone = BadgeTone::neutral;

    friend bool operator==(const Row &, const Row &) = default;
  };

  static constexpr double rowPadding = 12;
  static constexpr double rowGap = 8;

  explicit AgentCampaignColumn(bool active, QWidget *parent = nullptr);
  ~AgentCampaignColumn() override;

  bool isActiveColumn() const { return active_; }
  QString emptyWords() const;
  QString rowTooltip() const;

  // The campaigns in the column, in the list's order; `disabled` rows take no clicks. The row of
  // `arrived` (a campaign that just moved here) fades in.
  void setRows(QList<Row> rows, bool disabled, const QString &arrived = {});
  const QList<Row> &rows() const { return rows_; }
  bool rowsDisabled() const { return disabled_; }

  TextBlock *title() const { return title_; }
  TextBlock *countText() const { return count_; }
  TextBlock *emptyText() const { return empty_; }
  // Where the rows are painted.
  QWidget *rowsArea() const { return area_; }
  // A row's rectangle in the rows area, and the name as it fits on its one line.
  QRectF rowRect(int row) const;
  QString shownName(int row) const;
  // The badge's rectangle in the rows area.
  QRectF badgeRect(int row) const;
  double rowHeight() const;

  int accessibleRowCount() const override;
  QString accessibleRowKey(int row) const override;
  std::optional<int> accessibleRowIndex(const QString &key) const override;
  QString accessibleRowName(int row) const override;
  QRect accessibleRowRect(int row) const override;
  bool accessibleRowFocused(int row) const override;
  std::optional<int> accessibleFocusedRow() const override;
  void accessibleRowPress(int row) override;
  std::vector<AccessibleTick> accessibleTicks(int row) const override;
  void accessibleTickPress(int row, int tick) override;

signals:
  void pressed(const QString &campaignId);

private:
  friend class AgentCampaignRows;

  bool active_;
  QList<Row> rows_;
  bool disabled_ = false;
  TextBlock *title_ = nullptr;
  TextBlock *count_ = nullptr;
  TextBlock *empty_ = nullptr;
  QWidget *area_ = nullptr;
  RowsAccessibility *accessibility_ = nullptr;
};

} // namespace vto
