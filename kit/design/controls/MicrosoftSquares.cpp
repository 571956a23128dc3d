/*
 * Fills four coloured rectangles in a two-by-two grid. The static paint() derives the cells from
 * the frame and the fixed gap, and the widget calls it with its whole rectangle.
 */
#include "design/controls/MicrosoftSquares.h"

#include "design/foundation/Tokens.h"

#include <QPainter>

#include <array>

namespace vto {

namespace {

// Top left, top right, bottom left, bottom right.
constexpr std::array<Rgba, 4> colors{
    Rgba{0.95, 0.32, 0.16, 1},
    Rgba{0.5, 0.73, 0.1, 1},
    Rgba{0, 0.64, 0.94, 1},
    Rgba{1, 0.73, 0, 1},
};

} // namespace

MicrosoftSquares::MicrosoftSquares(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(QStringLiteral("Microsoft"));
}

void MicrosoftSquares::paint(QPainter &painter, const QRectF &frame) {
  // A width of 15 leaves (15 - 1.5) / 2 = 6.75 per square, with the second column at 8.25.
  const double side = (frame.width() - gap) / 2;
  const double tall = (frame.height() - gap) / 2;
  for (size_t i = 0; i < colors.size(); ++i) {
    // The remainder picks the column and the quotient the row: index 2 is column 0, row 1.
    const double x = frame.left() + double(i % 2) * (side + gap);
    const double y = frame.top() + double(i / 2) * (tall + gap);
    painter.fillRect(QRectF(x, y, side, tall), colors[i].color());
  }
}

QSize MicrosoftSquares::sizeHint() const {
  return QSize(15, 15);
}

void MicrosoftSquares::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  MicrosoftSquares::paint(painter, QRectF(rect()));
}

} // namespace vto
