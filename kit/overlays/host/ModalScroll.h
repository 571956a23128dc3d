#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace vto {

// The scrolling body of a modal dialog: its content, as wide as the container, in a vertical
// scroll area exactly as tall as the content, but never taller than `maxHeight`, beyond which
// it scrolls. Before the content is first measured (when the container first shows) it is
// `maxHeight` tall; the first measurement snaps, and every later change of the content's
// height glides there over 0.44 s.
class ModalScroll final : public QWidget {
  Q_OBJECT

public:
  // Takes over `content`.
  ModalScroll(double maxHeight, QWidget *content, QWidget *parent = nullptr);

  double maxHeight() const { return maxHeight_; }
  // A new cap; the measured height stays.
  void setMaxHeight(double maxHeight);

  // The content's height as last measured; none before the first measurement.
  std::optional<double> measuredHeight() const { return measured_; }
  // The container's height now: the measured height on its way, capped by `maxHeight`.
  double currentHeight() const;

  QWidget *content() const { return content_; }
  QScrollArea *scrollArea() const { return area_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void measure();
  void onFrame();

  double maxHeight_;
  QScrollArea *area_ = nullptr;
  QPointer<QWidget> content_;
  std::optional<double> measured_;
  AnimatedValue height_;
  int announced_ = -1;
};

} // namespace vto
