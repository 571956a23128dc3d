#pragma once

#include <QLayout>
#include <QList>
#include <QRectF>

#include <optional>

namespace vto {

// Where a child of a `PlacedStack` goes, measured from the container's top-left corner; no
// width spans the container's full width.
struct PlacedFrame {
  double x = 0;
  double y = 0;
  std::optional<double> width;
  double height = 0;

  // The frame within `bounds`.
  QRectF in(const QRectF &bounds) const;

  friend bool operator==(const PlacedFrame &, const PlacedFrame &) = default;
};

// Gives a child of a `PlacedStack` its frame. A child given none sits at the top-left,
// spanning the full width, 0 high.
void setPlacedFrame(QWidget *widget, const PlacedFrame &frame);
PlacedFrame placedFrameOf(const QWidget *widget);

// A layout that puts every child at the frame its owner computed, never looking at the
// children's own sizes. It asks for `height` and any width.
class PlacedStack final : public QLayout {
  Q_OBJECT

public:
  explicit PlacedStack(double height, QWidget *parent = nullptr);
  ~PlacedStack() override;

  double height() const { return height_; }
  void setHeight(double height);

  void addItem(QLayoutItem *item) override;
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  int count() const override { return int(items_.size()); }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  QSize sizeHint() const override;
  QSize minimumSize() const override { return sizeHint(); }
  void setGeometry(const QRect &rect) override;

private:
  QList<QLayoutItem *> items_;
  double height_;
};

} // namespace vto
