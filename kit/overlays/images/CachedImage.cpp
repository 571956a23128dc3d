/*
 * Reads the cache afresh on each paint and keeps no picture itself. Showing the widget, or
 * changing the address while it is visible, starts one cancellable network check; when that check
 * reports a new picture, the repaint it asks for picks the picture up from the cache. Hiding the
 * widget ends its wait.
 */
#include "overlays/images/CachedImage.h"

#include "overlays/images/RemoteImages.h"

#include <QPainter>

namespace vto {

CachedImage::CachedImage(QString url, Content content, Placeholder placeholder, QWidget *parent)
    : CachedImage(RemoteImages::shared(), std::move(url), std::move(content),
                  std::move(placeholder), parent) {}

CachedImage::CachedImage(RemoteImages &images, QString url, Content content,
                         Placeholder placeholder, QWidget *parent)
    : QWidget(parent), images_(&images), url_(std::move(url)), content_(std::move(content)),
      placeholder_(std::move(placeholder)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

CachedImage::~CachedImage() = default;

void CachedImage::setUrl(QString url) {
  if (url == url_) {
    return;
  }
  url_ = std::move(url);
  update();
  if (isVisible()) {
    startRefresh(); // replaces the old address's check
  } else {
    refresh_.cancel();
  }
}

QImage CachedImage::picture() const {
  return images_ ? images_->image(url_) : QImage();
}

void CachedImage::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const QRectF bounds = rect();
  const QImage shown = picture();
  if (!shown.isNull()) {
    if (content_) {
      content_(painter, bounds, shown);
    }
  } else if (placeholder_) {
    placeholder_(painter, bounds);
  }
}

void CachedImage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  startRefresh();
}

void CachedImage::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // The download goes on inside the cache.
  refresh_.cancel();
}

void CachedImage::startRefresh() {
  if (!images_) {
    return;
  }
  // The task holds its own copies of the address and the guarded cache pointer, so a later
  // setUrl() cannot change what this check asks for.
  refresh_ =
      TaskHandle::start([this, images = images_, url = url_](CancelToken cancel) -> QCoro::Task<> {
        QPointer self(this);
        auto checking = images->refresh(url, cancel);
        const bool changed = co_await checking;
        // The guard is tested first because the widget may have been destroyed during the wait,
        // and the lines below touch its members.
        if (!self || cancel.isCancelled() || !changed) {
          co_return;
        }
        ++redraw_;
        update();
      });
}

} // namespace vto
