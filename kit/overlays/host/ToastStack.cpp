/*
 * Keeps one entry per toast in step with the queue and moves its pill between being drawn as a
 * picture and being a live widget. A change of the list runs `follow()`, which marks removed
 * toasts as leaving, makes pills for new ones and has `layOut()` set where each should stand.
 * `settle()`, run on each clock frame, then places the pills, shows those that have arrived and
 * erases those that have gone. Painting reads the same entries for shadows and pictures.
 */
#include "overlays/host/ToastStack.h"

#include "design/foundation/AnimatedValue.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayStyle.h"
#include "overlays/host/ToastPill.h"
#include "overlays/host/Toasts.h"

#include <QPainter>

#include <algorithm>

namespace vto {

// `active` is the far end of the transition, at presence 0; the default look is the pill in place,
// at presence 1. `paintEvent()` mixes the two.
SnapshotLook ToastIn::look(bool active) {
  if (active) {
    return {0, 0.97, QPointF(0, 14), 2};
  }
  return {};
}

SnapshotLook ToastOut::look(bool active) {
  if (active) {
    return {0, 0.98, QPointF(24, 0), 0};
  }
  return {};
}

struct ToastStack::Entry {
  QUuid id;
  // The live pill; none once it leaves.
  QPointer<ToastPill> pill;
  bool leaving = false;
  // 0 away, 1 in place.
  AnimatedValue presence;
  // The pill's top edge.
  AnimatedValue top;
  QSizeF size;
  double right = 0;
  // Drawn instead of the live pill while it comes in or leaves.
  QPixmap picture;
};

namespace {

// Asked anew for each transition, so a change of the reduce-motion setting counts from the next
// one on.
std::optional<Animation> stackMotion() {
  return Motion::resolved(Motion::emphasized(Motion::rise), reduceMotion());
}

} // namespace

ToastStack::ToastStack(Toasts &center, QWidget *parent) : QWidget(parent), center_(&center) {
  Q_ASSERT(parent != nullptr);
  setObjectName(QStringLiteral("toast-stack"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  connect(&center, &Toasts::toastsChanged, this, &ToastStack::follow);
  connect(&FrameClock::shared(), &FrameClock::frame, this, &ToastStack::settle);
  // The signal reports later changes only; toasts already listed get their pills here.
  follow();
}

// The pills are children of the parent widget, not of the stack, so they would outlive it. Where
// the parent deleted a pill first, the guarded pointer is null and the delete does nothing.
ToastStack::~ToastStack() {
  for (const auto &entry : entries_) {
    delete entry->pill.data();
  }
}

void ToastStack::raiseAll() {
  raise();
  for (const auto &entry : entries_) {
    if (entry->pill) {
      entry->pill->raise();
    }
  }
}

QList<ToastPill *> ToastStack::pills() const {
  QList<ToastPill *> live;
  if (!center_) {
    return live;
  }
  // Walks the queue rather than `entries_`, which also holds leaving toasts.
  for (const Toasts::Toast &toast : center_->toasts()) {
    if (ToastPill *pill = pillFor(toast.id)) {
      live << pill;
    }
  }
  return live;
}

ToastPill *ToastStack::pillFor(const QUuid &id) const {
  for (const auto &entry : entries_) {
    if (entry->id == id && !entry->leaving) {
      return entry->pill;
    }
  }
  return nullptr;
}

bool ToastStack::isSettled() const {
  return std::none_of(entries_.cbegin(), entries_.cend(), [](const auto &entry) {
    return entry->presence.isMoving() || entry->top.isMoving();
  });
}

void ToastStack::follow() {
  if (!center_) {
    return;
  }
  const QList<Toasts::Toast> &toasts = center_->toasts();
  const auto listed = [&](const QUuid &id) {
    return std::any_of(toasts.cbegin(), toasts.cend(),
                       [&](const Toasts::Toast &toast) { return toast.id == id; });
  };

  // Removed toasts leave; their pills stop taking clicks at once.
  for (const auto &entry : entries_) {
    if (entry->leaving || listed(entry->id)) {
      continue;
    }
    entry->leaving = true;
    if (ToastPill *pill = entry->pill) {
      // A pill still coming in is hidden, so there is nothing to grab; the picture made on its
      // arrival serves for leaving too.
      if (pill->isVisible()) {
        entry->picture = snapshotOf(pill);
      }
      pill->hide();
      pill->deleteLater(); // it may be in the middle of the click that removed it
      entry->pill = nullptr;
    }
    entry->presence.animateTo(0, stackMotion());
  }

  // These pointers stay good while `entries_` grows, since the vector moves only the owning
  // pointers. `settle()`, which may erase entries, comes after their last use.
  std::vector<Entry *> arrived;
  for (const Toasts::Toast &toast : toasts) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto &entry) {
      return entry->id == toast.id && !entry->leaving;
    });
    if (found != entries_.end()) {
      if ((*found)->pill) {
        (*found)->pill->setToast(toast);
      }
      continue;
    }
    auto entry = std::make_unique<Entry>();
    entry->id = toast.id;
    entry->presence.setOwner(this);
    entry->top.setOwner(this);
    // The callbacks hold a guarded pointer and a copy of the id, so a click after the queue is
    // gone does nothing.
    QPointer<Toasts> center = center_;
    const QUuid id = toast.id;
    entry->pill = new ToastPill(
        toast,
        [center, id] {
          if (center) {
            center->dismiss(id);
          }
        },
        [center, id] {
          if (center) {
            center->runAction(id);
          }
        },
        parentWidget());
    // Hidden explicitly, or showing the parent would show the pill too. `settle()` shows it once
    // its presence reaches 1.
    entry->pill->hide();
    arrived.push_back(entry.get());
    entries_.push_back(std::move(entry));
  }

