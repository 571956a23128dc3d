#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QWidget>

namespace vto {

// Holds one widget that comes and goes with a fade while it scales from `from` around its
// centre, over `animation`. While it moves the widget is parked just outside and drawn as a
// picture; the holder hides once it has gone. With motion reduced, or off screen, it comes and
// goes at once.
class SetupReveal final : public QWidget {
  Q_OBJECT

public:
  SetupReveal(QWidget *content, double from, Animation animation, QWidget *parent = nullptr);

  QWidget *content() const { return content_; }
  void setShown(bool shown);
  // Where it is headed, whether or not it has arrived.
  bool isShown() const { return look_.target() > 0; }
  bool isMoving() const { return look_.isMoving(); }
  // How far it has come: 0 gone, 1 in place.
  double progress() const { return look_.value(); }
  double scale() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void follow();

  QWidget *content_;
  double from_;
  Animation animation_;
  AnimatedValue look_{0};
  QMetaObject::Connection frame_;
};

} // namespace vto
