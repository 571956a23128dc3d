/*
 * Draws a square tile that shows a letter until a picture for its host is there. Showing the tile
 * or changing its host starts a delayed ask; the answer is stored together with its host and faded
 * in over the letter. The widget paints what image() gives, which prefers the tile's own picture
 * to the one in the source's memory. The source pointer is raw, so later calls to it first check
 * the owner object that stands for its lifetime.
 */
#include "overlays/images/CompanyLogo.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/CompanyLogoSource.h"
#include "overlays/images/Graphemes.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {

// Shares of the tile's shorter side: a side of 40 gives 10 for the corners and 18 for the letter
// size.
constexpr double companyLogoCornerShare = 0.25;
constexpr double companyLogoLetterShare = 0.45;

} // namespace

// The fade starts at 1, so a picture the source already has in memory is drawn at full strength
// without fading in.
CompanyLogo::CompanyLogo(CompanyLogoSource *source, std::optional<QString> host, QString name,
                         double size, QWidget *parent, Clock &clock)
    : QWidget(parent), source_(source),
      sourceOwner_(source != nullptr ? source->logoOwner() : nullptr), host_(std::move(host)),
      name_(std::move(name)), size_(size), clock_(clock),
      fade_(std::make_unique<AnimatedValue>(1)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  fade_->setOwner(this);
}

CompanyLogo::~CompanyLogo() = default;

void CompanyLogo::setHost(std::optional<QString> host) {
  if (host == host_) {
    return;
  }
  host_ = std::move(host);
  // Ends a fade begun for the old host, which would otherwise carry over to a cached picture of
  // the new one.
  fade_->jumpTo(1);
  update();
  if (isVisible()) {
    startAsking(); // replaces the old host's ask
  } else {
    ask_.cancel();
  }
}

QImage CompanyLogo::image() const {
  // setHost() leaves loaded_ in place, so the host stored with it must match before it is used. If
  // the tile later returns to that host, the picture serves again without a new ask.
  if (loaded_ && host_ && loaded_->first == *host_) {
    return loaded_->second;
  }
  if (!host_ || !sourceOwner_) {
    return {};
  }
  return source_->cachedLogo(*host_);
}

QString CompanyLogo::initial(const QString &name) {
  return Graphemes::first(name, 1).join(QString()).toUpper();
}

void CompanyLogo::paintPlaceholder(QPainter &painter, const QRectF &bounds, const QString &name,
                                   ColorScheme scheme) {
  const double side = std::min(bounds.width(), bounds.height());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, bounds, side * companyLogoCornerShare,
                     Palette::neutralSoft.resolved(scheme));
  const QString letter = initial(name);
  if (!letter.isEmpty()) {
    painter.setFont(VtoType::inter(side * companyLogoLetterShare, QFont::DemiBold));
    painter.setPen(Palette::textMuted.resolved(scheme));
    painter.drawText(bounds, Qt::AlignCenter, letter);
  }
  painter.restore();
}

void CompanyLogo::paintPicture(QPainter &painter, const QRectF &bounds, const QImage &picture) {
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(bounds, picture);
  painter.restore();
}

void CompanyLogo::paint(QPainter &painter, const QRectF &bounds, const QImage &picture,
                        const QString &name, ColorScheme scheme) {
  if (picture.isNull()) {
    paintPlaceholder(painter, bounds, name, scheme);
  } else {
    paintPicture(painter, bounds, picture);
  }
}

QSize CompanyLogo::sizeHint() const {
  const int side = int(std::ceil(size_));
  return {side, side};
}

// Centres the square when the widget has another size: a tile of 32 in a 40 by 40 widget starts at
// 4, 4.
QRectF CompanyLogo::tileRect() const {
  QRectF tile(0, 0, size_, size_);
  tile.moveCenter(QRectF(rect()).center());
  return tile;
}

void CompanyLogo::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QRectF tile = tileRect();
  const ColorScheme scheme = schemeFor(this);
  const QImage shown = image();
  if (shown.isNull()) {
    paintPlaceholder(painter, tile, name_, scheme);
    return;
  }
  // The placeholder stays under the picture while it fades in.
  const double opacity = fade_->value();
  if (opacity < 1) {
    paintPlaceholder(painter, tile, name_, scheme);
  }
  painter.setOpacity(opacity);
  paintPicture(painter, tile, shown);
}

void CompanyLogo::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  startAsking();
}

void CompanyLogo::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // A shared load goes on inside the source.
  ask_.cancel();
}

void CompanyLogo::startAsking() {
  // An ask still running for an earlier host is cancelled here too, since nothing below would
  // replace it.
  if (!host_ || !sourceOwner_ || !image().isNull()) {
    ask_.cancel();
    return;
  }
  ask_ = TaskHandle::start([this, host = *host_](CancelToken cancel) -> QCoro::Task<> {
    const QPointer<CompanyLogo> self(this);
    // A cancelled sleep ends the task before any member is read, as the tile may be gone. The
    // owner is checked again because the source can end during the wait.
    if (!co_await clock_.sleep(askAfter, cancel) || !self || !sourceOwner_) {
      co_return;
    }
    auto asking = source_->logo(host, cancel);
    const QImage picture = co_await asking;
    // A picture that arrives after the host changed is dropped rather than stored.
    if (!self || cancel.isCancelled() || picture.isNull() || host_ != host) {
      co_return;
    }
    loaded_ = std::pair(host, picture);
    fade_->jumpTo(0);
    fade_->animateTo(1, Motion::resolved(Motion::glide(Motion::glideDuration), reduceMotion()));
    update();
  });
}

} // namespace vto
