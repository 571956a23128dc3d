#include "core/IntroDirector.h"

#include "api/Clock.h"
#include "core/BootIntro.h"
#include "core/ChangeBatcher.h"

#include <QPointer>

namespace vto {

using namespace std::chrono_literals;

namespace {

Clock::Duration introSeconds(double s) {
  return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(s));
}

// The steps of an intro, in seconds: the opening of a sign-in or switch intro until it covers
// the window, the margin after the spinner settled, the landing and the hand-off of the logo.
constexpr double introCover = 0.24;
constexpr double introSettleMargin = 0.1;
constexpr double introLanding = 0.84;
constexpr double introHandOff = 0.24;

// How long an intro plays when the screen behind it is ready at once and its spinner rests
// already.
constexpr double introLength = introCover + introSettleMargin + introLanding + introHandOff;
// Without a logo to land on, the intro fades out in place.
constexpr Animation introFadeOut{0.26, Curve{0.25, 0.1, 0.25, 1}};

} // namespace

IntroDirector::IntroDirector(Clock &clock, ChangeBatcher &changes,
                             std::function<bool()> screenReady)
    : clock_(clock), changes_(changes), screenReady_(std::move(screenReady)) {}

IntroDirector::~IntroDirector() {
  task_.cancel();
}

void IntroDirector::setIntro(std::unique_ptr<BootIntro> intro) {
  intro_ = std::move(intro);
  // Every assignment counts: a new intro replaces an equal-looking one.
  changes_.changed();
}

void IntroDirector::setEntry(bool entryIn, double logoWords, bool logoHidden) {
  if (entryIn_ == entryIn && logoWords_ == logoWords && logoHidden_ == logoHidden) {
    return;
  }
  entryIn_ = entryIn;
  logoWords_ = logoWords;
  logoHidden_ = logoHidden;
  changes_.changed();
}

void IntroDirector::startLaunch() {
  const ChangeBatcher::Batch batch(changes_);
  task_.cancel();
  setIntro(std::make_unique<BootIntro>(QStringLiteral("Opening Vantoro\u2026"), true, clock_));
  setEntry(false, 0.0, true);
  BootIntro *intro = intro_.get();
  task_ = TaskHandle::start([this, intro](CancelToken cancel) -> QCoro::Task<> {
    auto running = run(intro, {}, cancel);
    co_await running;
  });
}

void IntroDirector::play(QString caption, std::function<void()> onCover,
                         std::function<void()> after) {
  // The running sequence stops before its intro goes.
  task_.cancel();
  setIntro(std::make_unique<BootIntro>(std::move(caption), false, clock_));
  BootIntro *intro = intro_.get();
  task_ = TaskHandle::start([this, intro, onCover = std::move(onCover),
                             after = std::move(after)](CancelToken cancel) -> QCoro::Task<> {
    QPointer self(this);
    auto running = run(intro, onCover, cancel);
    co_await running;
    // Whether the intro ran to its end or was cut short.
    if (self && after) {
      after();
    }
  });
}

void IntroDirector::stop() {
  const ChangeBatcher::Batch batch(changes_);
  task_.cancel();
  setIntro(nullptr);
  setEntry(true, 1.0, false);
}

void IntroDirector::setLogoIconBox(const QRectF &box) {
  logoIconBox_ = box;
  if (intro_ && intro_->flight()) {
    intro_->retarget(box);
  }
}

QCoro::Task<bool> IntroDirector::pause(double seconds, CancelToken cancel) {
  co_return co_await clock_.sleep(introSeconds(seconds), cancel);
}

QCoro::Task<> IntroDirector::run(BootIntro *intro, std::function<void()> onCover,
                                 CancelToken cancel) {
  // Every wait ends with false once the task is cancelled (a new intro, the end of the
  // session, the director's end); nothing after it may run then.
  if (onCover) {
    if (!co_await pause(introCover, cancel)) {
      co_return;
    }
    const ChangeBatcher::Batch batch(changes_);
    setEntry(false, 0.0, true);
    onCover();
  } else {
    // The intro's view sets `appeared` once it is on screen. An intro nobody sees within its
    // own length (a window never shown) ends as if it had played, so that it neither blocks
    // switches nor keeps a timer going.
    const auto unseenBy = clock_.uptime() + introSeconds(introLength);
    while (!intro->appeared()) {
      if (clock_.uptime() >= unseenBy) {
        const ChangeBatcher::Batch batch(changes_);
        setEntry(true, 1.0, false);
        setIntro(nullptr);
        co_return;
      }
      if (!co_await clock_.sleep(20ms, cancel)) {
        co_return;
      }
    }
  }

  const auto deadline = clock_.uptime() + 8s;
  while (!screenReady_() && clock_.uptime() < deadline) {
    if (!co_await clock_.sleep(50ms, cancel)) {
      co_return;
    }
  }

  if (!co_await pause(intro->settle() + introSettleMargin, cancel)) {
    co_return;
  }

  if (logoIconBox_.width() > 0) {
    intro->flyLogo(logoIconBox_);
  } else {
    intro->clear(introFadeOut);
  }
  // The view animates the word mark in after 0.48 s over 0.82 s.
  setEntry(true, 1.0, logoHidden_);
  if (!co_await pause(introLanding, cancel)) {
    co_return;
  }

  intro->setLanded(true);
  setEntry(entryIn_, logoWords_, false);
  if (!co_await pause(introHandOff, cancel)) {
    co_return;
  }
  setIntro(nullptr);
}

} // namespace vto
