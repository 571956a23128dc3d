#pragma once

#include "overlays/host/Toasts.h"

#include <QStringList>
#include <QWidget>

#include <functional>

namespace vto {

// One toast: a dark translucent pill with the tone's icon (success and error only), the
// message on at most three lines (the third ending in an ellipsis when it runs on) and the
// action's button when the toast offers one. A click on the pill dismisses it; a click on the
// button runs the action, which dismisses it too. It reacts to neither hover nor keys. The
// widget is the pill's shape; its shadow is drawn by the stack below it.
class ToastPill final : public QWidget {
  Q_OBJECT

public:
  static constexpr double cornerRadius = 14;
  static constexpr double maxWidth = 440;

  ToastPill(const Toasts::Toast &toast, std::function<void()> dismiss,
            std::function<void()> runAction, QWidget *parent = nullptr);

  const Toasts::Toast &toast() const { return toast_; }
  // The same toast, changed (its action gone).
  void setToast(const Toasts::Toast &toast);

  // The widest the pill may grow; it is as wide as its content up to that.
  void setWidest(double width);
  QSize sizeHint() const override;

  bool showsIcon() const;
  bool showsButton() const;
  QRectF buttonRect() const;
  // The message's lines as drawn.
  QStringList shownLines() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  struct Layout;
  Layout layOut() const;

  Toasts::Toast toast_;
  std::function<void()> dismiss_;
  std::function<void()> runAction_;
  double widest_ = maxWidth;
  enum class Press { none, pill, button } press_ = Press::none;
};

} // namespace vto
