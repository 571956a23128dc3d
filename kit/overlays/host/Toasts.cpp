/*
 * Holds the toast list, with a timer and a watch on the action's object kept beside it under the
 * toast's id. `show()` adds a toast and starts a coroutine that sleeps for its display time and
 * then calls `dismiss()`. Adding or removing toasts ends in `toastsChanged`, emitted once the list
 * is complete.
 */
#include "overlays/host/Toasts.h"

#include "api/APIError.h"
#include "api/Clock.h"

#include <QCoroTask>

#include <algorithm>

namespace vto {

using namespace std::chrono_literals;

Toasts::Toasts(Clock &clock, QObject *parent) : QObject(parent), clock_(clock) {}

std::chrono::milliseconds Toasts::displayTime(Tone tone, bool withAction) {
  // The tone is tested first, so an error with an action shows for 6 s, not 5.
  if (tone == Tone::error) {
    return 6000ms;
  }
  return withAction ? 5000ms : 3500ms;
}

void Toasts::show(const QString &message, Tone tone, std::optional<Action> action) {
  Toast toast;
  toast.id = QUuid::createUuid();
  toast.message = message;
  toast.tone = tone;
  // An offer with no work, or whose object is already gone, is dropped whole: the toast shows
  // without a button and for the plain time.
  if (action && action->run && action->target) {
    toast.actionLabel = action->label;
    toast.action = std::move(action->run);
    toast.actionTarget = action->target;
  }

  // The same message replaces the one on screen; past three, the oldest go. Their timers run
  // on and find nothing to remove.
  const auto same = [&](const Toast &shown) { return shown.message == message; };
  for (const Toast &replaced : toasts_) {
    if (same(replaced)) {
      forget(replaced.id);
    }
  }
  // Replacing comes before trimming, so a repeat pushes nothing else out: A, B, C and then B again
  // gives A, C, B.
  toasts_.removeIf(same);
  toasts_.append(toast);
  while (toasts_.size() > maxShown) {
    forget(toasts_.takeFirst().id);
  }

  if (toast.actionTarget) {
    const QUuid id = toast.id;
    watches_[id] =
        connect(toast.actionTarget, &QObject::destroyed, this, [this, id] { dropAction(id); });
  }

  const auto wait = displayTime(tone, toast.hasAction());
  // The queue may be gone when the sleep ends, so the coroutine uses a guarded pointer and its own
  // reference to the clock.
  QPointer<Toasts> self(this);
  Clock &clock = clock_;
  timers_[toast.id] =
      TaskHandle::start([self, id = toast.id, wait, &clock](CancelToken cancel) -> QCoro::Task<> {
        if (!co_await clock.sleep(wait, cancel)) {
          co_return; // dismissed first
        }
        if (self) {
          self->dismiss(id);
        }
      });
  emit toastsChanged();
}

void Toasts::error(const APIError &error) {
  show(error.userMessage(), Tone::error);
}

void Toasts::dismiss(const QUuid &id) {
  timers_.erase(id);
  forget(id);
  // The timer of a replaced toast ends up here too: its handle is erased, no toast matches and no
  // signal goes out.
  if (toasts_.removeIf([&](const Toast &toast) { return toast.id == id; }) > 0) {
    emit toastsChanged();
  }
}

void Toasts::runAction(const QUuid &id) {
  const auto it = std::find_if(toasts_.begin(), toasts_.end(),
                               [&](const Toast &toast) { return toast.id == id; });
  if (it == toasts_.end() || !it->hasAction()) {
    return;
  }
  // Spent before it runs: a second press, even from inside the action, finds nothing.
  const std::function<void()> run = std::exchange(it->action, nullptr);
  // The action may change the list or destroy the queue, so `it` is not used after the call.
  QPointer<Toasts> self(this);
  run();
  if (self) {
    self->dismiss(id);
  }
}

void Toasts::dropActions() {
  QList<QUuid> dropped;
  for (const Toast &toast : std::as_const(toasts_)) {
    // Either part is enough, so a toast whose action is running, its work already taken but its
    // label left, goes too.
    if (toast.actionLabel || toast.action) {
      dropped << toast.id;
    }
  }
  if (dropped.isEmpty()) {
    return;
  }
  for (const QUuid &id : dropped) {
    timers_.erase(id);
    forget(id);
  }
  toasts_.removeIf([&](const Toast &toast) { return dropped.contains(toast.id); });
  emit toastsChanged();
}

void Toasts::forget(const QUuid &id) {
  if (const auto it = watches_.find(id); it != watches_.end()) {
    disconnect(it->second);
    watches_.erase(it);
  }
}

// The toast stays listed with its message and its running timer; only the offer goes.
void Toasts::dropAction(const QUuid &id) {
  forget(id);
  for (Toast &toast : toasts_) {
    if (toast.id == id) {
      toast.actionLabel.reset();
      toast.action = nullptr;
      toast.actionTarget = nullptr;
      emit toastsChanged();
      return;
    }
  }
}

} // namespace vto
