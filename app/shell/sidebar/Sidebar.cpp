/*
 * Assembles the sidebar's header, page list and footer and keeps them in line with model, router
 * and updater. Clicks on pages and on the collapse button only ask the router; the look changes
 * when the router reports back. The layout works inwards from the top and the bottom, and the list
 * gets what remains. Scroll, pill and update box each have a tween that the shared frame clock
 * reads. Each change of workspace starts a load of its store, after which the user may be moved
 * off a page that is switched off.
 */
#include "shell/sidebar/Sidebar.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "core/WorkspaceStore.h"
#include "core/ports/UpdaterPort.h"
#include "shell/IntroMark.h"
#include "shell/LandingLogo.h"
#include "shell/sidebar/AccountMenu.h"
#include "shell/sidebar/AppearanceToggle.h"
#include "shell/sidebar/NavItem.h"
#include "shell/sidebar/SidebarLogoSlot.h"
#include "shell/sidebar/SidebarMetrics.h"
#include "shell/sidebar/SidebarSearchButton.h"
#include "shell/sidebar/UpdateBox.h"
#include "shell/sidebar/WorkspaceSwitcher.h"
#include "signin/Wordmark.h"

#include "design/controls/VtoControl.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/widgets/KeyCap.h"
#include "tables/layouts/TitleBarZone.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace vto {

// The scrolling content of the page list: the rows, and behind them the active pill, which
// slides from row to row.
class Sidebar::NavColumn final : public QWidget {
public:
  explicit NavColumn(Sidebar *owner) : owner_(owner) {}

protected:
  void paintEvent(QPaintEvent *) override {
    const QRectF pill = owner_->pillRect();
    if (pill.isEmpty()) {
      return;
    }
    // The pill takes its row's opacity so that both fade in together; the row's drop is already
    // part of pillRect().
    NavItem *active = owner_->activePage_ ? owner_->navItem(*owner_->activePage_) : nullptr;
    QPainter painter(this);
    painter.setOpacity(active != nullptr ? active->entrance() : 1.0);
    // pillRect() is in the sidebar's coordinates, and the column moves as the list scrolls. If the
    // column's origin lies at y 120 in the sidebar, the shift is -120, and a pill at 128 there is
    // painted at 8 here.
    NavItem::paintPill(painter, pill.translated(mapFrom(owner_, QPoint(0, 0))), schemeFor(this));
  }

private:
  Sidebar *owner_;
};

// ---- sidebar -----------------------------------------------------------------------------

Sidebar::Sidebar(AppModel *model, QWidget *parent) : QWidget(parent), model_(model) {
  collapsed_ = model_ && model_->router()->collapsed();
  // Must be known before setupList(), which hides the new rows if the content has yet to come in.
  // Without a model there is no entrance to wait for.
  entryIn_ = !model_ || model_->entryIn();
  // The footer comes last and makes the collapse button as its last part; layoutParts() takes that
  // button as the sign that all the parts it places exist, since the header's logo already asks
  // for a layout.
  setupHeader();
  setupList();
  setupFooter();
  updatePresence_.setOwner(this);
  connect(&FrameClock::shared(), &FrameClock::frame, this, [this] {
    // What moves by frames, each followed up to its last frame: the update box coming or
    // going, the list's scroll and its pill.
    const bool presence = updatePresence_.isMoving();
    // The pass after the tween has stopped lays out its final value. When the box leaves, that
    // pass is also the one that removes it.
    if (presence || presenceMoved_) {
      layoutParts();
    }
    presenceMoved_ = presence;
    const bool scrolling = scroll_.isMoving();
    if (scrolling || scrollMoved_) {
      list_->verticalScrollBar()->setValue(int(std::round(scroll_.value())));
    }
    scrollMoved_ = scrolling;
    // The pill also comes in with its row.
    const NavItem *active = activePage_ ? navItem(*activePage_) : nullptr;
    // A row still waiting for its entrance counts as moving, so the pill is repainted on each
    // frame until its row is in place.
    const bool sliding = pillY_.isMoving() || (active != nullptr && active->entrance() < 1);
    if (sliding || pillMoved_) {
      column_->update();
    }
    pillMoved_ = sliding;
  });
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::schemeChanged, this,
          &Sidebar::followScheme);
  if (model_) {
    connect(model_, &AppModel::changed, this, &Sidebar::follow);
    connect(model_->router(), &Router::changed, this, &Sidebar::followRouter);
  }
  // Applied once by hand: followRouter() does so only when the router's form differs from
  // collapsed_, which was already read from it above.
  applyForm();
  follow();
  followRouter();
  if (UpdaterPort *updater = model_ ? model_->updater() : nullptr) {
    setUpdateAction([port = QPointer<UpdaterPort>(updater)] {
      if (port) {
        port->primaryAction();
      }
    });
    connect(updater, &UpdaterPort::stateChanged, this,
            [this, updater] { setUpdaterState(updater->state()); });
    // The signal reports only later changes, so a state the updater already has is taken over
    // here.
    setUpdaterState(updater->state());
  }
}

