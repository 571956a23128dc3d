/*
 * Keeps a set of panels in step with the overlay model and draws them over the page. `follow` runs
 * when the model's modal changes: it sends panels away, makes or brings back the current one, and
 * moves backdrop, keyboard and clicks along. `settle` runs on each frame and finishes what the
 * animations began: it shows the live box on arrival, deletes a dropped one and hides the layer
 * once nothing is left. In between, `paintEvent` draws a moving panel's picture by its `presence`.
 * `follow` decides a panel's `fate`; `place` sets its `frame`, which painting and hit tests share.
 */
#include "overlays/host/ModalLayer.h"

#include "design/foundation/AnimatedValue.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/ModalBox.h"
#include "overlays/host/Overlays.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vto {

SnapshotLook PopIn::look(bool active) {
  if (active) {
    return {0, 0.96, QPointF(0, 16), 0};
  }
  return {};
}

// One panel the layer holds: shown (or coming in), leaving, or kept hidden under a
// confirmation.
struct ModalLayer::Panel {
  // Once away, a kept panel stays in the list, hidden; a dropped one is deleted by `settle`.
  enum class Fate { shown, kept, dropped };

  QPointer<ModalBox> box;
  Fate fate = Fate::shown;
  // 0 away, 1 in place.
  AnimatedValue presence;
  // Drawn instead of the live panel while it moves.
  QPixmap picture;
  QRect frame;
  // The field that had the keyboard when the panel left, for its return.
  QPointer<QWidget> lastFocus;

  // A panel at rest can be at either end, so the value has to be asked as well as the motion.
  bool arrived() const { return !presence.isMoving() && presence.value() >= 1; }
  bool gone() const { return !presence.isMoving() && presence.value() <= 0; }
};

namespace {

std::optional<Animation> entrance() {
  return Motion::resolved(Motion::emphasized(Motion::popIn), reduceMotion());
}

std::optional<Animation> exit() {
  return Motion::resolved(Motion::accelerate(Motion::popOut), reduceMotion());
}

// True for `scope` itself too. Anything that is not a widget fails the cast, and a widget in a
// window of its own is not a descendant to `isAncestorOf`.
bool within(const QWidget *scope, const QObject *object) {
  const auto *widget = qobject_cast<const QWidget *>(object);
  return widget != nullptr && (widget == scope || scope->isAncestorOf(widget));
}

} // namespace

