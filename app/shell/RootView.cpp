#include "shell/RootView.h"

#include "core/BootIntro.h"
#include "overlays/widgets/AuthBackdrop.h"
#include "shell/IntroMark.h"
#include "shell/IntroOverlay.h"
#include "shell/LandingLogo.h"
#include "shell/MainShell.h"
#include "signin/SignInView.h"
#include "signin/Wordmark.h"

#include "design/foundation/ThemeEnvironment.h"
#include "overlays/images/BrandMark.h"
#include "platform/HeapTrim.h"
#include "tables/layouts/WindowAccessor.h"

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QToolBar>
#include <QWindow>

namespace vto {

namespace {

constexpr QRgb lightWindow = 0xFFECF1F9;
constexpr QRgb darkWindow = 0xFF161618;
// Windows this low are not main windows, whatever they are called.
constexpr int mainWindowMinHeight = 200;
constexpr double bootMarkSize = 192;
// The order in which main windows were first put in order: the oldest has the lowest.
constexpr const char *windowSerial = "vto-main-serial";

// The boot screen: the brand backdrop, still dark, with the white boot mark in its middle.
class BootScreen final : public QWidget {
public:
  explicit BootScreen(QWidget *parent) : QWidget(parent) {
    backdrop_ = new AuthBackdrop(false, false, false, this);
    mark_ = new BrandMark(BrandMark::Mode::boot, bootMarkSize, true, this);
  }

  BrandMark *mark() const { return mark_; }

protected:
  void resizeEvent(QResizeEvent *) override {
    backdrop_->setGeometry(rect());
    const QSize side = mark_->sizeHint();
    mark_->setGeometry(
        QRect(QPoint((width() - side.width()) / 2, (height() - side.height()) / 2), side));
  }

private:
  AuthBackdrop *backdrop_ = nullptr;
  BrandMark *mark_ = nullptr;
};

bool isLargeMainWindow(const QWidget *window) {
  return window->isWindow() && window->isVisible() &&
         window->objectName() == QLatin1String("main") && window->windowType() != Qt::Tool &&
         window->windowType() != Qt::Popup && window->height() > mainWindowMinHeight;
}

qulonglong serialOf(QWidget *window) {
  static qulonglong next = 1;
  const QVariant serial = window->property(windowSerial);
  if (serial.isValid()) {
    return serial.toULongLong();
  }
  window->setProperty(windowSerial, next);
  return next++;
}

} // namespace

// The content of the phase left behind, fading out above the new one as a picture.
class RootView::Fade final : public QWidget {
public:
  explicit Fade(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    tween_.setOwner(this);
    hide();
  }

  void start(QPixmap shot) {
    shot_ = std::move(shot);
    // Plain fade under reduce motion too: it moves nothing.
    tween_.start(Motion::emphasized(crossFadeSeconds));
    show();
    raise();
    update();
  }

  bool isRunning() const { return isVisible() && tween_.isRunning(); }

protected:
  void paintEvent(QPaintEvent *) override {
    const double gone = tween_.value();
    if (gone >= 1) {
      shot_ = QPixmap();
      QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
      return;
    }
    QPainter painter(this);
    painter.setOpacity(1 - gone);
    painter.drawPixmap(QPointF(0, 0), shot_);
  }

private:
  QPixmap shot_;
  Tween tween_;
};

RootView::RootView(AppModel *model, QWidget *parent) : QWidget(parent), model_(model) {
  setObjectName(QLatin1String(coordinateSpace));
  fade_ = new Fade(this);
  accessor_ = new WindowAccessor(&RootView::configureWindow, this);
  accessor_->setFixedSize(0, 0);
  if (model_) {
    connect(model_, &AppModel::changed, this, &RootView::follow);
  }
  // The window's colour follows the scheme.
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::schemeChanged, this,
          [this] { accessor_->setConfigure(&RootView::configureWindow); });
  follow();
}

RootView::~RootView() = default;

SignInView *RootView::signInView() const {
  return shown_ == Shown::signIn ? static_cast<SignInView *>(content_) : nullptr;
}

MainShell *RootView::mainShell() const {
  return shown_ == Shown::shell ? static_cast<MainShell *>(content_) : nullptr;
}

QWidget *RootView::bootMark() const {
  return shown_ == Shown::boot ? static_cast<BootScreen *>(content_)->mark() : nullptr;
}

bool RootView::isCrossFading() const {
  return fade_->isRunning();
}

QWidget *RootView::rootOf(const QWidget *widget) {
  for (QWidget *w = const_cast<QWidget *>(widget); w != nullptr; w = w->parentWidget()) {
    if (w->objectName() == QLatin1String(coordinateSpace)) {
      return w;
    }
  }
  return nullptr;
}

