#include "tables/table/RowActionsHost.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/Motion.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/widgets/WidgetPicture.h"

#include <QPainter>

namespace vto {

namespace {

constexpr Animation fade{Motion::fast, Motion::easeOut};
constexpr const char *inTileProperty = "vtoInTile";

} // namespace

RowActionsHost::RowActionsHost(QWidget *content, bool inTile, QWidget *parent)
    : QWidget(parent), content_(content) {
  opacity_.setOwner(this);
  setProperty(inTileProperty, inTile);
  if (content_) {
    content_->setParent(this);
    content_->setProperty(inTileProperty, inTile);
  }
}

void RowActionsHost::appear(bool animated) {
  leaving_ = false;
  if (!animated || !content_) {
    opacity_.jumpTo(1);
    settle();
    show();
    return;
  }
  opacity_.jumpTo(0);
  content_->resize(size());
  content_->show();
  WidgetPicture::park(content_);
  opacity_.animateTo(1, fade);
  show();
  update();
  // In place once faded in, also when nothing repaints the slot meanwhile.
  deferWork(this, fade.msecs() + 1, [this] { settle(); });
}

void RowActionsHost::dismiss(bool animated) {
  if (leaving_) {
    return;
  }
  leaving_ = true;
  // The buttons may be in the middle of the click that opened a menu or a modal (the overlay
  // covering the row is what took its hover): they are only hidden here, and go with the slot
  // once nothing floats over the window, so the overlay outlives nothing it came from.
  if (!animated || !isVisible() || !content_) {
    if (content_) {
      content_->hide();
    }
    hide();
    release();
    return;
  }
  picture_ = WidgetPicture::take(content_);
  content_->hide();
  opacity_.animateTo(0, fade);
  update();
  // Gone once faded, also when nothing repaints the slot meanwhile.
  deferWork(this, fade.msecs() + 1, [this] {
    hide();
    release();
  });
}

void RowActionsHost::release() {
  const OverlayHost *host = hostOf(this);
  Overlays *overlays = host != nullptr ? &host->overlays() : nullptr;
  if (overlays != nullptr && (overlays->menu() || overlays->modal())) {
    connect(overlays, &Overlays::menuChanged, this, &RowActionsHost::release, Qt::UniqueConnection);
    connect(overlays, &Overlays::modalChanged, this, &RowActionsHost::release,
            Qt::UniqueConnection);
    return;
  }
  deleteLater();
}

void RowActionsHost::settle() {
  if (content_ && !leaving_ && !opacity_.isMoving()) {
    content_->setGeometry(rect());
    content_->show();
    update();
  }
}

void RowActionsHost::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (content_ && !WidgetPicture::isParked(content_)) {
    content_->setGeometry(rect());
  } else if (content_) {
    content_->resize(size());
  }
}

void RowActionsHost::paintEvent(QPaintEvent *) {
  const double opacity = opacity_.value();
  const bool moving = opacity_.isMoving();
  if (leaving_) {
    if (!moving) {
      hide();
      release();
      return;
    }
    QPainter painter(this);
    painter.setOpacity(opacity);
    painter.drawPixmap(0, 0, picture_);
    return;
  }
  if (!content_ || !WidgetPicture::isParked(content_)) {
    return;
  }
  if (!moving) {
    // Faded in: the live buttons take the picture's place.
    QMetaObject::invokeMethod(this, &RowActionsHost::settle, Qt::QueuedConnection);
  }
  QPainter painter(this);
  painter.setOpacity(opacity);
  painter.drawPixmap(0, 0, WidgetPicture::take(content_));
}

} // namespace vto