Sidebar::~Sidebar() = default;

void Sidebar::setupHeader() {
  titleBar_ = new TitleBarZone(this);
  logo_ = new SidebarLogoSlot(this);
  switcher_ = new WorkspaceSwitcher(model_, this);
  search_ = new SidebarSearchButton(this);
  connect(search_, &SidebarSearchButton::clicked, this, [this] {
    if (model_ && !model_->router()->paletteOpen()) {
      model_->router()->setPaletteOpen(true);
    }
  });
  rebuildLogo();
}

void Sidebar::setupList() {
  list_ = new QScrollArea(this);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The bar is hidden but still holds the scroll position, which the frame handler and
  // scrollToActive() set through it.
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll area leaves the column's size alone; layoutList() sets it from the rows shown.
  list_->setWidgetResizable(false);
  list_->setAutoFillBackground(false);
  list_->viewport()->setAutoFillBackground(false);
  list_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  column_ = new NavColumn(this);
  column_->setAutoFillBackground(false);
  list_->setWidget(column_);
  column_->setAttribute(Qt::WA_TranslucentBackground);
  scroll_.setOwner(list_->viewport());
  pillY_.setOwner(column_);
  for (Page page : listedPages) {
    auto *item = new NavItem(page, column_);
    connect(item, &NavItem::clicked, this, [this, page] {
      if (model_) {
        model_->router()->go(page);
      }
    });
    if (!entryIn_) {
      item->hideForEntrance();
    }
    items_ << item;
  }
}

void Sidebar::setupFooter() {
  // The balance is asked for through a guarded pointer, so a request after the sidebar has gone
  // gets no balance.
  account_ = new AccountMenu(
      model_, [self = QPointer(this)] { return self ? self->creditBalance() : std::nullopt; },
      this);
  appearance_ = new AppearanceToggle(model_ ? model_->appearance() : nullptr, this);
  collapse_ = new VtoIconButton(QStringLiteral("Collapse sidebar"), Icons::panelClose,
                                ButtonVariant::secondary, ButtonSize::md, false,
                                TooltipPlacement::right, this);
  connect(collapse_, &VtoIconButton::clicked, this, [this] {
    if (model_) {
      model_->router()->toggleSidebar();
    }
  });
}

QWidget *Sidebar::logo() const {
  return logo_;
}

QAbstractButton *Sidebar::searchButton() const {
  return search_;
}

NavItem *Sidebar::navItem(Page page) const {
  for (NavItem *item : items_) {
    if (item->page() == page) {
      return item;
    }
  }
  // A page outside the list has no row, so callers must test for null.
  return nullptr;
}

QList<Page> Sidebar::shownPages() const {
  QList<Page> shown;
  const auto &session = model_ ? model_->session() : nullptr;
  for (Page page : listedPages) {
    // Without a session every listed page is shown; a row goes only when a session says its page
    // is off.
    if (!session || session->isPageOn(page)) {
      shown << page;
    }
  }
  return shown;
}

QRectF Sidebar::pillRect() const {
  NavItem *active = activePage_ ? navItem(*activePage_) : nullptr;
  // isHidden() tells whether the row itself was hidden. isVisible() would also be false while the
  // window is not on screen, and the pill would then have no place.
  if (active == nullptr || active->isHidden()) {
    return {};
  }
  const QRectF row = active->geometry();
  const QPointF origin = column_->mapTo(this, QPoint(0, 0));
  // The height comes from the tween, not from the row, so the pill can be between two rows; the
  // entrance offset keeps it level with a row that is still rising.
  return QRectF(row.left(), pillY_.value() + active->entranceOffset(), row.width(), row.height())
      .translated(origin);
}

