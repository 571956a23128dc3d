#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class QAbstractScrollArea;

namespace vto {

struct ScrollIndicator;

// The thin scroll indicator of the lists (`ScrollIndicator`) laid over the right edge of a
// scroll area of widgets, in place of its own vertical bar: the platform's bar takes a strip of
// the area's width, so content laid out to fill the area would run under it. The area's bar
// still holds the range and the position; this draws them, takes a drag of the thumb and
// passes the wheel on. It shows only while the content overflows, and lives as the area's
// child.
class ScrollIndicatorOverlay final : public QWidget {
public:
  explicit ScrollIndicatorOverlay(QAbstractScrollArea *area);

  ScrollIndicator indicator() const;
  bool dragging() const { return dragFrom_.has_value(); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

private:
  void follow();

  QPointer<QAbstractScrollArea> area_;
  // Where a drag of the thumb began: the pointer's y and the scroll position.
  std::optional<std::pair<double, int>> dragFrom_;
};

} // namespace vto
