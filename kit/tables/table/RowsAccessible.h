#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

class QAccessibleInterface;
class QWidget;

namespace vto {

// A row's target that changes data, as assistive technology meets it.
struct AccessibleTick {
  QString name;
  bool ticked = false;
  QRect rect; // in the rows' viewport; null while it is not drawn
  bool focused = false;
  // A tick box; otherwise a button (a named click target such as "Unlock").
  bool checkable = true;
};

// What a table tells assistive technology about its painted rows.
class AccessibleRows {
public:
  virtual ~AccessibleRows();

  virtual int accessibleRowCount() const = 0;
  virtual QString accessibleRowKey(int row) const = 0;
  virtual std::optional<int> accessibleRowIndex(const QString &key) const = 0;
  virtual QString accessibleRowName(int row) const = 0;
  // In the rows' viewport; null while the row is out of view.
  virtual QRect accessibleRowRect(int row) const = 0;
  virtual bool accessibleRowFocused(int row) const = 0;
  virtual std::optional<int> accessibleFocusedRow() const = 0;
  // The row's click.
  virtual void accessibleRowPress(int row) = 0;
  virtual std::vector<AccessibleTick> accessibleTicks(int row) const = 0;
  virtual void accessibleTickPress(int row, int tick) = 0;
};

// Gives the rows' viewport of a table one accessible child per row: a button named by the
// screen, whose press is the row's click, holding a check box for each of the row's targets
// that change data, ticked or not. The children live while their rows do.
class RowsAccessibility final : public QObject {
  Q_OBJECT

public:
  explicit RowsAccessibility(AccessibleRows *rows, QObject *parent = nullptr);
  ~RowsAccessibility() override;

  // The widget the rows are drawn in; its accessible interface lists them.
  void attach(QWidget *viewport);
  QWidget *viewport() const { return viewport_; }
  AccessibleRows *rows() const { return rows_; }

  // The rows changed: children of rows that went are let go.
  void rowsChanged();
  // The keyboard focus moved: assistive technology hears of the focused row or target.
  void focusMoved(std::optional<int> row, std::optional<int> tick);

  QAccessibleInterface *rowInterface(const QString &key);
  QAccessibleInterface *tickInterface(const QString &key, int tick);

private:
  // Lets go of the children of rows that went, or of all.
  void release(QHash<QString, unsigned> &ids, bool all);

  AccessibleRows *rows_;
  QPointer<QWidget> viewport_;
  QHash<QString, unsigned> rowIds_;
  QHash<QString, unsigned> tickIds_; // by key, a line break and the tick's place
};

} // namespace vto
