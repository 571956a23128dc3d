#pragma once

#include "design/controls/ButtonFeedback.h"
#include "design/controls/VtoButtonStyle.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

#include <optional>

namespace vto {

class RepeatingAnimation;

// A text button with an optional leading icon, in one of six variants and three sizes. While
// loading it ignores clicks and keys, is drawn at half opacity and shows the loading ring
// where its label was; it keeps its size. A block button fills the width it is offered.
// The action is the `clicked()` signal.
class VtoButton final : public VtoControl {
  Q_OBJECT

public:
  explicit VtoButton(const QString &title, std::optional<QString> icon = std::nullopt,
                     ButtonVariant variant = ButtonVariant::secondary,
                     ButtonSize size = ButtonSize::md, bool loading = false, bool block = false,
                     QWidget *parent = nullptr);

  QString title() const { return title_; }
  void setTitle(const QString &title);
  std::optional<QString> iconKey() const { return icon_; }
  void setIconKey(std::optional<QString> icon);
  ButtonVariant variant() const { return style_.variant; }
  void setVariant(ButtonVariant variant);
  ButtonSize buttonSize() const { return style_.size; }
  void setButtonSize(ButtonSize size);
  bool isLoading() const { return style_.loading; }
  void setLoading(bool loading);
  bool isBlock() const { return block_; }
  void setBlock(bool block);

  VtoButtonStyle style() const { return style_; }
  // The look being drawn now (hover, press and loading amounts).
  VtoButtonStyle::Look look() const;

  bool acceptsInput() const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  void restyle();

  QString title_;
  std::optional<QString> icon_;
  VtoButtonStyle style_;
  bool block_;
  ButtonFeedback feedback_;
  AnimatedValue loading_;
  RepeatingAnimation *ring_;
};

} // namespace vto