QRectF RootView::mapToRoot(const QWidget *widget, const QRectF &rect) {
  QWidget *root = rootOf(widget);
  if (root == nullptr) {
    return rect;
  }
  // Whole points map exactly; the fraction rides along.
  const QPoint origin = widget->mapTo(root, QPoint(0, 0));
  return rect.translated(origin);
}

QColor RootView::windowColor(ColorScheme scheme) {
  return QColor::fromRgb(scheme == ColorScheme::light ? lightWindow : darkWindow);
}

void RootView::configureWindow(QWidget *window) {
  if (window == nullptr) {
    return;
  }
  const qulonglong serial = serialOf(window);
  if (isLargeMainWindow(window)) {
    for (QWidget *other : QApplication::topLevelWidgets()) {
      if (other != window && isLargeMainWindow(other) && serialOf(other) < serial) {
        // After this pass: the window may be in the middle of showing itself.
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        return;
      }
    }
  }
  if (auto *main = qobject_cast<QMainWindow *>(window)) {
    for (QToolBar *bar : main->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
      main->removeToolBar(bar);
      bar->deleteLater();
    }
  }
  const QColor color = windowColor(schemeFor(window));
  QPalette palette = window->palette();
  if (palette.color(QPalette::Window) != color) {
    palette.setColor(QPalette::Window, color);
    window->setPalette(palette);
  }
}

void RootView::follow() {
  if (!model_) {
    return;
  }
  switch (model_->phase()) {
  case AppModel::Phase::booting:
    showContent(Shown::boot);
    break;
  case AppModel::Phase::signedOut:
    showContent(Shown::signIn);
    break;
  case AppModel::Phase::signedIn:
    showContent(Shown::shell);
    break;
  }
  followIntro();
  // Every update of the view puts the window in order again.
  accessor_->setConfigure(&RootView::configureWindow);
}

QWidget *RootView::makeContent(Shown shown) {
  switch (shown) {
  case Shown::none:
    return nullptr;
  case Shown::boot:
    return new BootScreen(this);
  case Shown::signIn: {
    auto *view = new SignInView(model_, this);
    auto *landing =
        new LandingLogo(view->logo(), model_, AppModel::Phase::signedOut, SignInView::logoFrame(),
                        // The mark the intro hands over: white on the always dark screen.
                        SignInView::logoScale(), IntroMark::color(false),
                        [](QPainter &painter, const QRectF &frame) {
                          Wordmark::paint(painter, frame, Wordmark::Variant::dark);
                        });
    view->setLogoPainter([landing](QPainter &painter) { landing->paint(painter); });
    return view;
  }
  case Shown::shell:
    return new MainShell(model_, this);
  }
  return nullptr;
}

void RootView::showContent(Shown shown) {
  if (shown == shown_) {
    return;
  }
  const bool flips = (shown_ == Shown::shell) != (shown == Shown::shell) && shown_ != Shown::none;
  QWidget *old = content_;
  // Only what has reached the screen fades out: a content replaced before the window was first
  // drawn (a stored session restored at launch) would be drawn only to be hidden.
  const QWindow *handle = window()->windowHandle();
  if (old != nullptr && flips && isVisible() && handle != nullptr && handle->isExposed()) {
    fade_->setGeometry(rect());
    fade_->start(old->grab());
  }
  shown_ = shown;
  content_ = makeContent(shown);
  if (content_ != nullptr) {
    content_->setGeometry(rect());
    content_->show();
  }
  if (old != nullptr) {
    // Later: the change may come from inside the old screen's own work.
    old->hide();
    old->deleteLater();
    // What the screen held goes back to the system, not to the next screen's start.
    HeapTrim::whenGone(old);
  }
  restack();
}

void RootView::followIntro() {
  BootIntro *intro = model_ ? model_->intro() : nullptr;
  if (overlay_ != nullptr && intro != nullptr && overlay_->intro() == intro) {
    return;
  }
  if (overlay_ == nullptr && intro == nullptr) {
    return;
  }
  if (overlay_ != nullptr) {
    delete overlay_;
    overlay_ = nullptr;
    // The intro's pictures go back to the system once it ends.
    HeapTrim::soon();
  }
  if (intro != nullptr) {
    overlay_ = new IntroOverlay(intro, this);
    overlay_->setGeometry(rect());
    overlay_->show();
  }
  restack();
}

void RootView::restack() {
  if (content_ != nullptr) {
    content_->lower();
  }
  fade_->raise();
  if (overlay_ != nullptr) {
    overlay_->raise();
  }
}

void RootView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (content_ != nullptr) {
    content_->setGeometry(rect());
  }
  fade_->setGeometry(rect());
  if (overlay_ != nullptr) {
    overlay_->setGeometry(rect());
  }
}

} // namespace vto
