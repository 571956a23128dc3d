/*
 * Gives painted rows and their ticks accessible interfaces, though no widgets stand behind them.
 * Qt asks rowsFactory() for a viewport's interface; that finds the owning RowsAccessibility
 * through a property attach() set, and the viewport's interface then lists rows, which in turn
 * list ticks. Row and tick interfaces store only a key and a place and ask the owner's
 * AccessibleRows for everything else at each call. The owner makes them on demand, registers them
 * with Qt and remembers their ids until rowsChanged(), attach() or its destructor lets them go.
 */
#include "tables/table/RowsAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <QWindow>

namespace vto {

namespace {

// The viewport carries a pointer to its RowsAccessibility under this name, which is how the
// factory, handed nothing but an object, finds the table behind it.
const char *const rowsProperty = "vtoAccessibleRows";

// Tick 2 of row "a7" gets "a7", a line break and "2". release() cuts at the first line break to
// get the row's key back, so a row key must not contain one.
QString tickId(const QString &key, int tick) {
  return key + QLatin1Char('\n') + QString::number(tick);
}

RowsAccessibility *accessibilityOf(const QObject *object) {
  if (object == nullptr) {
    return nullptr;
  }
  return qobject_cast<RowsAccessibility *>(object->property(rowsProperty).value<QObject *>());
}

// Qt expects rectangles of accessible interfaces in screen coordinates, while the table gives them
// in the viewport's. A null rectangle, meaning not drawn, stays null.
QRect globalRect(const RowsAccessibility *owner, const QRect &rect) {
  QWidget *viewport = owner->viewport();
  if (viewport == nullptr || rect.isNull()) {
    return {};
  }
  return QRect(viewport->mapToGlobal(rect.topLeft()), rect.size());
}

// Declared ahead because the viewport's class needs it before RowAccessible is defined.
std::optional<int> rowOf(const QAccessibleInterface *child);

// The viewport: its rows first, then its real child widgets (a hovered row's buttons).
class RowsViewportAccessible final : public QAccessibleWidget {
public:
  RowsViewportAccessible(QWidget *viewport, RowsAccessibility *owner)
      : QAccessibleWidget(viewport, QAccessible::List), owner_(owner) {}

  int childCount() const override { return rowCount() + QAccessibleWidget::childCount(); }

  QAccessibleInterface *child(int index) const override {
    const int rows = rowCount();
    if (index < 0) {
      return nullptr;
    }
    // With 5 rows and 2 child widgets, indexes 0 to 4 are rows, and 5 and 6 become the widgets'
    // own 0 and 1. indexOfChild() adds the row count back, so the two must agree.
    if (index < rows) {
      return owner_->rowInterface(owner_->rows()->accessibleRowKey(index));
    }
    return QAccessibleWidget::child(index - rows);
  }

  int indexOfChild(const QAccessibleInterface *child) const override {
    // Painted children have no QObject, which tells them from real widgets. A tick gives -1 here,
    // as it is a child of its row and not of the viewport.
    if (child != nullptr && child->object() == nullptr) {
      const std::optional<int> row = rowOf(child);
      return row ? *row : -1;
    }
    const int index = QAccessibleWidget::indexOfChild(child);
    return index < 0 ? -1 : index + rowCount();
  }

  QAccessibleInterface *focusChild() const override {
    if (owner_) {
      // A focused row is asked for first: it is only painted, so Qt's own search through the child
      // widgets cannot find it.
      if (const std::optional<int> row = owner_->rows()->accessibleFocusedRow()) {
        return owner_->rowInterface(owner_->rows()->accessibleRowKey(*row));
      }
    }
    return QAccessibleWidget::focusChild();
  }

private:
  int rowCount() const { return owner_ ? owner_->rows()->accessibleRowCount() : 0; }

  QPointer<RowsAccessibility> owner_;
};

// What rows and ticks share: no object of their own, a place in the viewport's window.
class PaintedAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
  PaintedAccessible(RowsAccessibility *owner, QString key) : owner_(owner), key_(std::move(key)) {}

  QObject *object() const override { return nullptr; }
  QWindow *window() const override {
    QWidget *viewport = owner_ ? owner_->viewport() : nullptr;
    return viewport != nullptr ? viewport->window()->windowHandle() : nullptr;
  }
  QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
  relations(QAccessible::Relation) const override {
    return {};
  }
  void setText(QAccessible::Text, const QString &) override {}
  void *interface_cast(QAccessible::InterfaceType type) override {
    // The caller gets an untyped pointer and treats it as the action interface. That is the second
    // base class, at another address than `this`, so the cast has to come before the type is lost.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                : nullptr;
  }
  QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
  // Looks the key up at each call, so an interface that assistive technology holds on to follows
  // its row when the rows are reordered. It gives none once the row or the owner is gone, and the
  // methods built on it then return empty answers.
  std::optional<int> row() const {
    return owner_ ? owner_->rows()->accessibleRowIndex(key_) : std::nullopt;
  }

