/*
 * Cross-fades by painting a grabbed picture over the host. Both entry points take the picture
 * first, hand it to a new child of the host, place that child and raise it above its siblings.
 * From then on a tween drives both opacity and drift, and the frame clock's signal is where the
 * overlay notices the end and removes itself.
 */
#include "overlays/widgets/FadeOver.h"

#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/widgets/Tween.h"
#include "overlays/widgets/WidgetPicture.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace vto {

namespace {

class FadeOverPicture final : public QWidget {
public:
  FadeOverPicture(const QPixmap &picture, Animation animation, QPoint drift, QWidget *host)
      : QWidget(host), picture_(picture), drift_(drift) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("fadeOver"));
    fade_.setOwner(this);
    fade_.start(animation);
    connect(&FrameClock::shared(), &FrameClock::frame, this, [this] {
      if (!fade_.isRunning()) {
        // Deferred, since this runs inside a slot of the overlay itself.
        deleteLater();
      }
    });
  }

  double opacity() const { return 1 - fade_.value(); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setOpacity(opacity());
    // The widget spans the picture's place and where the drift takes it.
    const QPointF origin(std::max(0, -drift_.x()), std::max(0, -drift_.y()));
    // With a drift of (0, -8) the widget starts 8 above the place, so the picture begins at y 8
    // and ends at 0; a positive drift begins at 0.
    painter.drawPixmap(origin + QPointF(drift_) * fade_.value(), picture_);
  }

private:
  QPixmap picture_;
  QPoint drift_;
  Tween fade_;
};

} // namespace

QWidget *FadeOver::start(QWidget *leaving, QWidget *host, Animation animation, QPoint drift) {
  if (leaving == nullptr || host == nullptr || !leaving->isVisible() || reduceMotion() ||
      leaving->size().isEmpty()) {
    return nullptr;
  }
  auto *overlay = new FadeOverPicture(WidgetPicture::take(leaving), animation, drift, host);
  const QRect place(leaving->mapTo(host, QPoint(0, 0)), leaving->size());
  overlay->setGeometry(place.united(place.translated(drift)));
  overlay->show();
  overlay->raise();
  return overlay;
}

QWidget *FadeOver::startArea(QWidget *host, const QRect &area, Animation animation) {
  if (host == nullptr || !host->isVisible() || reduceMotion() || area.isEmpty()) {
    return nullptr;
  }
  // The grab is complete before the overlay becomes a child of the host, so the picture does not
  // contain the overlay.
  auto *overlay = new FadeOverPicture(host->grab(area), animation, QPoint(), host);
  overlay->setGeometry(area);
  overlay->show();
  overlay->raise();
  return overlay;
}

} // namespace vto