// ---- following the model -----------------------------------------------------------------

void Sidebar::follow() {
  if (!model_) {
    return;
  }
  // The session comes first, so the rows are laid out for its pages before their entrance starts.
  followSession();
  followEntry();
  // The load runs once per workspace shown (none without a session).
  const QString slug = model_->session() ? model_->session()->workspace().slug : QString();
  // The flag makes the first pass count even when there is no slug to compare. Both values are
  // stored before the load starts, so a model change reported during it does not start another for
  // the same workspace.
  if (!loadStarted_ || slug != loadedSlug_) {
    loadStarted_ = true;
    loadedSlug_ = slug;
    startLoad();
  }
  logo_->update();
}

void Sidebar::followSession() {
  WorkspaceSession *session = model_->session().get();
  // The same session with a live connection needs nothing. Without a session there is no
  // connection, so each call goes on to lay the parts out again.
  if (session == watchedSession_.data() && featuresConnection_) {
    return;
  }
  disconnect(featuresConnection_);
  watchedSession_ = session;
  if (session != nullptr) {
    featuresConnection_ =
        connect(session, &WorkspaceSession::featuresOffChanged, this, &Sidebar::layoutParts);
  }
  layoutParts();
}

void Sidebar::followEntry() {
  const bool entryIn = model_->entryIn();
  if (entryIn == entryIn_) {
    return;
  }
  entryIn_ = entryIn;
  // The third row waits the delay plus two steps, whether or not the second one is shown.
  for (qsizetype i = 0; i < items_.size(); ++i) {
    if (entryIn) {
      // Each row keeps its place in the whole list: hidden pages leave gaps in the stagger.
      items_[i]->enter(sidebarmetrics::entranceDelay + sidebarmetrics::entranceStep * double(i));
    } else {
      items_[i]->hideForEntrance();
    }
  }
  column_->update();
}

void Sidebar::followRouter() {
  if (!model_) {
    return;
  }
  const Router &router = *model_->router();
  // The form is settled before the page, so that the pill's target below is read from the new
  // layout.
  if (router.collapsed() != collapsed_) {
    collapsed_ = router.collapsed();
    applyForm();
  }
  const Page page = router.page();
  // The active page is empty at first, so the first call passes here whatever the page is.
  if (activePage_ != page) {
    const bool first = !activePage_;
    NavItem *old = activePage_ ? navItem(*activePage_) : nullptr;
    // The pill slides only between two visible rows; otherwise it would travel from or to a place
    // where no row can be seen, so it jumps.
    const bool slides = old != nullptr && old->isVisible();
    activePage_ = page;
    for (NavItem *item : items_) {
      item->setActive(item->page() == page);
    }
    NavItem *now = navItem(page);
    if (now != nullptr) {
      if (slides && now->isVisible()) {
        pillY_.animateTo(now->y(), sidebarmetrics::change());
      } else {
        pillY_.jumpTo(now->y());
      }
    }
    column_->update();
    // The first page causes no scroll.
    if (!first) {
      scrollToActive(true);
    }
  }
}

// The logo's colours are picked when it is built, so a change of scheme means building it again.
void Sidebar::followScheme() {
  rebuildLogo();
}

void Sidebar::applyForm() {
  switcher_->setCollapsed(collapsed_);
  search_->setCollapsed(collapsed_);
  account_->setCollapsed(collapsed_);
  for (NavItem *item : items_) {
    item->setCollapsed(collapsed_);
  }
  if (updateBox_ != nullptr) {
    updateBox_->setCollapsed(collapsed_);
  }
  collapse_->setLabel(collapsed_ ? QStringLiteral("Expand sidebar")
                                 : QStringLiteral("Collapse sidebar"));
  collapse_->setIconKey(collapsed_ ? QString(Icons::panelOpen) : QString(Icons::panelClose));
  rebuildLogo();
  layoutParts();
}