  QPointer<RowsAccessibility> owner_;
  QString key_;
};

class TickAccessible final : public PaintedAccessible {
public:
  TickAccessible(RowsAccessibility *owner, QString key, int tick)
      : PaintedAccessible(owner, std::move(key)), tick_(tick) {}

  bool isValid() const override { return tick().has_value(); }
  QAccessibleInterface *parent() const override {
    return owner_ ? owner_->rowInterface(key_) : nullptr;
  }
  QAccessibleInterface *child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }
  QAccessibleInterface *focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    const auto found = tick();
    if (!found) {
      return {};
    }
    if (t == QAccessible::Name) {
      return found->name;
    }
    if (t == QAccessible::Value && found->checkable) {
      return found->ticked ? QStringLiteral("ticked") : QStringLiteral("not ticked");
    }
    return {};
  }
  QRect rect() const override {
    const auto found = tick();
    return found ? globalRect(owner_, found->rect) : QRect();
  }
  QAccessible::Role role() const override {
    const auto found = tick();
    return found && !found->checkable ? QAccessible::Button : QAccessible::CheckBox;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    const auto found = tick();
    // A tick that is no longer found is described as an unchecked, off-screen tick box, in step
    // with what role() answers for it.
    state.checkable = !found || found->checkable;
    state.focusable = true;
    state.checked = found && found->checkable && found->ticked;
    state.focused = found && found->focused;
    state.offscreen = !found || found->rect.isNull();
    return state;
  }
  QStringList actionNames() const override {
    const auto found = tick();
    if (found && !found->checkable) {
      return {pressAction()};
    }
    return {toggleAction(), pressAction()};
  }
  void doAction(const QString &name) override {
    const std::optional<int> at = row();
    // Toggling and pressing lead to the same call; the row's position is the one it has now, not
    // the one it had when the interface was made.
    if (at && (name == toggleAction() || name == pressAction())) {
      owner_->rows()->accessibleTickPress(*at, tick_);
    }
  }

private:
  std::optional<AccessibleTick> tick() const {
    const std::optional<int> at = row();
    if (!at) {
      return std::nullopt;
    }
    const std::vector<AccessibleTick> ticks = owner_->rows()->accessibleTicks(*at);
    // The list may have shrunk since this interface was made: place 2 in a list of two gives none,
    // which makes isValid() false.
    return tick_ < int(ticks.size()) ? std::optional(ticks[size_t(tick_)]) : std::nullopt;
  }

  int tick_;
};

class RowAccessible final : public PaintedAccessible {
public:
  using PaintedAccessible::PaintedAccessible;

  std::optional<int> index() const { return row(); }

  bool isValid() const override { return row().has_value(); }
  QAccessibleInterface *parent() const override {
    QWidget *viewport = owner_ ? owner_->viewport() : nullptr;
    return viewport != nullptr ? QAccessible::queryAccessibleInterface(viewport) : nullptr;
  }
  QAccessibleInterface *child(int index) const override {
    return index >= 0 && index < childCount() ? owner_->tickInterface(key_, index) : nullptr;
  }
  int childCount() const override {
    const std::optional<int> at = row();
    return at ? int(owner_->rows()->accessibleTicks(*at).size()) : 0;
  }
  int indexOfChild(const QAccessibleInterface *child) const override {
    for (int i = 0; i < childCount(); ++i) {
      // Comparing pointers works because tickInterface() hands out the same registered interface
      // for the same key and place. It also makes those not asked for before.
      if (owner_->tickInterface(key_, i) == child) {
        return i;
      }
    }
    return -1;
  }
  QAccessibleInterface *childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i) {
      QAccessibleInterface *tick = owner_->tickInterface(key_, i);
      // The point and the tick's rectangle are both in screen coordinates. A tick that is not
      // drawn has an empty rectangle and so is never hit.
      if (tick != nullptr && tick->rect().contains(x, y)) {
        return tick;
      }
    }
    return nullptr;
  }
  QAccessibleInterface *focusChild() const override {
    const std::optional<int> at = row();
    if (!at) {
      return nullptr;
    }
    const std::vector<AccessibleTick> ticks = owner_->rows()->accessibleTicks(*at);
    for (int i = 0; i < int(ticks.size()); ++i) {
      if (ticks[size_t(i)].focused) {
        return owner_->tickInterface(key_, i);
      }
    }
    // None of the ticks has the focus; whether the row itself has it is told by state().
    return nullptr;
  }
  QString text(QAccessible::Text t) const override {
    const std::optional<int> at = row();
    return at && t == QAccessible::Name ? owner_->rows()->accessibleRowName(*at) : QString();
  }
  QRect rect() const override {
    const std::optional<int> at = row();
    return at ? globalRect(owner_, owner_->rows()->accessibleRowRect(*at)) : QRect();
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State state;
    const std::optional<int> at = row();
    state.focusable = true;
    state.focused = at && owner_->rows()->accessibleRowFocused(*at);
    state.offscreen = !at || owner_->rows()->accessibleRowRect(*at).isNull();
    return state;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString &name) override {
    const std::optional<int> at = row();
    if (at && name == pressAction()) {
      owner_->rows()->accessibleRowPress(*at);
    }
  }
};

