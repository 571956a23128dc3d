#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

namespace vto {

// The translucent "Continue with Google" capsule with Google's mark, as wide as it is given,
// 40 high. It has no keyboard shortcut; disabled, it is drawn at half opacity. The action is
// `clicked()`.
class GoogleButton final : public VtoControl {
  Q_OBJECT

public:
  explicit GoogleButton(QWidget *parent = nullptr);

  static QString title();
  double hoverLook() const { return hover_.value(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  AnimatedValue hover_;
};

} // namespace vto
