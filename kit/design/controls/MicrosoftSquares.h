#pragma once

#include <QWidget>

class QPainter;
class QRectF;

namespace vto {

// Microsoft's four squares, two rows of two with 1.5 points between them, filling the frame:
// the mark of Microsoft mailboxes.
class MicrosoftSquares final : public QWidget {
  Q_OBJECT

public:
  static constexpr double gap = 1.5;

  explicit MicrosoftSquares(QWidget *parent = nullptr);

  // Draws the squares into `frame`, each (side - gap) / 2 wide.
  static void paint(QPainter &painter, const QRectF &frame);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
};

} // namespace vto
