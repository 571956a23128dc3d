/*
 * Lays out the sidebar column and the page area over a backdrop, and keeps them in step with the
 * model, the router and the colour scheme. Signals from the model and the router both lead to
 * follow, which starts a fold when the collapsed flag flips and hands the page host the identity
 * to show. The fold itself runs on the shared frame clock, which calls layoutParts as the column's
 * width changes. The column's width is the one value that places both parts.
 */
#include "shell/MainShell.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "overlays/widgets/AuthBackdrop.h"
#include "shell/HeldThroughWindowMove.h"
#include "shell/PageHost.h"
#include "shell/ShellKeys.h"
#include "shell/palette/PaletteHost.h"
#include "shell/sidebar/Sidebar.h"

#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vto {

namespace {

// The sidebar folds and unfolds over 0.32 s.
constexpr double foldSeconds = 0.32;

// The page area's shape: rounded at its two left corners, square at the right.
QPainterPath pageSurface(const QSizeF &size) {
  // Half the width and half the height cap the radius, so the two arcs can't overlap: an area 30
  // wide and 100 high gets 15, not 22.
  const double r = std::min({MainShell::pageRadius, size.width() / 2, size.height() / 2});
  QPainterPath path;
  path.moveTo(r, 0);
  path.lineTo(size.width(), 0);
  path.lineTo(size.width(), size.height());
  path.lineTo(r, size.height());
  path.arcTo(QRectF(0, size.height() - 2 * r, 2 * r, 2 * r), 270, -90);
  path.lineTo(0, r);
  path.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
  path.closeSubpath();
  return path;
}

} // namespace

// The page area: the rounded page surface with the page host, held through window moves,
// and the host's veil above it.
class MainShell::PageArea final : public QWidget {
public:
  explicit PageArea(QWidget *parent) : QWidget(parent) {}

  HeldThroughWindowMove *holder = nullptr;
  PageHost *host = nullptr;

protected:
  void resizeEvent(QResizeEvent *) override {
    holder->setGeometry(rect());
    // The veil is the page area's own child, outside the holder, so the holder's new geometry
    // doesn't reach it.
    if (host != nullptr && host->veil()->isVisible()) {
      host->veil()->setGeometry(rect());
    }
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(pageSurface(size()), resolved(Palette::surfacePage, this));
  }
};

MainShell::MainShell(AppModel *model, QWidget *parent) : QWidget(parent), model_(model) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  followScheme();
  sidebarColumn_ = new QWidget(this);
  sidebar_ = new Sidebar(model_, sidebarColumn_);
  pageArea_ = new PageArea(this);
  holder_ = new HeldThroughWindowMove(model_->clock(), pageArea_);
  pageArea_->holder = holder_;
  pageHost_ =
      new PageHost(model_, pageArea_, [area = pageArea_] { return pageSurface(area->size()); });
  pageArea_->host = pageHost_;
  holder_->setContent(pageHost_);

  collapsed_ = model_->router()->collapsed();
  // The width jumps to its first value, so the shell opens folded or unfolded without playing the
  // fold.
  columnWidth_.jumpTo(collapsed_ ? railWidth : sidebarWidth);
  columnWidth_.setOwner(this);
  // While the sidebar folds, the parts follow its width frame by frame.
  connect(&FrameClock::shared(), &FrameClock::frame, this, [this] {
    // Layout runs only when the rounded width differs from the one last laid out, so frames that
    // move the column by less than a pixel cost nothing. The starting value of -1 matches no real
    // width.
    if (int(std::round(columnWidth_.value())) != laidWidth_) {
      layoutParts();
    }
  });
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::schemeChanged, this,
          &MainShell::followScheme);
  connect(model_, &AppModel::changed, this, &MainShell::follow);
  connect(model_->router(), &Router::changed, this, &MainShell::follow);
  pageHost_->setEntered(model_->entryIn());
  follow();
  new PaletteHost(model_, this);
}

MainShell::~MainShell() = default;

QWidget *MainShell::pageArea() const {
  return pageArea_;
}

void MainShell::followScheme() {
  const bool light = schemeFor(this) == ColorScheme::light;
  if (backdrop_ != nullptr && backdrop_->isLight() == light) {
    return;
  }
  delete backdrop_;
  // The backdrop gets its scheme at construction, so a change of scheme builds a new one. It must
  // go below its siblings, and it needs an explicit show because a child added to a visible parent
  // stays hidden.
  backdrop_ = new AuthBackdrop(false, true, light, this);
  backdrop_->setGeometry(rect());
  backdrop_->lower();
  backdrop_->show();
}

std::optional<PageIdentity> MainShell::identity() const {
  if (!model_ || !model_->session()) {
    return std::nullopt;
  }
  const Router &router = *model_->router();
  return PageIdentity{model_->session()->workspace().slug,
                      router.page(),
                      router.campaign(),
                      router.leadList(),
                      router.rampupTemplate(),
                      router.inboxSetupProject()};
}

void MainShell::follow() {
  if (!model_) {
    return;
  }
  const bool collapsed = model_->router()->collapsed();
  if (collapsed != collapsed_) {
    collapsed_ = collapsed;
    columnWidth_.animateTo(collapsed ? railWidth : sidebarWidth,
                           Motion::resolved(Motion::emphasized(foldSeconds), reduceMotion()));
    layoutParts();
  }
  // The page leaves at once while the content waits to enter; it comes back with the entry.
  if (!model_->entryIn()) {
    // This comes before showPage so that a page swapped now goes without a picture of it fading
    // out. The call with true comes after, so that the entry plays over the page just made, in
    // place of the ordinary page change.
    pageHost_->setEntered(false);
  }
  pageHost_->showPage(identity(), model_->session().get());
  if (model_->entryIn()) {
    pageHost_->setEntered(true);
  }
}

void MainShell::layoutParts() {
  // Both parts use the same rounded number and meet without a gap: at 165.6 the sidebar is 166
  // wide and the page area starts at 166.
  const int column = int(std::round(columnWidth_.value()));
  laidWidth_ = column;
  if (backdrop_ != nullptr) {
    backdrop_->setGeometry(rect());
  }
  sidebarColumn_->setGeometry(0, 0, column, height());
  sidebar_->setGeometry(sidebarColumn_->rect());
  pageArea_->setGeometry(column, 0, std::max(0, width() - column), height());
}

void MainShell::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutParts();
}

void MainShell::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The keys wait for the first show because window() gives the shell itself until it has a
  // parent. Later shows keep the same object.
  if (keys_ == nullptr) {
    keys_ = new ShellKeys(model_, window(), this);
  }
}

} // namespace vto
