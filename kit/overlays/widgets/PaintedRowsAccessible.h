#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

namespace vto {

// One row a widget paints itself, as assistive technology sees it.
struct PaintedRow {
  // Stable among the widget's rows while the row is shown.
  QString key;
  QString name;
  // Where it is drawn now, on the screen.
  QRect rect;
  // Highlighted: where the keyboard would act.
  bool active = false;
  bool disabled = false;
  bool checked = false;
  // Runs the row's action; none for a row that has no action of its own.
  std::function<void()> press;
};

// The accessible face of a widget that paints its rows instead of making a widget for each
// (a menu panel, the command palette's list): its child widgets, then one child per row,
// named, placed, highlighted and pressed as the widget says now. Screen readers read the rows
// through it, and so does the click-through of the real app.
class PaintedRowsAccessible final : public QAccessibleWidget {
public:
  using Rows = std::function<QList<PaintedRow>()>;

  PaintedRowsAccessible(QWidget *widget, QAccessible::Role role, const QString &name,
                        QAccessible::Role rowRole, Rows rows);
  ~PaintedRowsAccessible() override;

  int childCount() const override;
  QAccessibleInterface *child(int index) const override;
  int indexOfChild(const QAccessibleInterface *child) const override;

  // The rows as they are now.
  QList<PaintedRow> rows() const { return rows_(); }
  QAccessible::Role rowRole() const { return rowRole_; }

private:
  Rows rows_;
  QAccessible::Role rowRole_;
  // One interface per row key ever asked for, deleted with this one.
  mutable QHash<QString, QAccessible::Id> ids_;
};

} // namespace vto