  // Must come before the loop: it sets the size and position that `frameOf()` reads, and it tells
  // a new pill by a presence still resting at 0.
  layOut();
  for (Entry *entry : arrived) {
    entry->pill->setGeometry(frameOf(*entry).toRect());
    entry->picture = snapshotOf(entry->pill);
    entry->presence.animateTo(1, stackMotion());
  }
  settle();
  update();
}

// Stacks upwards from the newest toast. In a stack 600 high with pills 44 high, the newest has its
// top at 600 - 20 - 44 = 536 and the next at 536 - 8 - 44 = 484.
void ToastStack::layOut() {
  if (!center_) {
    return;
  }
  // A stack 1000 wide allows 480 - 40 = 440, one 300 wide allows 260, and one narrower than 40
  // gives 0 rather than a negative width.
  const double widestPill = std::max(0.0, std::min(widest, double(width())) - 2 * padding);
  double bottom = height() - padding;
  const QList<Toasts::Toast> &toasts = center_->toasts();
  for (auto toast = toasts.crbegin(); toast != toasts.crend(); ++toast) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto &entry) {
      return entry->id == toast->id && !entry->leaving;
    });
    if (found == entries_.end()) {
      continue;
    }
    Entry &entry = **found;
    entry.pill->setWidest(widestPill);
    entry.size = QSizeF(entry.pill->sizeHint());
    entry.right = width() - padding;
    const double target = bottom - entry.size.height();
    bottom = target - spacing;
    if (entry.presence.value() <= 0 && !entry.presence.isMoving()) {
      entry.top.jumpTo(target); // a new pill rises into its place by its own transition
    } else {
      entry.top.animateTo(target, stackMotion());
    }
  }
}

// Only the top edge is animated; the right edge is fixed and the width extends to the left. A
// leaving entry keeps the values of its last layout, as `layOut()` passes it over.
QRectF ToastStack::frameOf(const Entry &entry) const {
  return QRectF(entry.right - entry.size.width(), entry.top.value(), entry.size.width(),
                entry.size.height());
}

void ToastStack::settle() {
  bool changed = false;
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry &entry = **it;
    if (entry.leaving) {
      if (!entry.presence.isMoving() && entry.presence.value() <= 0) {
        it = entries_.erase(it);
        changed = true;
        continue;
      }
    } else if (entry.pill) {
      const QRect frame = frameOf(entry).toRect();
      if (entry.pill->geometry() != frame) {
        entry.pill->setGeometry(frame);
      }
      // The hand-over from picture to widget. `isHidden()` stays false for a pill already shown
      // inside a hidden parent, so this does not run again for it.
      if (entry.pill->isHidden() && !entry.presence.isMoving() && entry.presence.value() >= 1) {
        entry.picture = QPixmap();
        entry.pill->show();
        entry.pill->raise();
        changed = true;
      }
    }
    ++it;
  }
  if (changed) {
    update();
  }
}

void ToastStack::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layOut();
  // `layOut()` has just started slides to the new places; jumping to their targets keeps the pills
  // fixed to the corner while the window is resized.
  for (const auto &entry : entries_) {
    if (!entry->leaving) {
      entry->top.jumpTo(entry->top.target());
    }
  }
  settle();
}

void ToastStack::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  for (const auto &entry : entries_) {
    const QRectF frame = frameOf(*entry);
    const bool live = entry->pill && entry->pill->isVisible();
    SnapshotLook look;
    // A live pill paints itself and needs only its shadow, with the default look. Otherwise
    // presence drives the look: it runs from 0 to 1 coming in and back to 0 leaving.
    if (!live) {
      const double p = entry->presence.value();
      look = entry->leaving ? SnapshotLook::mix(ToastOut::look(true), ToastOut::look(false), p)
                            : SnapshotLook::mix(ToastIn::look(true), ToastIn::look(false), p);
    }
    // Without a picture there would be a shadow with no pill on it.
    if (!live && entry->picture.isNull()) {
      continue;
    }
    // Unscaled: the shadow's cached pieces would show their seams.
    const QRectF at(look.transform(frame).mapRect(frame).toRect());
    painter.save();
    painter.setOpacity(look.opacity);
    vtoShadow(painter, at, ToastPill::cornerRadius * look.scale, OverlayStyle::toastShadow, scheme);
    painter.restore();
    if (!live) {
      paintSnapshot(painter, entry->picture, frame, look);
    }
  }
}

} // namespace vto
