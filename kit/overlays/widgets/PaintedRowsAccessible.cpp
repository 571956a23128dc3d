/*
 * Offers the rows a widget paints itself as accessible children, numbered after its real child
 * widgets. The rows come from a function that is called again whenever they are needed, so they
 * are not stored here. The first request for a row's child registers a small interface under the
 * row's key. That interface holds just the widget and the key and looks its row up again through
 * the widget's own interface, so it goes on serving the row when the row moves or is renamed.
 */
#include "overlays/widgets/PaintedRowsAccessible.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace vto {

namespace {

// One painted row: asks its widget's interface for the row's state at every question, so it
// is never stale, and is invalid once the widget or the row is gone.
class RowInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
  RowInterface(QWidget *widget, QString key) : widget_(widget), key_(std::move(key)) {}

  bool isValid() const override { return row().has_value(); }
  // Null because a painted row has no object of its own; `indexOfChild` relies on this to tell
  // rows from child widgets.
  QObject *object() const override { return nullptr; }
  QWindow *window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }

  QAccessibleInterface *parent() const override {
    return widget_ ? QAccessible::queryAccessibleInterface(widget_) : nullptr;
  }
  QAccessibleInterface *child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    const auto r = row();
    return r && t == QAccessible::Name ? r->name : QString();
  }
  void setText(QAccessible::Text, const QString &) override {}

  QRect rect() const override {
    const auto r = row();
    return r ? r->rect : QRect();
  }

  QAccessible::Role role() const override {
    const auto *face = owner();
    return face ? face->rowRole() : QAccessible::ListItem;
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    const auto r = row();
    if (!r) {
      s.invalid = true;
      return s;
    }
    s.focusable = true;
    s.selectable = true;
    s.focused = r->active;
    s.selected = r->active;
    s.disabled = r->disabled;
    s.checkable = r->checked;
    s.checked = r->checked;
    // Row rectangles are in screen coordinates, so the widget's own is moved there before the two
    // are compared. A widget 200 high at screen y 100 covers 100 to 299, and a row starting at 320
    // counts as invisible.
    const QRect seen = widget_->rect().translated(widget_->mapToGlobal(QPoint(0, 0)));
    s.invisible = !widget_->isVisible() || !seen.intersects(r->rect);
    s.offscreen = s.invisible;
    return s;
  }

  void *interface_cast(QAccessible::InterfaceType type) override {
    // The cast must name the action base: with two base classes its address can differ from that
    // of `this`, and a void pointer can't be adjusted later.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override {
    const auto r = row();
    return r && r->press && !r->disabled ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString &action) override {
    // A copy of the row, which keeps the `press` function alive while it runs even if pressing
    // changes the widget's rows.
    const auto r = row();
    if (action == pressAction() && r && r->press && !r->disabled) {
      r->press();
    }
  }
  QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
  const PaintedRowsAccessible *owner() const {
    // Null once the widget is gone or when its interface is of another type; `row` then finds
    // nothing and the answers fall back to their empty values.
    return widget_ ? dynamic_cast<PaintedRowsAccessible *>(
                         QAccessible::queryAccessibleInterface(widget_))
                   : nullptr;
  }

  std::optional<PaintedRow> row() const {
    const auto *face = owner();
    if (face == nullptr) {
      return std::nullopt;
    }
    for (const PaintedRow &r : face->rows()) {
      if (r.key == key_) {
        return r;
      }
    }
    return std::nullopt;
  }

  QPointer<QWidget> widget_;
  QString key_;
};

} // namespace

PaintedRowsAccessible::PaintedRowsAccessible(QWidget *widget, QAccessible::Role role,
                                             const QString &name, QAccessible::Role rowRole,
                                             Rows rows)
    : QAccessibleWidget(widget, role, name), rows_(std::move(rows)), rowRole_(rowRole) {}

PaintedRowsAccessible::~PaintedRowsAccessible() {
  for (const QAccessible::Id id : std::as_const(ids_)) {
    // Qt's registry keeps a registered interface until it is deleted by its id.
    QAccessible::deleteAccessibleInterface(id);
  }
}

int PaintedRowsAccessible::childCount() const {
  return QAccessibleWidget::childCount() + int(rows_().size());
}

QAccessibleInterface *PaintedRowsAccessible::child(int index) const {
  const int widgets = QAccessibleWidget::childCount();
  if (index < widgets) {
    return QAccessibleWidget::child(index);
  }
  // Rows start after the child widgets: with 2 of those, index 3 is row 1.
  const QList<PaintedRow> rows = rows_();
  if (index - widgets >= rows.size()) {
    return nullptr;
  }
  const QString &key = rows.at(index - widgets).key;
  auto it = ids_.constFind(key);
  // A key seen before gets its existing interface back, so a row keeps one identity however often
  // it is asked for.
  if (it == ids_.cend()) {
    it = ids_.insert(key, QAccessible::registerAccessibleInterface(
                              new RowInterface(qobject_cast<QWidget *>(object()), key)));
  }
  return QAccessible::accessibleInterface(*it);
}

int PaintedRowsAccessible::indexOfChild(const QAccessibleInterface *child) const {
  if (child == nullptr) {
    return -1;
  }
  if (child->object() != nullptr) {
    return QAccessibleWidget::indexOfChild(child);
  }
  const QList<PaintedRow> rows = rows_();
  for (auto it = ids_.cbegin(); it != ids_.cend(); ++it) {
    if (QAccessible::accessibleInterface(*it) == child) {
      // The interface is matched by identity, but its position is looked up afresh by key, since
      // rows may have been reordered. A key whose row is no longer there gives -1.
      const auto at = std::ranges::find(rows, it.key(), &PaintedRow::key);
      return at == rows.cend() ? -1 : QAccessibleWidget::childCount() + int(at - rows.cbegin());
    }
  }
  return -1;
}

} // namespace vto
