#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace vto {

// The hover state of one table: at most one hovered row, whether its action buttons show,
// and the scroll bookkeeping of the hover rules. A change of the hovered row touches exactly
// the two rows concerned: `rowChanged` hears of each row whose look changed.
class RowPointer {
public:
  // The key of the hovered row, if any.
  const std::optional<QString> &id() const { return id_; }
  // The hovered row's position in the table when it was pointed at.
  int index() const { return index_; }
  bool isOn(const QString &key) const { return id_ && *id_ == key; }
  // The hovered row's action buttons show (never while the rows move under the pointer).
  bool actions() const { return id_.has_value() && actions_; }
  bool moving() const { return moving_; }

  // Makes a row the hovered one, or clears the hover. Pointing at the hovered row again
  // changes nothing.
  void point(std::optional<QString> key, int index = -1);
  // Whether the rows scroll under a still pointer: the hovered row keeps its fill but hides
  // its actions until the rows stop.
  void setMoving(bool moving);

  // Told of each row (by key) whose fill, name or actions changed.
  std::function<void(const QString &key)> rowChanged;

  // Scroll bookkeeping of the table; writing it repaints nothing.
  double scrollY = 0;
  std::chrono::nanoseconds lastScroll{0};
  bool scrolling = false; // a scroll-pause watcher runs

private:
  void notify(const QString &key) {
    if (rowChanged) {
      rowChanged(key);
    }
  }

  std::optional<QString> id_;
  int index_ = -1;
  bool actions_ = false;
  bool moving_ = false;
};

} // namespace vto
