#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

#include <optional>

namespace vto {

// One row of the database switch: the source's mark, its name and, once the totals are in, how
// many leads it holds. The row on is filled with the brand's soft colour; a hovered row is
// lit faintly. A click is `clicked()`.
class DatabaseOption final : public VtoControl {
  Q_OBJECT

public:
  static constexpr double rowHeight = 32;
  static constexpr double padding = 10;
  static constexpr double gap = 10;
  static constexpr double radius = 8;

  DatabaseOption(const QString &database, const QString &label, QWidget *parent = nullptr);

  QString database() const { return database_; }
  QString label() const { return label_; }
  bool isOn() const { return on_; }
  void setOn(bool on);
  std::optional<QString> sizeText() const { return size_; }
  void setSizeText(const std::optional<QString> &size);
  // How lit the row is by the pointer now, 0 to 1.
  double hoverAmount() const { return hover_.value(); }

  QSize sizeHint() const override;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  QString database_;
  QString label_;
  bool on_ = false;
  std::optional<QString> size_;
  AnimatedValue hover_;
};

} // namespace vto
