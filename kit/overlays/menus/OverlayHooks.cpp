/*
 * Connects the design controls to the overlays and describes painted rows to assistive technology.
 * installOverlayHooks() fills the ControlHooks slots, through which a control's menu request
 * reaches showRequestedMenu() and then the overlays of the host that hostOf() finds. It also
 * registers overlayAccessible(), which wraps a widget in an interface that gets its rows from a
 * callback. The callbacks read the widget's present state, and hold it through a QPointer because
 * the interface may be asked after the widget is gone.
 */
#include "overlays/menus/OverlayHooks.h"

#include "design/controls/ChoiceControl.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/VtoSelect.h"
#include "overlays/host/ModalBox.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/ToastPill.h"
#include "overlays/host/Toasts.h"
#include "overlays/images/Clipboard.h"
#include "overlays/menus/MenuPanel.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/widgets/CommandPalette.h"
#include "overlays/widgets/PaintedRowsAccessible.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>

namespace vto {

namespace {

// Opens a control's menu, or answers at once through onClose when it cannot: a control must
// never stay open waiting for a menu that is not there.
void showRequestedMenu(const MenuRequest &request) {
  // Captures the request by reference, which is enough because it is called only before this
  // function returns.
  const auto refuse = [&request] {
    if (request.onClose) {
      request.onClose();
    }
  };
  // The items travel in a QVariant, so their type is checked first. Reading a variant of an
  // unrelated type would give an empty list, and the control would get an empty menu instead of an
  // answer.
  if (request.source == nullptr ||
      request.items.metaType() != QMetaType::fromType<QList<VtoMenuItem>>()) {
    refuse();
    return;
  }
  OverlayHost *host = hostOf(request.source);
  if (host == nullptr) {
    refuse();
    return;
  }
  // After a row that keeps the menu open, the rows come again from the select's items as
  // they are then, so a tick follows the pick.
  std::function<QList<VtoMenuItem>()> rebuild;
  // Only a VtoSelect can supply its items again; for other sources `rebuild` stays an empty
  // function. The QPointer covers a select destroyed while its menu is open, which then yields an
  // empty list.
  if (auto *select = qobject_cast<VtoSelect *>(request.source)) {
    rebuild = [select = QPointer<VtoSelect>(select)] {
      return select ? select->items().value<QList<VtoMenuItem>>() : QList<VtoMenuItem>();
    };
  }
  // From here on onClose belongs to the menu, so it is not called in this function as well.
  host->overlays().showMenu(request.items.value<QList<VtoMenuItem>>(),
                            host->frameOf(request.source), MenuPlacement::bottom, request.minWidth,
                            std::nullopt, request.onClose, std::move(rebuild), request.source);
}

// Where `rect` of `widget` lies on the screen.
QRect onScreen(const QWidget *widget, const QRectF &rect) {
  // Rounds outwards to whole pixels, so the drawn area stays covered: a rectangle from 10.4 to
  // 30.6 becomes 10 to 31, 21 wide. Only the corner is mapped; the size is carried over.
  const QRect aligned = rect.toAlignedRect();
  return QRect(widget->mapToGlobal(aligned.topLeft()), aligned.size());
}

// The entries a menu panel shows now.
QList<PaintedRow> menuRows(MenuPanel *panel) {
  QList<PaintedRow> rows;
  if (panel == nullptr) {
    return rows;
  }
  for (const VtoMenuItem &item : panel->entries()) {
    const QRectF drawn = panel->entryRect(item.id);
    // entries() also holds captions, separators and entries the query has filtered out. The last
    // have an empty rectangle and would otherwise be announced without a place on screen.
    if (item.kind != VtoMenuItem::Kind::action || drawn.isEmpty()) {
      continue;
    }
    rows << PaintedRow{item.id,
                       item.label,
                       onScreen(panel, drawn),
                       panel->active() == item.id,
                       item.disabled,
                       item.checked,
                       [panel = QPointer<MenuPanel>(panel), item] {
                         if (panel) {
                           panel->pick(item);
                         }
                       }};
  }
  return rows;
}

// The commands the palette lists now.
QList<PaintedRow> paletteRows(const CommandPalette *palette) {
  QList<PaintedRow> rows;
  if (palette == nullptr) {
    return rows;
  }
  // The row rectangles are in the coordinates of the scrolling viewport, so that widget, not the
  // palette, maps them to the screen.
  const QWidget *list = palette->listViewport();
  for (const CommandPalette::Line &line : palette->shownLines()) {
    rows << PaintedRow{line.item->id,
                       line.item->label,
                       onScreen(list, palette->rowRect(line.id)),
                       palette->active() == line.id,
                       false,
                       false,
                       {}};
  }
  return rows;
}

// The choices a row of pills or a segmented control shows now.
QList<PaintedRow> choiceRows(const ChoiceControl *choice) {
  QList<PaintedRow> rows;
  if (choice == nullptr) {
    return rows;
  }
  const QList<SegmentItem> items = choice->items();
  const QList<QRectF> rects = choice->itemRects();
  // Stops at the shorter list, so an item that has no rectangle yet is left out instead of being
  // read past the end.
  for (qsizetype i = 0; i < items.size() && i < rects.size(); ++i) {
    rows << PaintedRow{items.at(i).id.toString(),
                       items.at(i).label,
                       onScreen(choice, rects.at(i)),
                       choice->selectedIndex() == i,
                       !choice->isEnabled(),
                       false,
                       {}};
  }
  return rows;
}

// A toast's action button, when it has one.
QList<PaintedRow> toastRows(const ToastPill *pill) {
  // The label is optional, so it is tested together with the button before it is dereferenced
  // below.
  if (pill == nullptr || !pill->showsButton() || !pill->toast().actionLabel) {
    return {};
  }
  return {PaintedRow{QStringLiteral("action"),
                     *pill->toast().actionLabel,
                     onScreen(pill, pill->buttonRect()),
                     false,
                     false,
                     false,
                     {}}};
}

// A modal panel: a dialog named by the title it shows.
class ModalAccessible final : public QAccessibleWidget {
public:
  explicit ModalAccessible(ModalBox *box) : QAccessibleWidget(box, QAccessible::Dialog) {}