ModalLayer::ModalLayer(Overlays &overlays, QWidget *parent)
    : QWidget(parent), overlays_(&overlays), backdrop_(std::make_unique<AnimatedValue>(0)) {
  setObjectName(QStringLiteral("modal-layer"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  backdrop_->setOwner(this);
  hide();
  connect(&overlays, &Overlays::modalChanged, this, &ModalLayer::follow);
  connect(&overlays, &Overlays::headingChanged, this, &ModalLayer::followHeading);
  // QPointers are cleared before `destroyed` is emitted, so `follow` finds no model here and sends
  // everything away.
  connect(&overlays, &QObject::destroyed, this, &ModalLayer::follow);
  connect(&FrameClock::shared(), &FrameClock::frame, this, &ModalLayer::settle);
  follow();
}

ModalLayer::~ModalLayer() {
  takeKeys(false);
}

// Searches panels of every fate, so a modal that returns while its panel is leaving or kept gets
// that same panel back.
ModalLayer::Panel *ModalLayer::find(const QUuid &id) const {
  for (const auto &panel : panels_) {
    if (panel->box && panel->box->id() == id) {
      return panel.get();
    }
  }
  return nullptr;
}

// `follow` leaves at most one panel with this fate.
ModalLayer::Panel *ModalLayer::shown() const {
  for (const auto &panel : panels_) {
    if (panel->fate == Panel::Fate::shown) {
      return panel.get();
    }
  }
  return nullptr;
}

ModalBox *ModalLayer::panel() const {
  Panel *panel = shown();
  return panel != nullptr ? panel->box.data() : nullptr;
}

ModalBox *ModalLayer::panelFor(const QUuid &id) const {
  Panel *panel = find(id);
  return panel != nullptr ? panel->box.data() : nullptr;
}

bool ModalLayer::isSettled() const {
  if (backdrop_->isMoving()) {
    return false;
  }
  for (const auto &panel : panels_) {
    if (panel->presence.isMoving()) {
      return false;
    }
  }
  return true;
}

double ModalLayer::backdropOpacity() const {
  return backdrop_->value();
}

// With form A open and confirmation B raised over it, the model's modal is B and its suspended one
// A: A is kept and B gets a new panel. When A is the modal again, B is dropped and `find` returns
// A's old panel with its fields as they were.
void ModalLayer::follow() {
  // Without a model (it has ended) nothing shows.
  const std::optional<VtoModal> modal = overlays_ ? overlays_->modal() : std::optional<VtoModal>();
  const std::optional<VtoModal> kept =
      overlays_ ? overlays_->suspendedModal() : std::optional<VtoModal>();

  // Panels no longer on screen leave; a form under a confirmation is kept for its return.
  for (const auto &panel : panels_) {
    if (!panel->box || (modal && panel->box->id() == modal->id)) {
      continue;
    }
    const bool keep = kept && panel->box->id() == kept->id;
    // Only a shown panel starts the exit. One already leaving or away just changes its fate, so a
    // kept form that is no longer suspended becomes dropped and `settle` removes it.
    if (panel->fate == Panel::Fate::shown) {
      // A panel still coming in has a hidden box: it leaves with the picture it came with, and
      // `lastFocus` stays as it was.
      if (panel->box->isVisible()) {
        QWidget *focused = window()->focusWidget();
        const bool hadKeys = panel->box->isAncestorOf(focused);
        panel->lastFocus = hadKeys ? focused : nullptr;
        if (hadKeys) {
          // Held here, so that hiding the panel does not hand the keys to the page.
          setFocus(Qt::OtherFocusReason);
        }
        panel->picture = snapshotOf(panel->box);
        panel->box->hide();
      }
      panel->presence.animateTo(0, exit());
    }
    panel->fate = keep ? Panel::Fate::kept : Panel::Fate::dropped;
  }

  if (modal) {
    // Remembered once for a run of modals: a confirmation over a form must not replace the page's
    // field. The null test covers a modal opened while the layer still fades out, when
    // `returnFocus` has already used up the old target.
    if (!isVisible() || returnFocus_.isNull()) {
      QWidget *focused = window()->focusWidget();
      if (focused != nullptr && !within(this, focused)) {
        returnFocus_ = focused;
      }
    }
    Panel *panel = find(modal->id);
    if (panel == nullptr) {
      auto made = std::make_unique<Panel>();
      made->presence.setOwner(this);
      QPointer<Overlays> model = overlays_;
      made->box = new ModalBox(
          *modal, overlays_->heading(), QSizeF(size()),
          [model] {
            if (model) {
              model->close();
            }
          },
          this);
      // Hidden by hand, because showing the layer would also show children that were not
      // explicitly hidden. `settle` shows the box on arrival.
      made->box->hide();
      // Captures the id, not the Panel: the entry may be erased before the signal comes, and then
      // `find` returns null.
      connect(made->box, &ModalBox::layoutChanged, this, [this, id = modal->id] {
        if (Panel *changed = find(id)) {
          place(*changed);
          update();
        }
      });
      panel = made.get();
      panels_.push_back(std::move(made));
    }
    panel->fate = Panel::Fate::shown;
    panel->box->setHeading(overlays_->heading());
    place(*panel);
    // A live panel needs no entrance; the change only refreshed its heading and place. The picture
    // is taken after `place`, so that it has the size of the frame.
    if (!panel->box->isVisible()) {
      panel->picture = snapshotOf(panel->box);
      panel->presence.animateTo(1, entrance());
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    show();
    backdrop_->animateTo(1, entrance());
    takeKeys(true);
    // The keyboard stays with the layer while the panel comes in.
    if (!within(this, window()->focusWidget())) {
      setFocus(Qt::OtherFocusReason);
    }
  } else {
    // Clicks and keys go back to the page at once, while the backdrop and the panel are still
    // fading out.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    pressedOnBackdrop_ = false;
    backdrop_->animateTo(0, exit());
    takeKeys(false);
    returnFocus();
  }
  // Not left to the next frame: a change without animation is already complete here.
  settle();
  update();
}

void ModalLayer::followHeading() {
  if (!overlays_) {
    return;
  }
  if (Panel *panel = shown()) {
    panel->box->setHeading(overlays_->heading());
    place(*panel);
  }
}

// The box learns the window's size before its own size is read. In a layer of 1000 by 700, a panel
// of 520 by 300 lands at (240, 200).
void ModalLayer::place(Panel &panel) {
  panel.box->setWindow(QSizeF(size()));
  const QSize outer = panel.box->panelSize();
  panel.frame =
      QRect(QPoint((width() - outer.width()) / 2, (height() - outer.height()) / 2), outer);
  panel.box->setGeometry(panel.frame);
}

void ModalLayer::settle() {
  bool gave = false;
  for (auto it = panels_.begin(); it != panels_.end();) {
    Panel &panel = **it;
    if (!panel.box) {
      it = panels_.erase(it);
      continue;
    }
    // Asks `isHidden`, not `isVisible`: in a hidden window the box would stay invisible after
    // `show`, and each frame would show it and move the focus again.
    if (panel.fate == Panel::Fate::shown && panel.arrived() && panel.box->isHidden()) {
      panel.picture = QPixmap();
      panel.box->show();
      gave = true;
    } else if (panel.fate != Panel::Fate::shown && panel.gone()) {
      panel.picture = QPixmap();
      if (panel.fate == Panel::Fate::dropped) {
        // Later: the panel may be in the middle of the click that closed it.
        panel.box->deleteLater();
        it = panels_.erase(it);
        continue;
      }
    }
    ++it;
  }
  // Focus waits for the end of the loop, since `setFocus` runs focus handlers at once and they
  // should not meet a half-walked list.
  if (gave) {
    focusPanel();
    update();
  }
  const bool empty = !overlays_ || !overlays_->modal();
  if (empty && isVisible() && isSettled() && backdrop_->value() <= 0) {
    hide();
  }
}

void ModalLayer::focusPanel() {
  Panel *panel = shown();
  if (panel == nullptr || panel->box->isHidden()) {
    if (panel != nullptr) {
      setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  QWidget *target = panel->lastFocus;
  // The remembered field may have been deleted, hidden or disabled meanwhile. If it is usable it
  // wins, even for content that otherwise leaves its fields unfocused.
  if (target == nullptr || !target->isVisible() || !target->isEnabled()) {
    target = VtoModal::leavesFieldsUnfocused(panel->box->modal().content())
                 ? nullptr
                 : panel->box->firstField();
  }
  if (target == nullptr) {
    target = panel->box;
  }
  target->setFocus(Qt::OtherFocusReason);
}

void ModalLayer::returnFocus() {
  // Emptied before the focus moves, so that the next modal records a target of its own.
  QPointer<QWidget> target = std::exchange(returnFocus_, nullptr);
  if (target && target->isVisible() && target->isEnabled()) {
    target->setFocus(Qt::OtherFocusReason);
  } else if (within(this, window()->focusWidget())) {
    window()->setFocus(Qt::OtherFocusReason);
  }
}

void ModalLayer::takeKeys(bool take) {
  // `follow` asks again at each change; installing the filter a second time would move it ahead of
  // the application's other filters.
  if (take == keysTaken_ || QCoreApplication::instance() == nullptr) {
    return;
  }
  keysTaken_ = take;
  if (take) {
    QCoreApplication::instance()->installEventFilter(this);
  } else {
    QCoreApplication::instance()->removeEventFilter(this);
  }
}

// Installed on the application, so it sees a key before the focused widget does. Keys aimed
// outside the layer pass untouched.
bool ModalLayer::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && within(this, watched)) {
    auto *key = static_cast<QKeyEvent *>(event);
    const bool handled = handleKey(key);
    if (handled && type == QEvent::ShortcutOverride) {
      // Ours, not an application shortcut's; it comes back as a key press.
      key->accept();
      return true;
    }
    if (handled) {
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Called for the shortcut override and again for the key press: both are claimed, only the press
// acts. The keypad modifier is let through because the keypad's Enter carries it.
bool ModalLayer::handleKey(QKeyEvent *event) {
  if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
    return false;
  }
  Panel *panel = shown();
  if (panel == nullptr || !overlays_) {
    return false;
  }
  const bool press = event->type() == QEvent::KeyPress;
  switch (event->key()) {
  case Qt::Key_Escape:
    if (press) {
      overlays_->close();
    }
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter: {
    QAbstractButton *button = panel->box->defaultButton();
    if (button == nullptr || !button->isEnabled()) {
      return false;
    }
    // A held Return clicks once; its repeats are swallowed. Do not use `panel` after `click` or
    // `close`: either can lead back into `follow`, which may erase it.
    if (press && !event->isAutoRepeat()) {
      button->click();
    }
    return true;
  }
  default:
    return false;
  }
}

// Qt hands Tab up through the parents, so claiming it here also keeps focus from walking out to
// the page.
bool ModalLayer::focusNextPrevChild(bool) {
  // While the panel comes in, Tab has nowhere to go.
  return true;
}

void ModalLayer::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Leaving panels are painted at their frame too, so all of them are centred anew.
  for (const auto &panel : panels_) {
    if (panel->box) {
      place(*panel);
    }
  }
}

void ModalLayer::mousePressEvent(QMouseEvent *event) {
  pressedOnBackdrop_ = false;
  if (event->button() != Qt::LeftButton || !overlays_ || !overlays_->modal()) {
    return;
  }
  // A panel still coming in is drawn, not live: a click on it is not a click on the backdrop.
  Panel *panel = shown();
  // This also catches a press the live panel ignored, which Qt passes up to its parent.
  if (panel != nullptr && panel->frame.contains(event->position().toPoint())) {
    return;
  }
  pressedOnBackdrop_ = true;
}

void ModalLayer::mouseReleaseEvent(QMouseEvent *event) {
  // The flag is cleared by any release, whichever button it is.
  const bool click = std::exchange(pressedOnBackdrop_, false) &&
                     event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
  if (click && overlays_ && overlays_->modal()) {
    overlays_->close();
  }
}

void ModalLayer::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const double dim = backdrop_->value();
  if (dim > 0) {
    painter.save();
    painter.setOpacity(dim);
    painter.fillRect(rect(), Palette::surfaceOverlay.resolved(scheme));
    painter.restore();
  }
  // Leaving panels first, the one coming in above them.
  std::vector<const Panel *> order;
  for (const auto &panel : panels_) {
    if (panel->fate != Panel::Fate::shown) {
      order.push_back(panel.get());
    }
  }
  if (const Panel *on = shown()) {
    order.push_back(on);
  }
  for (const Panel *panel : order) {
    // A live box paints itself above the layer, so only its shadow is drawn here. A kept panel
    // that is away has neither box nor picture to show.
    const bool live = panel->box && panel->box->isVisible();
    if (!live && panel->picture.isNull()) {
      continue;
    }
    const SnapshotLook look =
        SnapshotLook::mix(PopIn::look(true), PopIn::look(false), panel->presence.value());
    // The shadow is drawn where the panel stands, not scaled with it: its cached pieces
    // would show their seams.
    const QRectF at(look.transform(panel->frame).mapRect(QRectF(panel->frame)).toRect());
    painter.save();
    painter.setOpacity(look.opacity);
    vtoShadow(painter, at, ModalBox::cornerRadius * look.scale, Tokens::Shadow::modal, scheme);
    painter.restore();
    if (!live) {
      paintSnapshot(painter, panel->picture, panel->frame, look);
    }
  }
}

} // namespace vto
