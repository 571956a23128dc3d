#pragma once

#include "api/BadgeTone.h"
#include "design/foundation/FrameClock.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace vto {

// The summary a picker shows once leads went in: the large count, "of N added", a bar cut into
// one segment per outcome, and a legend row per outcome with its count. Outcomes of 0 or less
// are left out. The bar's segments are revealed from the leading edge once, when the view is
// first shown (at once under reduce motion). Painted in one widget.
class AddResultView final : public QWidget {
  Q_OBJECT

public:
  struct Part {
    QString label;
    qint64 n = 0;
    BadgeTone tone = BadgeTone::neutral;

    friend bool operator==(const Part &, const Part &) = default;
  };

  AddResultView(qint64 added, QList<Part> parts, QWidget *parent = nullptr);
  ~AddResultView() override;

  qint64 added() const { return added_; }
  // The parts with a count above 0, in order.
  QList<Part> shown() const;
  // Their counts summed, held at the 64-bit limit.
  qint64 total() const;
  // Each shown part's segment width in a bar `barWidth` wide: the gaps come off first, and no
  // segment is narrower than the minimum, so together they may pass the bar's end.
  static std::vector<double> segmentWidths(const QList<Part> &shown, double barWidth);
  // How much of the bar the segments show: 0 before the view is shown, 1 once grown.
  double growth() const;
  // The bar's rectangle in the widget at its width now.
  QRectF barRect() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  struct Layout;
  Layout layout(double width) const;

  qint64 added_;
  QList<Part> parts_;
  QList<Part> shown_;
  std::optional<double> growStart_;
  FrameClock::Subscription frames_;
};

} // namespace vto
