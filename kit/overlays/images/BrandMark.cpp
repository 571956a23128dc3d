#include "overlays/images/BrandMark.h"

#include "design/foundation/ThemeEnvironment.h"
#include "platform/ResourceBundle.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include <rlottie.h>

#include <dlfcn.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <thread>

// rlottie starts one rasterising worker per core the first time it draws and keeps them all
// waiting until the process ends, long after the mark has played. The mark is drawn one frame
// at a time on the main thread, which waits for the frame, and its few shapes keep one worker
// busy for a fraction of a millisecond: rlottie alone is told of one core. Every other caller
// gets what the standard library answers (the cores online).
__attribute__((visibility("default"))) unsigned int std::thread::hardware_concurrency() noexcept {
  Dl_info caller{};
  if (dladdr(__builtin_return_address(0), &caller) != 0 && caller.dli_fname != nullptr &&
      std::strstr(caller.dli_fname, "librlottie") != nullptr) {
    return 1;
  }
  return unsigned(std::max(get_nprocs(), 0));
}

namespace vto {

namespace {

// Each file is read and parsed once per process; every mark of that variant renders through
// it (rendering is synchronous, on the main thread).
rlottie::Animation *animation(bool white) {
  static std::map<bool, std::unique_ptr<rlottie::Animation>> loaded;
  const auto found = loaded.find(white);
  if (found != loaded.end()) {
    return found->second.get();
  }
  const QString name = BrandMark::animationName(white);
  QFile file(ResourceBundle::module().filePath(name + QStringLiteral(".json")));
  std::unique_ptr<rlottie::Animation> parsed;
  if (file.open(QIODevice::ReadOnly)) {
    parsed = rlottie::Animation::loadFromData(file.readAll().toStdString(), name.toStdString(),
                                              std::string(), false);
  }
  return loaded.emplace(white, std::move(parsed)).first->second.get();
}

bool appActive() {
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace

BrandMark::BrandMark(Mode mode, double size, std::optional<bool> white, QWidget *parent)
    : QWidget(parent), mode_(mode), size_(size), white_(white) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  shownWhite_ = showsWhite();
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::reduceMotionChanged, this, [this] {
    reconsider();
    update();
  });
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::schemeChanged, this, [this] {
    if (showsWhite() != shownWhite_) {
      restart();
    }
  });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { reconsider(); });
}

QString BrandMark::animationName(bool white) {
  return white ? QStringLiteral("vantoro-mark-dark") : QStringLiteral("vantoro-mark-light");
}

int BrandMark::frameCount(bool white) {
  const rlottie::Animation *player = animation(white);
  return player ? int(player->totalFrame()) : 0;
}

QImage BrandMark::renderFrame(bool white, int frame, QSize pixels) {
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  rlottie::Animation *player = animation(white);
  if (player == nullptr || pixels.isEmpty()) {
    return image;
  }
  rlottie::Surface surface(reinterpret_cast<uint32_t *>(image.bits()), size_t(image.width()),
                           size_t(image.height()), size_t(image.bytesPerLine()));
  player->renderSync(size_t(std::clamp(frame, 0, lastFrame)), surface, true);
  return image;
}

void BrandMark::setMode(Mode mode) {
  if (mode_ != mode) {
    mode_ = mode;
    restart();
  }
}

void BrandMark::setWhite(std::optional<bool> white) {
  if (white_ == white) {
    return;
  }
  white_ = white;
  if (showsWhite() != shownWhite_) {
    restart();
  }
}

bool BrandMark::showsWhite() const {
  return white_.value_or(schemeFor(this) == ColorScheme::dark);
}

QString BrandMark::identity() const {
  static const char *const names[] = {"boot", "once", "still"};
  return (showsWhite() ? QStringLiteral("true-") : QStringLiteral("false-")) +
         QLatin1String(names[int(mode_)]);
}

double BrandMark::framesPerSecond() const {
  const rlottie::Animation *player = animation(shownWhite_);
  return player && player->frameRate() > 0 ? player->frameRate() : 60.0;
}

double BrandMark::position() const {
  double frames = played_;
  if (runningSince_) {
    frames += (FrameClock::shared().now() - *runningSince_) * framesPerSecond();
  }
  return frames;
}

int BrandMark::currentFrame() const {
  if (mode_ == Mode::still || reduceMotion()) {
    return restFrame;
  }
  const int frame = int(std::floor(position()));
  if (mode_ == Mode::once) {
    return std::min(frame, restFrame);
  }
  return frame % (lastFrame + 1);
}

bool BrandMark::shouldRun() const {
  if (mode_ == Mode::still || reduceMotion() || !isVisible() || !appActive()) {
    return false;
  }
  return mode_ != Mode::once || position() < restFrame;
}

void BrandMark::reconsider() {
  const bool run = shouldRun();
  if (run && !runningSince_) {
    runningSince_ = FrameClock::shared().now();
    subscription_ = FrameClock::shared().subscribe(this);
  } else if (!run && runningSince_) {
    played_ = position(); // resumes from here
    runningSince_.reset();
    subscription_.reset();
  }
}

void BrandMark::restart() {
  shownWhite_ = showsWhite();
  played_ = 0;
  runningSince_.reset();
  subscription_.reset();
  reconsider();
  update();
}

QSize BrandMark::sizeHint() const {
  const int side = int(std::ceil(size_));
  return {side, side};
}

void BrandMark::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (showsWhite() != shownWhite_) {
    restart(); // the scheme of an ancestor changed while hidden
  } else {
    reconsider();
  }
}

void BrandMark::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  reconsider();
}

void BrandMark::paintEvent(QPaintEvent *) {
  if (showsWhite() != shownWhite_) {
    restart(); // a forced scheme on an ancestor changed
  }
  const int frame = currentFrame();
  if (mode_ == Mode::once && runningSince_ && frame >= restFrame) {
    reconsider(); // the mark has come to rest
  }
  const qreal ratio = devicePixelRatioF();
  QRectF square(0, 0, size_, size_);
  square.moveCenter(QRectF(rect()).center());
  const QSize pixels = (square.size() * ratio).toSize();
  const QString key = QStringLiteral("%1-%2-%3x%4")
                          .arg(shownWhite_)
                          .arg(frame)
                          .arg(pixels.width())
                          .arg(pixels.height());
  if (key != frameKey_) {
    frameImage_ = renderFrame(shownWhite_, frame, pixels);
    frameImage_.setDevicePixelRatio(ratio);
    frameKey_ = key;
  }
  QPainter painter(this);
  painter.drawImage(square.topLeft(), frameImage_);
}

} // namespace vto