std::optional<int> rowOf(const QAccessibleInterface *child) {
  const auto *row = dynamic_cast<const RowAccessible *>(child);
  return row != nullptr ? row->index() : std::nullopt;
}

QAccessibleInterface *rowsFactory(const QString &, QObject *object) {
  // Null leaves the object to other factories and Qt's defaults, so widgets without the property
  // keep their usual interface. The widget check also makes the static_cast below valid.
  if (object == nullptr || !object->isWidgetType()) {
    return nullptr;
  }
  if (RowsAccessibility *owner = accessibilityOf(object)) {
    return new RowsViewportAccessible(static_cast<QWidget *>(object), owner);
  }
  return nullptr;
}

} // namespace

AccessibleRows::~AccessibleRows() = default;

RowsAccessibility::RowsAccessibility(AccessibleRows *rows, QObject *parent)
    : QObject(parent), rows_(rows) {
  // The initialiser runs once per process, however many tables there are. One factory serves them
  // all, as it finds each owner through the viewport's property.
  static const bool installed = [] {
    QAccessible::installFactory(rowsFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

RowsAccessibility::~RowsAccessibility() {
  // With `true`, release() asks `rows_` nothing, so this also works when the rows' side is already
  // being destroyed. Clearing the property afterwards keeps the factory from finding an owner that
  // is gone.
  release(rowIds_, true);
  release(tickIds_, true);
  if (viewport_) {
    viewport_->setProperty(rowsProperty, QVariant());
  }
}

void RowsAccessibility::attach(QWidget *viewport) {
  if (viewport == viewport_) {
    return;
  }
  if (viewport_) {
    viewport_->setProperty(rowsProperty, QVariant());
  }
  // Children of the old viewport belong to it.
  release(rowIds_, true);
  release(tickIds_, true);
  viewport_ = viewport;
  if (viewport_) {
    // Stored as a plain QObject pointer because accessibilityOf() reads that type back and narrows
    // it with qobject_cast.
    viewport_->setProperty(rowsProperty, QVariant::fromValue(static_cast<QObject *>(this)));
  }
}

void RowsAccessibility::release(QHash<QString, unsigned> &ids, bool all) {
  // The loop has no step of its own, since erase() already returns the next entry. When row "a7"
  // goes, its entry leaves `rowIds_` and the entries of all its ticks leave `tickIds_`. Dropping
  // an id alone would leave the interface registered, so Qt is told to delete it first.
  for (auto it = ids.begin(); it != ids.end();) {
    const QString key = it.key().section(QLatin1Char('\n'), 0, 0);
    if (!all && rows_->accessibleRowIndex(key)) {
      ++it;
      continue;
    }
    QAccessible::deleteAccessibleInterface(it.value());
    it = ids.erase(it);
  }
}

// Call this once `rows_` answers for the new rows, because release() asks it which keys still have
// an index. A row that only moved keeps its interface.
void RowsAccessibility::rowsChanged() {
  release(rowIds_, false);
  release(tickIds_, false);
}

void RowsAccessibility::focusMoved(std::optional<int> row, std::optional<int> tick) {
  // Without active assistive technology no interfaces are made just for a focus move. A cleared
  // focus, with no row, sends no event.
  if (!QAccessible::isActive() || !row || !viewport_) {
    return;
  }
  const QString key = rows_->accessibleRowKey(*row);
  QAccessibleInterface *focused = tick ? tickInterface(key, *tick) : rowInterface(key);
  if (focused != nullptr) {
    QAccessibleEvent event(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
  }
}

// Registering hands the interface to Qt, so callers must not delete what they get. Only the id is
// kept here, and Qt looks the interface up by it.
QAccessibleInterface *RowsAccessibility::rowInterface(const QString &key) {
  if (const auto it = rowIds_.constFind(key); it != rowIds_.cend()) {
    return QAccessible::accessibleInterface(it.value());
  }
  auto *made = new RowAccessible(this, key);
  rowIds_.insert(key, QAccessible::registerAccessibleInterface(made));
  return made;
}

QAccessibleInterface *RowsAccessibility::tickInterface(const QString &key, int tick) {
  const QString id = tickId(key, tick);
  if (const auto it = tickIds_.constFind(id); it != tickIds_.cend()) {
    return QAccessible::accessibleInterface(it.value());
  }
  // Made even if the row has no tick at this place; such an interface reports itself as not valid.
  auto *made = new TickAccessible(this, key, tick);
  tickIds_.insert(id, QAccessible::registerAccessibleInterface(made));
  return made;
}

} // namespace vto
