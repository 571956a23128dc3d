#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

#include <optional>

namespace vto {

// A settings row: a label, an optional description wrapping under it, and a switch at the top
// of the trailing edge. The whole row is one button that flips the value. The value belongs to
// the caller: `clicked(bool on)` reports the user's flips; `setOn` from the model reports
// nothing. Every change of the value slides the knob along the glide curve over 0.44 s (at
// once under reduce motion). A disabled row shows the value and cannot change it.
class VtoToggle final : public VtoControl {
  Q_OBJECT

public:
  VtoToggle(const QString &label, std::optional<QString> description, bool isOn,
            bool disabled = false, QWidget *parent = nullptr);

  bool isOn() const { return isChecked(); }
  void setOn(bool on);
  QString label() const { return label_; }
  // Also the row's accessible name.
  void setLabel(const QString &label);
  const std::optional<QString> &description() const { return description_; }
  void setDescription(std::optional<QString> description);
  // Where the knob is drawn now, 0 (off) to 1 (on).
  double knobPosition() const { return knob_.value(); }
  // The switch's rectangle in the row.
  QRectF switchRect() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  double textWidth(double rowWidth) const;

  QString label_;
  std::optional<QString> description_;
  AnimatedValue knob_;
};

} // namespace vto
