#pragma once

#include "leads/filters/FacetRows.h"

#include "api/TaskHandle.h"

#include <QList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace vto {

class Clock;
class VtoControl;
class VtoTextField;

// The searchable value list of a filter: a search box, the chosen values first, then the
// database's own values with their lead counts (from a loader) or fixed options, an add row for
// a typed value where those are allowed, and a switch that shows more or fewer rows. It never
// writes the search: each change hands the whole new list to `onChange`, and the owner gives
// the stored list back through `setValues`. The rows are painted in one widget, so a keystroke
// redraws rows and makes no widgets. Loaded values last while the list lives; each time it is
// shown it loads again (the store caches the answers).
class FacetList final : public QWidget {
  Q_OBJECT

public:
  using OnChange = std::function<void(const QList<QString> &)>;
  // Never fails: a failed load answers an empty list.
  using Loader =
      std::function<QCoro::Task<QList<FacetPage::Item>>(std::optional<QString>, CancelToken)>;
  using LabelFormat = std::function<QString(const QString &)>;

  static constexpr double spacing = 6;
  static constexpr double searchHeight = 32;
  static constexpr double addRowHeight = 28;
  static constexpr double moreHeight = 22;
  static constexpr double searchWaitSeconds = 0.25;
  static constexpr int skeletonRows = 3;

  FacetList(const QList<QString> &values, OnChange onChange, Loader load,
            const LeadWords::Table &options, bool allowCustom,
            const std::optional<QString> &placeholder, LabelFormat format, qsizetype initial,
            Clock &clock, QWidget *parent = nullptr);
  ~FacetList() override;

  void setValues(const QList<QString> &values);
  const FacetRows &state() const { return rows_; }
  bool isLoaded() const { return loaded_; }
  // The rows drawn now.
  const QList<FacetPage::Item> &visibleRows() const { return visible_; }
  // The label drawn for a row.
  QString shownLabel(const FacetPage::Item &row) const;

  // None when the list has no search box.
  VtoTextField *searchField() const { return search_; }
  QWidget *rowsView() const { return rowsView_; }
  QWidget *skeleton() const { return skeleton_; }
  VtoControl *addRow() const { return addRow_; }
  VtoControl *moreButton() const { return more_; }

  // A click on the row of `value`.
  void toggle(const QString &value);
  // Return in the box, or the add row.
  void submit();
  // Loads again with the query in the box, for a search whose database changed.
  void reload();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void refreshRows();
  void queryEdited(const QString &text);
  void firstLoad();
  // Loads for `query` after `wait` (none: at once); only the newest load may set the rows.
  void startLoad(std::optional<QString> query, bool first, std::optional<double> wait);
  void setItems(const QList<FacetPage::Item> &items);

  OnChange onChange_;
  Loader load_;
  LabelFormat format_;
  Clock &clock_;
  FacetRows rows_;
  QList<FacetPage::Item> all_;
  QList<FacetPage::Item> visible_;
  bool loaded_ = false;
  qint64 generation_ = 0;
  TaskHandle firstLoadTask_;
  TaskHandle searchTask_;

  VtoTextField *search_ = nullptr;
  QWidget *rowsView_;
  QWidget *skeleton_ = nullptr;
  VtoControl *addRow_;
  VtoControl *more_;
};

} // namespace vto
