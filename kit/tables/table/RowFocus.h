#pragma once

#include "tables/table/TableCell.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

namespace vto {

// The keyboard on a table's rows: one focused row, and on it, optionally, one of the targets
// that change data (its tick boxes). Up and Down (Home, End) move between rows, Left and Right
// between the row's targets; Space presses the focused target, Return and Space on the row
// itself are the row's click. The focus shows only while the keyboard is in use: a press of
// the pointer hides it until the next key.
class RowFocus {
public:
  struct Host {
    std::function<qsizetype()> rowCount; // the rows shown
    std::function<QString(qsizetype row)> key;
    std::function<std::optional<qsizetype>(const QString &key)> locate;
    // The row's targets that change data, left to right.
    std::function<std::vector<MarkedPiece>(qsizetype row)> targets;
    std::function<void(qsizetype row)> activate;
    std::function<void(qsizetype row, const MarkedPiece &target)> press;
    std::function<void(qsizetype row)> reveal;
    // The look of a row changed.
    std::function<void(const QString &key)> repaint;
    // The focus moved to another row or target.
    std::function<void()> moved;
  };

  explicit RowFocus(Host host) : host_(std::move(host)) {}

  // Handles a key on the table: true when it was the table's.
  bool key(QKeyEvent *event);
  // The table got the keyboard focus, by the keyboard (`shown`) or otherwise.
  void focusIn(bool shown);
  void focusOut();
  // The pointer was pressed on the rows.
  void pointerUsed();
  // The rows changed: a focused row that is gone gives its focus to none.
  void rowsChanged();

  std::optional<QString> row() const { return key_; }
  // The focused target's place among the row's targets; none for the row itself.
  std::optional<int> target() const { return target_; }
  // The focus is drawn.
  bool isShown() const { return shown_ && key_.has_value(); }
  bool isFocused(const QString &key) const { return key_ && *key_ == key; }

private:
  std::optional<qsizetype> index() const;
  void focus(std::optional<qsizetype> row, std::optional<int> target);

  Host host_;
  std::optional<QString> key_;
  std::optional<int> target_;
  bool shown_ = false;
};

} // namespace vto
