#pragma once

#include "design/controls/VtoControl.h"

namespace vto {

// A small text link of the sign-in card ("Change", "Email me a code instead", "Resend code"),
// as large as its text, underlined under the pointer. Disabled, its text fades to 45 % white.
// The action is `clicked()`.
class AuthLink final : public VtoControl {
  Q_OBJECT

public:
  explicit AuthLink(const QString &title, QWidget *parent = nullptr);

  QString title() const { return title_; }
  // Drawn underlined now.
  bool isUnderlined() const { return isHovered() && isEnabled(); }
  // The text's opacity now.
  double textOpacity() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void controlStateChanged() override { update(); }
  void paintEvent(QPaintEvent *event) override;

private:
  QFont font() const;

  QString title_;
};

} // namespace vto
