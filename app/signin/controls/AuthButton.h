#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

namespace vto {

class RepeatingAnimation;

// The white primary button of the sign-in card ("Continue", "Sign in"): a capsule as wide as
// it is given, 40 high. While loading, its title gives way to a turning ring, it keeps its
// size and takes no clicks or keys, but it is not dimmed; a disabled button is drawn at half
// opacity. The action is `clicked()`.
class AuthButton final : public VtoControl {
  Q_OBJECT

public:
  explicit AuthButton(const QString &title, QWidget *parent = nullptr);

  QString title() const { return title_; }
  void setTitle(const QString &title);
  bool isLoading() const { return loading_; }
  void setLoading(bool loading);

  // Takes clicks and keys: enabled and not loading.
  bool acceptsInput() const override;
  // The hover look now: 0 at rest, 1 under the pointer.
  double hoverLook() const { return hover_.value(); }
  // The ring of the loading state turns (motion not reduced).
  bool isRingTurning() const;
  // Where the ring is drawn while loading: 16 across, in the middle.
  QRectF ringFrame() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void controlStateChanged() override;
  void changeEvent(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void followEnabled();

  QString title_;
  bool loading_ = false;
  AnimatedValue hover_;
  RepeatingAnimation *ring_;
};

} // namespace vto
