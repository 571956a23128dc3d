#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace vto {

// What a widget casts outside its own rectangle (a drop shadow, a pulse ring), drawn by a
// sibling stacked just beneath it. The underlay follows the target's geometry, grown by
// `outset`, and its visibility, lets every click through, and goes away with the target.
class Underlay final : public QWidget {
  Q_OBJECT

public:
  // Paints with the target's rectangle given in the underlay's coordinates.
  using Paint = std::function<void(QPainter &, const QRectF &target)>;

  Underlay(QWidget *target, QMargins outset, Paint paint);

  void setOutset(QMargins outset);
  QWidget *target() const { return target_; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void follow();

  QPointer<QWidget> target_;
  QMargins outset_;
  Paint paint_;
};

} // namespace vto
