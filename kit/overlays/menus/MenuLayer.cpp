#include "overlays/menus/MenuLayer.h"

#include "design/foundation/AnimatedValue.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/ModalLayer.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/OverlayStyle.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Snapshot.h"
#include "overlays/host/Toasts.h"
#include "overlays/menus/MenuPanel.h"
#include "overlays/menus/MenuPlacer.h"
#include "overlays/widgets/WidgetPicture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

#include <algorithm>

namespace vto {

namespace {

std::optional<Animation> motion() {
  return Motion::resolved(Motion::menu(Motion::medium), reduceMotion());
}

// The menu card's shadow: closer and tighter in the dark scheme.
ShadowSpec menuShadow(ColorScheme scheme) {
  return scheme == ColorScheme::dark ? OverlayStyle::menuShadowDark : Tokens::Shadow::menu;
}

} // namespace

// A closed panel on its way out, drawn from its last picture.
struct MenuLayer::Leaving {
  QPixmap picture;
  QRect frame;
  bool up = false;
  QPointF origin;
  AnimatedValue presence{1};
};

MenuLayer::MenuLayer(Overlays &overlays, QWidget *parent)
    : QWidget(parent), overlays_(&overlays), presence_(std::make_unique<AnimatedValue>(0)) {
  setObjectName(QStringLiteral("menu-layer"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  presence_->setOwner(this);
  hide();
  connect(&overlays, &Overlays::menuChanged, this, &MenuLayer::follow);
  connect(&overlays, &Overlays::menuOpenerGone, this, [this] { openerGone_ = true; });
  connect(&overlays, &QObject::destroyed, this, &MenuLayer::follow);
  connect(&FrameClock::shared(), &FrameClock::frame, this, &MenuLayer::settle);
  follow();
}

MenuLayer::~MenuLayer() {
  guard(false);
}

MenuPanel *MenuLayer::panel() const {
  return panel_;
}

bool MenuLayer::arrived() const {
  return !presence_->isMoving() && presence_->value() >= 1;
}

bool MenuLayer::isSettled() const {
  return !presence_->isMoving() &&
         std::ranges::none_of(leaving_, [](const auto &l) { return l->presence.isMoving(); });
}

void MenuLayer::follow() {
  // Showing the layer or the panel sends the widgets beneath a leave, and what they do then
  // may close or replace the menu (a hovered row lets its buttons go). A change that arrives
  // while one is being followed is followed right after it, never in the middle of it.
  if (following_) {
    followAgain_ = true;
    return;
  }
  const QPointer<MenuLayer> self(this);
  following_ = true;
  do {
    followAgain_ = false;
    followOnce();
  } while (self && followAgain_);
  if (self) {
    following_ = false;
  }
}

void MenuLayer::followOnce() {
  const Overlays::Menu *open = overlays_ && overlays_->menu() ? &*overlays_->menu() : nullptr;
  if (open != nullptr) {
    // A menu a control of another window opened is that window's to show.
    const auto *opener = qobject_cast<const QWidget *>(open->opener.data());
    if (opener != nullptr && opener->window() != window()) {
      open = nullptr;
    }
  }
  // Closed because its opener is being destroyed: the panel goes at once, and the keyboard
  // and the layer are settled on the next turn, once that control and what dies with it are
  // gone.
  const bool openerGone = std::exchange(openerGone_, false);
  if (panel_ && (open == nullptr || panel_->menu().id != open->id)) {
    dismissPanel(!openerGone);
  }
  if (open != nullptr && !panel_) {
    if (!focusBefore_) {
      QWidget *focused = QApplication::focusWidget();
      if (focused != nullptr && focused != this && !isAncestorOf(focused)) {
        focusBefore_ = focused;
      }
    }
    QPointer<Overlays> model = overlays_;
    panel_ = new MenuPanel(
        *open,
        [model] {
          if (model) {
            model->closeMenu();
          }
        },
        overlays_, this);
    connect(panel_, &MenuPanel::sizeChanged, this, &MenuLayer::place);
    up_ = open->placement == MenuPlacement::top;
    origin_ = MenuIn::origin(open->anchor, open->placement);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    show();
    presence_->jumpTo(0);
    presence_->animateTo(1, motion());
    place();
    panel_->show();
    guard(true);
    panel_->takeFocus();
  }
  if (open == nullptr) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    pressedOutside_ = false;
    guard(false);
    if (openerGone) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (!panel_) {
              returnFocus();
              settle();
            }
          },
          Qt::QueuedConnection);
      return;
    }
    returnFocus();
  }
  settle();
  update();
}

void MenuLayer::dismissPanel(bool animated) {
  const std::optional<Animation> exit = animated ? motion() : std::nullopt;
  if (exit && isVisible() && presence_->value() > 0) {
    auto leaving = std::make_unique<Leaving>();
    leaving->presence.setOwner(this);
    leaving->presence.jumpTo(presence_->value());
    leaving->picture = snapshotOf(panel_);
    leaving->frame = frame_;
    leaving->up = up_;
    leaving->origin = origin_;
    leaving->presence.animateTo(0, exit);
    leaving_.push_back(std::move(leaving));
  }
  QWidget *focused = QApplication::focusWidget();
  if (focused != nullptr && (focused == panel_ || panel_->isAncestorOf(focused))) {
    // Held here while the panel goes, so that hiding it hands the keys to no one beneath.
    setFocus(Qt::OtherFocusReason);
  }
  panel_->hide();
  // Later: this may run inside the panel's own pick.
  panel_->deleteLater();
  panel_ = nullptr;
  presence_->jumpTo(0);
}