void Sidebar::rebuildLogo() {
  using namespace sidebarmetrics;
  // The slot keeps its own pointer to the logo, which has to be cleared along with this one or it
  // would dangle until the new logo is set.
  delete landing_;
  landing_ = nullptr;
  logo_->landing = nullptr;
  if (!model_) {
    return;
  }
  const bool light = schemeFor(this) == ColorScheme::light;
  const QColor markColor = IntroMark::color(light);
  if (collapsed_) {
    // The mark alone, in a 34-point box: a lockup frame placed so that its mark fills it.
    const double scale = railMark / Wordmark::markSide;
    const QRectF box(logoPad, (logoHeight - railMark) / 2, railMark, railMark);
    const QRectF frame(box.left() - Wordmark::markLeft * scale,
                       box.top() - Wordmark::markTop * scale, Wordmark::size.width() * scale,
                       Wordmark::size.height() * scale);
    logo_->resize(int(std::ceil(railMark + 2 * logoPad)), int(logoHeight));
    // The paint function is empty in the rail, so the lockup's lettering is not drawn there.
    landing_ = new LandingLogo(logo_, model_, AppModel::Phase::signedIn, frame, scale, markColor,
                               [](QPainter &, const QRectF &) {});
  } else {
    const double scale = wordmarkHeight / Wordmark::size.height();
    const double width = Wordmark::size.width() * scale;
    const QRectF frame(logoPad, (logoHeight - wordmarkHeight) / 2, width, wordmarkHeight);
    const Wordmark::Variant variant = light ? Wordmark::Variant::light : Wordmark::Variant::dark;
    logo_->resize(int(std::ceil(width + 2 * logoPad)), int(logoHeight));
    landing_ = new LandingLogo(logo_, model_, AppModel::Phase::signedIn, frame, scale, markColor,
                               [variant](QPainter &painter, const QRectF &lockup) {
                                 Wordmark::paint(painter, lockup, variant);
                               });
  }
  logo_->landing = landing_;
  // The slot's width differs between the two forms, so it has to be centred again.
  layoutParts();
  logo_->update();
}

// ---- layout ----------------------------------------------------------------------------

void Sidebar::resizeEvent(QResizeEvent *) {
  layoutParts();
}

void Sidebar::layoutParts() {
  using namespace sidebarmetrics;
  if (collapse_ == nullptr) {
    return; // still being built
  }
  const double w = width();
  const double h = height();
  const double inset = collapsed_ ? 0 : sideInset;
  // In a rail 72 wide, a square of 44 starts at (72 - 44) / 2 = 14.
  const auto centred = [w](double side, double top, double height) {
    return QRectF((w - side) / 2, top, side, height).toAlignedRect();
  };
  const auto spanning = [w, inset](double top, double height) {
    return QRectF(inset, top, std::max(0.0, w - 2 * inset), height).toAlignedRect();
  };

  titleBar_->setGeometry(0, 0, int(w), int(headerHeight));
  logo_->move(int(std::round((w - logo_->width()) / 2)), int(logoTop));

  double y = headerHeight;
  const double pill = WorkspaceSwitcher::pillHeight;
  switcher_->setGeometry(collapsed_ ? centred(pill, y, pill) : spanning(y, pill));
  y += pill + switcherGap + searchGap;
  search_->setGeometry(collapsed_ ? centred(searchHeight, y, searchHeight)
                                  : spanning(y, searchHeight));
  const double listTop = y + searchHeight;

  // The footer, from the bottom up.
  const double bottom = h - footerBottom;
  double controlsTop = bottom - controlSide;
  // The rail stacks the two controls, with the theme button above the collapse button; expanded,
  // they share one line at opposite edges. Either way controlsTop ends as the top of the upper
  // one, and the account row is placed from it.
  if (collapsed_) {
    collapse_->move(centred(controlSide, controlsTop, controlSide).topLeft());
    controlsTop -= footerSpacing + controlSide;
    appearance_->move(centred(controlSide, controlsTop, controlSide).topLeft());
  } else {
    appearance_->move(int(inset), int(controlsTop));
    collapse_->move(int(w - inset - controlSide), int(controlsTop));
  }
  const double rowHeight = AccountMenu::rowHeight;
  const double accountTop = controlsTop - footerSpacing - rowHeight;
  account_->setGeometry(collapsed_ ? centred(rowHeight, accountTop, rowHeight)
                                   : spanning(accountTop, rowHeight));
  double listBottom = accountTop - footerTop;

  const double presence = updatePresence_.value();
  if (updateBox_ != nullptr) {
    // A presence of 0 is not enough to remove the box, because a new one also starts there; only
    // an idle updater means that it has left. deleteLater() lets the box finish an event it may be
    // handling.
    if (presence <= 0 && updaterState_.isIdle()) {
      // Gone: it has faded out.
      updateBox_->deleteLater();
      updateBox_ = nullptr;
    } else {
      const double boxHeight = updateBox_->heightFor(collapsed_);
      // At a presence of 0.25 the box lies three quarters of updateDrop below its final place and
      // rises as the presence grows.
      const double boxTop =
          accountTop - footerSpacing - updateGap - boxHeight + updateDrop * (1 - presence);
      updateBox_->setGeometry(collapsed_ ? centred(UpdateBox::railSide, boxTop, boxHeight)
                                         : spanning(boxTop, boxHeight));
      updateBox_->setPresence(presence);
      // The list gives up room in step with the box: at a presence of 0.5, half of its height and
      // gaps. It therefore shrinks and grows smoothly instead of jumping.
      listBottom -= (boxHeight + updateGap + footerSpacing) * presence;
    }
  }

  // In a window too low for header and footer, listBottom lies above listTop and the list gets a
  // height of 0.
  list_->setGeometry(0, int(listTop), int(w), std::max(0, int(listBottom - listTop)));
  layoutList();
}

