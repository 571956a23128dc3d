#include "core/BootIntro.h"

namespace vto {

BootIntro::BootIntro(QString caption, bool covering, std::chrono::nanoseconds now, QObject *parent)
    : QObject(parent), caption_(std::move(caption)), covering_(covering), startedAt_(now),
      opacity_(covering ? 1.0 : 0.0) {}

void BootIntro::setAppeared(bool appeared) {
  if (appeared_ == appeared) {
    return;
  }
  appeared_ = appeared;
  emit changed();
}

void BootIntro::retarget(const QRectF &target) {
  if (flight_) {
    flight_->target = target;
  }
}

void BootIntro::setLanded(bool landed) {
  if (landed_ == landed) {
    return;
  }
  landed_ = landed;
  emit changed();
}

double BootIntro::settle() {
  settled_ = true;
  return settleTime_;
}

void BootIntro::flyLogo(const QRectF &target, std::chrono::nanoseconds now) {
  flight_ = Flight{now, target};
  emit changed();
}

void BootIntro::clear() {
  opacity_ = 0;
  emit changed();
}

} // namespace vto