void MenuLayer::place() {
  if (!panel_) {
    return;
  }
  const Overlays::Menu &menu = panel_->menu();
  const QSize size = panel_->sizeHint();
  const QPointF at = MenuPlacer::place(menu.anchor, menu.placement, menu.search.has_value(),
                                       QSizeF(size), QSizeF(this->size()));
  frame_ = QRect(QPoint(qRound(at.x()), qRound(at.y())), size);
  if (arrived()) {
    panel_->setGeometry(frame_);
  } else {
    panel_->resize(size);
    WidgetPicture::park(panel_);
  }
  update();
}

void MenuLayer::settle() {
  if (panel_ && arrived() && WidgetPicture::isParked(panel_)) {
    panel_->setGeometry(frame_);
    update();
  }
  const auto gone = std::ranges::remove_if(
      leaving_, [](const auto &l) { return !l->presence.isMoving() && l->presence.value() <= 0; });
  if (!gone.empty()) {
    leaving_.erase(gone.begin(), gone.end());
    update();
  }
  if (!panel_ && leaving_.empty() && isVisible()) {
    hide();
  }
}

void MenuLayer::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  place();
}

// --- The catcher -----------------------------------------------------------------------------

void MenuLayer::mousePressEvent(QMouseEvent *event) {
  event->accept();
  // A panel still coming in is drawn, not live: a press on it is no click outside.
  pressedOutside_ = panel_ && !frame_.contains(event->position().toPoint());
}

void MenuLayer::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
  if (std::exchange(pressedOutside_, false) && overlays_ && overlays_->menu()) {
    overlays_->closeMenu();
  }
}

void MenuLayer::mouseDoubleClickEvent(QMouseEvent *event) {
  mousePressEvent(event);
}

void MenuLayer::wheelEvent(QWheelEvent *event) {
  // Nothing beneath an open menu scrolls away from it.
  event->accept();
}

// --- Keys ------------------------------------------------------------------------------------

void MenuLayer::guard(bool on) {
  if (on == guarding_ || QCoreApplication::instance() == nullptr) {
    return;
  }
  guarding_ = on;
  if (on) {
    QCoreApplication::instance()->installEventFilter(this);
  } else {
    QCoreApplication::instance()->removeEventFilter(this);
  }
}

bool MenuLayer::below(const QObject *object) const {
  const auto *widget = qobject_cast<const QWidget *>(object);
  const QWidget *host = parentWidget();
  return widget != nullptr && host != nullptr && host->isAncestorOf(widget) && widget != this &&
         !isAncestorOf(widget);
}

bool MenuLayer::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::InputMethod:
    if (below(watched)) {
      if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // and no shortcut of theirs runs either
      }
      return true;
    }
    break;
  case QEvent::Shortcut:
    // A shortcut of the page or of a modal panel: a QShortcut on one of their widgets, or an
    // action that only their widgets carry.
    if (const auto *shortcut = qobject_cast<QShortcut *>(watched)) {
      if (below(shortcut->parent())) {
        return true;
      }
    } else if (const auto *action = qobject_cast<QAction *>(watched)) {
      const QList<QObject *> holders = action->associatedObjects();
      if (!holders.isEmpty() &&
          std::ranges::all_of(holders, [this](const QObject *holder) { return below(holder); })) {
        return true;
      }
    }
    break;
  case QEvent::FocusIn:
    if (below(watched)) {
      // Something beneath took the keyboard from code: the menu takes it back.
      QMetaObject::invokeMethod(this, &MenuLayer::refocusPanel, Qt::QueuedConnection);
    }
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

void MenuLayer::refocusPanel() {
  if (panel_) {
    panel_->takeFocus();
  }
}

void MenuLayer::returnFocus() {
  const QPointer<QWidget> target = std::exchange(focusBefore_, nullptr);
  if (target && target->isVisible() && target->isEnabled()) {
    target->setFocus(Qt::PopupFocusReason);
    return;
  }
  // Nothing to go back to: a modal on screen takes the keyboard, else the window holds it.
  OverlayHost *host = OverlayHost::of(this);
  if (host != nullptr && overlays_ && overlays_->modal()) {
    host->modalLayer()->focusPanel();
    return;
  }
  QWidget *focused = QApplication::focusWidget();
  if (focused == this || isAncestorOf(focused)) {
    window()->setFocus(Qt::PopupFocusReason);
  }
}

// --- Painting --------------------------------------------------------------------------------

void MenuLayer::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const ShadowSpec shadow = menuShadow(scheme);
  const auto draw = [&](const QPixmap *picture, const QRect &frame, bool up, QPointF origin,
                        double presence) {
    const SnapshotLook look =
        SnapshotLook::mix(MenuIn::look(true, up, origin, frame), {}, presence);
    // The shadow is drawn where the panel stands, not scaled with it.
    const QRectF at = look.transform(frame).mapRect(QRectF(frame));
    painter.save();
    painter.setOpacity(look.opacity);
    vtoShadow(painter, at, MenuPanel::cornerRadius * look.scale, shadow, scheme);
    painter.restore();
    if (picture != nullptr) {
      paintSnapshot(painter, *picture, frame, look);
    }
  };
  for (const auto &leaving : leaving_) {
    draw(&leaving->picture, leaving->frame, leaving->up, leaving->origin,
         leaving->presence.value());
  }
  if (panel_) {
    if (WidgetPicture::isParked(panel_)) {
      const QPixmap picture = snapshotOf(panel_);
      draw(&picture, frame_, up_, origin_, presence_->value());
    } else {
      draw(nullptr, frame_, up_, origin_, 1); // the live panel stands on its shadow
    }
  }
}

} // namespace vto
