#pragma once

#include "design/controls/ButtonFeedback.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/VtoButtonStyle.h"
#include "design/controls/VtoControl.h"

namespace vto {

// A square button holding only a 16-pixel icon, whatever its size. Its label is its hover
// tooltip and accessible name; `active` gives it the hovered look (a toggled-on tool).
// The action is the `clicked()` signal.
class VtoIconButton final : public VtoControl {
  Q_OBJECT

public:
  VtoIconButton(const QString &label, const QString &icon,
                ButtonVariant variant = ButtonVariant::ghost, ButtonSize size = ButtonSize::md,
                bool active = false, TooltipPlacement tooltip = TooltipPlacement::top,
                QWidget *parent = nullptr);

  QString label() const { return label_; }
  void setLabel(const QString &label);
  QString iconKey() const { return icon_; }
  void setIconKey(const QString &icon);
  ButtonVariant variant() const { return style_.variant; }
  void setVariant(ButtonVariant variant);
  ButtonSize buttonSize() const { return style_.size; }
  void setButtonSize(ButtonSize size);
  bool isActive() const { return style_.active; }
  void setActive(bool active);
  TooltipPlacement tooltipPlacement() const { return placement_; }
  void setTooltipPlacement(TooltipPlacement placement);

  VtoButtonStyle style() const { return style_; }
  VtoButtonStyle::Look look() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  void restyle();

  QString label_;
  QString icon_;
  VtoButtonStyle style_;
  TooltipPlacement placement_;
  ButtonFeedback feedback_;
};

} // namespace vto
