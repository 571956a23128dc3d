/*
 * Swaps one child widget for another and, when asked, lays a snapshot of the old one over the new,
 * outside the layout, until the snapshot's animation stops and it removes itself.
 */
#include "settings/credits/CreditsSegment.h"

#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Motion.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace vto {

namespace {

// The picture of the segment that left, fading out over the one that came.
class CreditsSegmentFade final : public QWidget {
public:
  CreditsSegmentFade(const QPixmap &picture, QWidget *parent) : QWidget(parent), picture_(picture) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    fade_.setOwner(this);
    fade_.animateTo(1, Motion::resolved(Motion::glide(Motion::glideDuration), reduceMotion()));
  }
  bool isFading() const { return fade_.isMoving(); }

protected:
  void paintEvent(QPaintEvent *) override {
    if (!fade_.isMoving()) {
      // This runs inside the widget's own paint event, so it must not delete itself directly.
      hide();
      deleteLater();
      return;
    }
    QPainter painter(this);
    painter.setOpacity(1 - fade_.value());
    painter.drawPixmap(0, 0, picture_);
  }

private:
  QPixmap picture_;
  AnimatedValue fade_{0};
};

} // namespace

CreditsSegment::CreditsSegment(QWidget *parent) : QWidget(parent) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void CreditsSegment::setContent(QWidget *content, bool fade) {
  // Ends a fade still under way and nulls fade_, so the check at the end finds only a picture made
  // in this call.
  delete fade_.data();
  if (content_ != nullptr && fade && isVisible() && !reduceMotion()) {
    // The grab has to come before the old content is deleted below.
    auto *leaving = new CreditsSegmentFade(content_->grab(), this);
    leaving->setGeometry(content_->geometry());
    fade_ = leaving;
  }
  delete content_;
  content_ = content;
  layout()->addWidget(content_);
  if (fade_) {
    fade_->show();
    fade_->raise();
  }
}

bool CreditsSegment::isFading() const {
  const auto *leaving = static_cast<const CreditsSegmentFade *>(fade_.data());
  return leaving != nullptr && leaving->isFading();
}

} // namespace vto
