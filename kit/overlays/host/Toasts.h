#pragma once

#include "api/TaskHandle.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace vto {

class APIError;
class Clock;

// The app's one channel for short passing messages: confirmations, errors of service calls,
// and offers to take an action back ("Undo"). At most three show, oldest first; a message
// posted again replaces the one on screen; each goes after its display time (3.5 s, 5 s with
// an action, 6 s for errors), counted on the injectable clock. Main thread only.
//
// An action names the object it acts on (a store): once that object is gone the toast no
// longer offers the action, and it never runs. An action runs at most once.
class Toasts final : public QObject {
  Q_OBJECT

public:
  struct Toast {
    enum class Tone { standard, success, error };

    QUuid id;
    QString message;
    Tone tone = Tone::standard;
    std::optional<QString> actionLabel;
    std::function<void()> action;
    QPointer<QObject> actionTarget;

    // A label, something to run and the object it acts on, still there.
    bool hasAction() const { return actionLabel && action && actionTarget; }

    // Toasts are told apart by their identity alone.
    friend bool operator==(const Toast &a, const Toast &b) { return a.id == b.id; }
  };
  using Tone = Toast::Tone;

  // What a toast offers to do: its button's label, the object it acts on, and the work.
  struct Action {
    QString label;
    QPointer<QObject> target;
    std::function<void()> run;
  };

  static constexpr int maxShown = 3;

  // `clock` times the toasts; it outlives the queue.
  explicit Toasts(Clock &clock, QObject *parent = nullptr);

  // Oldest first.
  const QList<Toast> &toasts() const { return toasts_; }

  void show(const QString &message, Tone tone = Tone::standard,
            std::optional<Action> action = std::nullopt);
  void success(const QString &message) { show(message, Tone::success); }
  void error(const QString &message) { show(message, Tone::error); }
  // The error's user message.
  void error(const APIError &error);
  // Removes that toast and stops its timer; an unknown id changes nothing.
  void dismiss(const QUuid &id);

  // The toast's button: runs its action once, then dismisses the toast. Does nothing when the
  // toast, its action or the object it acts on is gone.
  void runAction(const QUuid &id);
  // Removes every toast that carries an action (at sign-out: they act on dropped stores).
  void dropActions();

  // How long a toast shows.
  static std::chrono::milliseconds displayTime(Tone tone, bool withAction);

signals:
  void toastsChanged();

private:
  // Stops watching the action's object of a toast that left the list.
  void forget(const QUuid &id);
  void dropAction(const QUuid &id);

  Clock &clock_;
  QList<Toast> toasts_;
  // Each toast's timer, kept until it ends even after its toast was replaced.
  std::map<QUuid, TaskHandle> timers_;
  std::map<QUuid, QMetaObject::Connection> watches_;
};

} // namespace vto
