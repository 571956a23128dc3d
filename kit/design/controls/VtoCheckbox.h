#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Tokens.h"

#include <optional>

namespace vto {

// A 16-pixel box with a check mark, followed on the same line by a label and an optional hint
// (each one line, cut rather than wrapped). The whole row is one button that flips the value.
// The value belongs to the caller: `clicked(bool on)` reports the user's flips; `setOn` from the
// model reports nothing. Every change fades over 0.16 s, reduce motion or not.
class VtoCheckbox final : public VtoControl {
  Q_OBJECT

public:
  VtoCheckbox(const QString &label, std::optional<QString> hint, bool isOn, bool disabled = false,
              QWidget *parent = nullptr);

  bool isOn() const { return isChecked(); }
  void setOn(bool on);
  // How far the box shows "on" now, 0 to 1.
  double checkAmount() const { return check_.value(); }
  QRectF boxRect() const;

  // Draws the checkbox's look into `rect` of a painted row, `on` from 0 to 1, at half
  // opacity when `enabled` is false; the row's real checkbox draws the same.
  static void paintLook(QPainter &painter, const QRectF &rect, const QString &label,
                        const std::optional<QString> &hint, double on, bool enabled,
                        ColorScheme scheme);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString label_;
  std::optional<QString> hint_;
  AnimatedValue check_;
};

} // namespace vto