void Sidebar::layoutList() {
  using namespace sidebarmetrics;
  const double w = list_->width();
  const double inset = collapsed_ ? 0 : sideInset;
  const QList<Page> shown = shownPages();
  double y = listInset;
  for (NavItem *item : items_) {
    const bool on = shown.contains(item->page());
    // A hidden row takes no room, and the next one moves up into its place.
    item->setVisible(on);
    if (!on) {
      continue;
    }
    const double rowWidth = collapsed_ ? NavItem::rowHeight : std::max(0.0, w - 2 * inset);
    item->setGeometry(QRectF((w - rowWidth) / 2, y, rowWidth, NavItem::rowHeight).toAlignedRect());
    y += NavItem::rowHeight + listSpacing;
  }
  // y has run one spacing past the last row, which is taken off again: three rows need three row
  // heights, two spacings and the inset at both ends. An empty list has no such spacing to remove.
  const double contentHeight = shown.isEmpty() ? 2 * listInset : y - listSpacing + listInset;
  column_->resize(int(w), int(std::ceil(contentHeight)));

  // The pill stays on its row, or keeps sliding towards it.
  if (NavItem *active = activePage_ ? navItem(*activePage_) : nullptr;
      active && active->isVisible()) {
    if (pillY_.isMoving()) {
      pillY_.animateTo(active->y(), sidebarmetrics::change());
    } else {
      // A resting pill jumps, or every resize that moves its row would set it sliding.
      pillY_.jumpTo(active->y());
    }
  }

  // Rows fade out over 12 points at both edges when the list scrolls.
  // The scroll area has no frame: its viewport is its whole rectangle (measured on the area,
  // whose size is set at once even while hidden).
  const bool overflows = column_->height() > list_->height();
  auto *effect = qobject_cast<QGraphicsOpacityEffect *>(list_->viewport()->graphicsEffect());
  if (overflows) {
    if (effect == nullptr) {
      effect = new QGraphicsOpacityEffect(list_->viewport());
      list_->viewport()->setGraphicsEffect(effect);
    }
    // At least 1, because the height is divided by next and the list can be 0 high.
    const double height = std::max(1, list_->height());
    // Gradient stops are fractions of the height: 12 points in a list 300 high make 0.04. The cap
    // keeps the two inner stops from crossing in a list lower than 24.
    const double edge = std::min(0.5, fadeEdge / height);
    QLinearGradient mask(0, 0, 0, height);
    mask.setColorAt(0, Qt::transparent);
    mask.setColorAt(edge, Qt::black);
    mask.setColorAt(1 - edge, Qt::black);
    mask.setColorAt(1, Qt::transparent);
    // The effect's default opacity is 0.7, which would dim the whole list; at 1 the mask alone
    // does the fading.
    effect->setOpacity(1);
    effect->setOpacityMask(QBrush(mask));
  } else if (effect != nullptr) {
    // The viewport owns its effect, and setting null deletes it; the next overflow makes a new
    // one.
    list_->viewport()->setGraphicsEffect(nullptr);
  }
  column_->update();
}