  // Replaces only the accessible name, read from the box at each query so that a changed title is
  // picked up. Other kinds of text come from the base class.
  QString text(QAccessible::Text t) const override {
    const auto *box = qobject_cast<const ModalBox *>(object());
    return t == QAccessible::Name && box != nullptr ? box->shownTitle()
                                                    : QAccessibleWidget::text(t);
  }
};

// Menus, the palette, toasts and the choice controls paint their rows; assistive technology
// reads them as children. A modal panel is a dialog.
QAccessibleInterface *overlayAccessible(const QString &className, QObject *object) {
  if (className == QLatin1String("vto::ModalBox")) {
    return new ModalAccessible(static_cast<ModalBox *>(object));
  }
  if (className == QLatin1String("vto::ToastPill")) {
    QPointer pill(static_cast<ToastPill *>(object));
    return new PaintedRowsAccessible(pill, QAccessible::Client, QString(), QAccessible::Button,
                                     [pill] { return toastRows(pill); });
  }
  if (className == QLatin1String("vto::ChoiceControl")) {
    QPointer choice(static_cast<ChoiceControl *>(object));
    return new PaintedRowsAccessible(choice, QAccessible::PageTabList, QString(),
                                     QAccessible::PageTab, [choice] { return choiceRows(choice); });
  }
  if (className == QLatin1String("vto::MenuPanel")) {
    QPointer panel(static_cast<MenuPanel *>(object));
    return new PaintedRowsAccessible(panel, QAccessible::PopupMenu, QStringLiteral("Menu"),
                                     QAccessible::MenuItem, [panel] { return menuRows(panel); });
  }
  if (className == QLatin1String("vto::CommandPalette")) {
    QPointer palette(static_cast<CommandPalette *>(object));
    return new PaintedRowsAccessible(palette, QAccessible::Dialog,
                                     QStringLiteral("Command palette"), QAccessible::ListItem,
                                     [palette] { return paletteRows(palette); });
  }
  // Null lets Qt go on to other factories and base classes.
  return nullptr;
}

} // namespace

void installOverlayHooks() {
  // Removing first makes a repeated call harmless and puts this factory last in the list, and Qt
  // asks the factory added last first.
  QAccessible::removeFactory(overlayAccessible);
  QAccessible::installFactory(overlayAccessible);
  ControlHooks::showMenu = showRequestedMenu;
  ControlHooks::tooltip = [](QWidget *widget, const QString &text, TooltipPlacement placement) {
    vtoTooltip(widget, text, placement);
  };
  ControlHooks::copyText = [](const QString &text) { copyPlainText(text); };
}

// Clears the slots whoever filled them, so a hook set by other code after the installation is
// dropped too.
void removeOverlayHooks() {
  QAccessible::removeFactory(overlayAccessible);
  ControlHooks::showMenu = nullptr;
  ControlHooks::tooltip = nullptr;
  ControlHooks::copyText = nullptr;
}

OverlayHost *hostOf(const QWidget *widget) {
  if (widget == nullptr) {
    return nullptr;
  }
  if (OverlayHost *host = OverlayHost::of(widget)) {
    return host;
  }
  // Covers a widget for which of() finds no host, by searching all descendants of its window. The
  // result is still null when the window contains none, so callers have to test it.
  return widget->window()->findChild<OverlayHost *>();
}

} // namespace vto
