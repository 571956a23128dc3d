#include "shell/PageHost.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace vto {

namespace {

// A new page comes in over 0.32 s; the old goes over 0.12 s.
constexpr double pageInSeconds = 0.32;
constexpr Animation pageOut{0.12, Tokens::Motion::accelerateCurve};
constexpr double pageInScale = 0.992;
constexpr double pageInOffset = 14;
// The app's content enters on the entry curve, 0.54 s after it is let in.
constexpr double entrySeconds = 0.76;
constexpr double entryDelay = 0.54;
constexpr double entryOffset = 12;

} // namespace

// Lies over the page area while pages change or the content waits to enter: the page surface,
// then a picture of the page leaving and one of the page coming.
class PageHost::Veil final : public QWidget {
public:
  Veil(PageHost *host, std::function<QPainterPath()> surface, QWidget *parent)
      : QWidget(parent), host_(host), surface_(std::move(surface)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    in_.setOwner(this);
    out_.setOwner(this);
    hide();
  }

  Entering entering = Entering::none;
  Tween in_;
  Tween out_;
  QPixmap leavingShot;
  QPoint leavingAt;
  QPixmap enteringShot;
  bool enteringStale = false;

  bool isMoving() const {
    return (entering != Entering::none && in_.isRunning()) ||
           (!leavingShot.isNull() && out_.isRunning());
  }

protected:
  void paintEvent(QPaintEvent *) override {
    {
      QPainter painter(this);
      paintPictures(painter);
    }
    // Asked after painting: a tween that reaches its end during the paint lets the frame clock
    // stop, so no later frame would come to end what has run its course.
    if (!isMoving()) {
      QMetaObject::invokeMethod(host_, &PageHost::advance, Qt::QueuedConnection);
    }
  }

private:
  void paintPictures(QPainter &painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillPath(surface_(), resolved(Palette::surfacePage, this));
    if (!host_->entered_) {
      return; // the bare surface until the content enters
    }
    if (!leavingShot.isNull()) {
      painter.setOpacity(1 - out_.value());
      painter.drawPixmap(leavingAt, leavingShot);
    }
    QWidget *page = host_->page_;
    if (entering == Entering::none || page == nullptr) {
      return;
    }
    const double p = in_.value();
    if (p <= 0) {
      return;
    }
    if (enteringStale || enteringShot.isNull()) {
      // Taken when it starts to show, so that what loaded meanwhile is in it.
      enteringShot = page->grab();
      enteringStale = false;
    }
    const Look look = lookAt(entering, p);
    const QRectF at(page->mapTo(parentWidget(), QPoint(0, 0)) - mapTo(parentWidget(), QPoint(0, 0)),
                    QSizeF(page->size()));
    painter.setOpacity(look.opacity);
    painter.translate(at.center() + QPointF(0, look.offset));
    painter.scale(look.scale, look.scale);
    painter.translate(-at.center());
    painter.drawPixmap(at.topLeft(), enteringShot);
  }

  PageHost *host_;
  std::function<QPainterPath()> surface_;
};

PageHost::PageHost(AppModel *model, QWidget *veilParent, std::function<QPainterPath()> surface,
                   QWidget *parent)
    : QWidget(parent), model_(model) {
  veil_ = new Veil(this, std::move(surface), veilParent);
  connect(&FrameClock::shared(), &FrameClock::frame, this, &PageHost::advance);
}

PageHost::~PageHost() {
  delete veil_;
}

PageHost::Look PageHost::lookAt(Entering kind, double p) {
  switch (kind) {
  case Entering::none:
    return {};
  case Entering::fade:
    return {p, 1, 0};
  case Entering::pageIn:
    return {p, pageInScale + (1 - pageInScale) * p, pageInOffset * (1 - p)};
  case Entering::entry:
    return {p, 1, entryOffset * (1 - p)};
  }
  return {};
}

QWidget *PageHost::veil() const {
  return veil_;
}

bool PageHost::isVeiled() const {
  return veil_->isVisible();
}

void PageHost::dropLeaving() {
  if (leaving_) {
    leaving_->hide();
    leaving_->deleteLater();
  }
  leaving_ = nullptr;
  veil_->leavingShot = QPixmap();
}

void PageHost::startEntering(Entering kind) {
  veil_->entering = kind;
  veil_->enteringShot = QPixmap();
  veil_->enteringStale = true;
  const bool reduce = reduceMotion();
  switch (kind) {
  case Entering::none:
    break;
  case Entering::fade:
    veil_->in_.start(Motion::emphasized(pageInSeconds));
    break;
  case Entering::pageIn:
    veil_->in_.start(Motion::emphasized(pageInSeconds));
    break;
  case Entering::entry:
    veil_->in_.start(Motion::resolved(Motion::emphasized(entrySeconds), reduce),
                     reduce ? 0 : entryDelay);
    break;
  }
  veil_->setGeometry(veil_->parentWidget()->rect());
  veil_->show();
  veil_->raise();
  veil_->update();
}

void PageHost::showPage(const std::optional<PageIdentity> &id, WorkspaceSession *session) {
  if (id == identity_ && (page_ != nullptr) == id.has_value()) {
    return;
  }
  identity_ = id;
  // Quick changes keep one picture: the page that was leaving goes now.
  dropLeaving();
  // The keyboard follows the page: when it is in the page that leaves, it goes to the page
  // that comes, never to whatever the window's focus chain holds next (the sidebar's first
  // control, where a Return would open the workspace menu).
  QWidget *focused = QApplication::focusWidget();
  const bool keysInPage =
      page_ != nullptr && focused != nullptr && (focused == page_ || page_->isAncestorOf(focused));
  if (keysInPage) {
    focused->clearFocus();
  }
  if (page_ != nullptr) {
    if (entered_ && isVisible()) {
      veil_->leavingShot = page_->grab();
      veil_->leavingAt = page_->mapTo(veil_->parentWidget(), QPoint(0, 0));
      veil_->out_.start(pageOut);
      leaving_ = page_;
      leaving_->hide();
    } else {
      page_->hide();
      page_->deleteLater();
    }
    page_ = nullptr;
  }
  if (id && session != nullptr && model_) {
    page_ = PageRoutes::make(*model_, *session, *id);
    page_->setParent(this);
    page_->setGeometry(rect());
    page_->show();
    if (keysInPage) {
      page_->setFocus(Qt::OtherFocusReason);
    }
    if (entered_ && isVisible()) {
      startEntering(reduceMotion() ? Entering::fade : Entering::pageIn);
    }
  } else if (!veil_->leavingShot.isNull()) {
    startEntering(Entering::none);
  }
  advance();
}

void PageHost::setEntered(bool entered) {
  if (entered == entered_) {
    return;
  }
  entered_ = entered;
  if (!entered_) {
    // The page vanishes at once behind the bare surface.
    dropLeaving();
    veil_->entering = Entering::none;
    veil_->setGeometry(veil_->parentWidget()->rect());
    veil_->show();
    veil_->raise();
    veil_->update();
    return;
  }
  startEntering(Entering::entry);
}

void PageHost::advance() {
  if (leaving_ && !veil_->out_.isRunning()) {
    dropLeaving();
  }
  if (entered_ && veil_->isVisible() && !veil_->isMoving()) {
    veil_->entering = Entering::none;
    veil_->enteringShot = QPixmap();
    veil_->leavingShot = QPixmap();
    veil_->hide();
  }
}

void PageHost::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (page_ != nullptr) {
    page_->setGeometry(rect());
  }
  if (veil_->isVisible()) {
    veil_->setGeometry(veil_->parentWidget()->rect());
  }
}

} // namespace vto
