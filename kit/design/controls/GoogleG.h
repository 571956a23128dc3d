#pragma once

#include <QWidget>

class QPainter;
class QRectF;

namespace vto {

// Google's four-colour "G", drawn from path data in a 24 x 24 box (centre (12, 12), outer
// radius 11) scaled by the width: the mark of a Google sign-in and of Google mailboxes.
class GoogleG final : public QWidget {
  Q_OBJECT

public:
  explicit GoogleG(QWidget *parent = nullptr);

  // Draws the mark into `frame`, scaled by its width / 24 on both axes from its top-left.
  static void paint(QPainter &painter, const QRectF &frame);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
};

} // namespace vto
