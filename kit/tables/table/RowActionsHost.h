#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace vto {

// The row-actions slot of the hovered row: it holds the row's action buttons, fading them in
// and out over 0.12 s. While it fades it draws a picture of the buttons, which stay live just
// out of sight; a slot that leaves hides its buttons, draws only the picture and goes once it
// has faded and no menu or modal is open over the window (one of its buttons may have opened
// it, and a control never goes while what it opened is on screen).
class RowActionsHost final : public QWidget {
  Q_OBJECT

public:
  // Takes `content` in; `inTile` marks both as living inside a tile of a tile list.
  RowActionsHost(QWidget *content, bool inTile, QWidget *parent);

  QWidget *content() const { return content_; }
  bool isLeaving() const { return leaving_; }
  double opacity() const { return opacity_.value(); }

  // Fades in, or shows at once when not animated.
  void appear(bool animated);
  // Lets the buttons go and fades out, or goes at once when not animated.
  void dismiss(bool animated);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void settle();
  // Deletes the slot, and its buttons with it, once the window's overlays are empty.
  void release();

  QPointer<QWidget> content_;
  QPixmap picture_;
  AnimatedValue opacity_;
  bool leaving_ = false;
};

} // namespace vto