void Sidebar::scrollToActive(bool animated) {
  NavItem *active = activePage_ ? navItem(*activePage_) : nullptr;
  if (active == nullptr || !active->isVisible()) {
    return;
  }
  QScrollBar *bar = list_->verticalScrollBar();
  const double now = bar->value();
  const double view = list_->height();
  double target = now;
  // Scrolls no further than needed. With a view of 300 at position 0, a row at 320 that is 44 high
  // gives 320 + 44 - 300 = 64, which brings its lower edge to the bottom of the view. A row
  // already in full view changes nothing.
  if (active->y() < now) {
    target = active->y();
  } else if (active->y() + active->height() > now + view) {
    target = active->y() + active->height() - view;
  }
  target = std::clamp(target, double(bar->minimum()), double(bar->maximum()));
  if (target == now) {
    return;
  }
  // The tween starts from the bar's own value, as the user may have scrolled since it last ran.
  scroll_.jumpTo(now);
  if (animated) {
    scroll_.animateTo(target, sidebarmetrics::change());
  } else {
    scroll_.jumpTo(target);
  }
  // Written at once as well, because a jump leaves no movement for the frame handler to follow.
  bar->setValue(int(std::round(scroll_.value())));
}

// ---- update box --------------------------------------------------------------------------

void Sidebar::setUpdaterState(UpdaterState state) {
  if (updaterState_ == state) {
    return;
  }
  updaterState_ = std::move(state);
  if (!updaterState_.isIdle()) {
    if (updateBox_ == nullptr) {
      updateBox_ = new UpdateBox(updaterState_, collapsed_, sidebarmetrics::updateInk(), this);
      // The action is looked up at the click, so one set after the box was made is used too.
      connect(updateBox_, &UpdateBox::clicked, this, [this] {
        if (updateAction_) {
          updateAction_();
        }
      });
      // A child made after its parent is on screen stays hidden until it is shown.
      updateBox_->show();
      updatePresence_.jumpTo(0);
    } else {
      // A box still on its way out is kept: its presence is not reset, so it turns round from
      // where it is instead of starting again at 0.
      updateBox_->setState(updaterState_);
    }
    updatePresence_.animateTo(1, sidebarmetrics::change());
  } else {
    // It leaves showing what it last said.
    updatePresence_.animateTo(0, sidebarmetrics::change());
  }
  layoutParts();
}

void Sidebar::setUpdateAction(std::function<void()> action) {
  updateAction_ = std::move(action);
}

// ---- loading ---------------------------------------------------------------------------

std::optional<qint64> Sidebar::creditBalance() const {
  const std::shared_ptr<WorkspaceSession> session = model_ ? model_->session() : nullptr;
  // No session and a balance not yet loaded look the same to the menu, which then shows no amount.
  return session ? session->workspaceStore()->creditBalance() : std::nullopt;
}

void Sidebar::startLoad() {
  // The previous workspace's store is let go first, so its late answer can no longer reach this
  // sidebar.
  disconnect(storeConnection_);
  const std::shared_ptr<WorkspaceSession> session = model_ ? model_->session() : nullptr;
  if (!session) {
    return;
  }
  WorkspaceStore *store = session->workspaceStore();
  // Only the shown workspace's switches may move the user off the page shown.
  storeConnection_ =
      connect(store, &WorkspaceStore::featuresLoaded, this, [this, asked = std::weak_ptr(session)] {
        // The weak pointer lets the old session be destroyed while the connection stands. Once
        // another session is shown the two differ, and the answer is ignored.
        if (model_ && model_->session() == asked.lock()) {
          leaveSwitchedOffPage();
        }
      });
  // Started after connecting, so that an answer given at once is not missed.
  store->load();
}

void Sidebar::leaveSwitchedOffPage() {
  const std::shared_ptr<WorkspaceSession> session = model_->session();
  // Whether the load worked or not: the page the user is on may be switched off.
  Router *router = model_->router();
  const Page page = router->page();
  if (!session->isPageOn(page)) {
    // Set before the settings open, so the feature is already known to whatever reacts to their
    // opening.
    router->setOffFeature(featureKey(page));
    router->openSettings(SettingsTab::features);
  }
}

} // namespace vto
