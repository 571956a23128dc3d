/*
 * Shows the store's project list in one replaceable area, under a selection bar that slides in and
 * out. A change of the list runs showList, which picks the error, skeleton, empty state or grid
 * and swaps the area through setArea when the kind changes. A change of the selection gives barIn_
 * a new target, and placeBar turns its value into geometry as the frame clock ticks. Showing the
 * page installs the keys, loads the list if needed and starts polling; hiding it undoes this.
 */
#include "inboxsetup/InboxSetupPage.h"

#include "inboxsetup/ArchivedProjectsModal.h"
#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/NewProjectModal.h"
#include "inboxsetup/ProjectCard.h"
#include "inboxsetup/ProjectsSelectionBar.h"
#include "inboxsetup/ProjectsSelectionKeys.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/CardSurface.h"
#include "design/controls/ScrollIndicator.h"
#include "design/controls/Skeleton.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/workspace/Role.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr int inboxSetupPageSpacing = 16;
constexpr int inboxSetupGridTop = 4;
constexpr int inboxSetupGridBottom = 24;
constexpr int inboxSetupSkeletonCards = 6;
constexpr double selectionBarSlide = 6;

// A card's outline while the list loads: where a card shows its header, name, counts and bar.
QWidget *inboxSetupSkeletonCard() {
  auto *card = new QWidget;
  vtoCardSurface(card, CardSurface{16, Palette::surfaceCard, Palette::borderSubtle, true});
  auto *column = new QVBoxLayout(card);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  auto *header = new QHBoxLayout;
  header->addWidget(new SkeletonPill(92));
  header->addStretch(1);
  header->addWidget(new SkeletonPill(28));
  column->addLayout(header);
  column->addWidget(new SkeletonLine(0.6, 16));
  column->addWidget(new SkeletonLine(0.8, 12));
  column->addWidget(new SkeletonLine(1.0, 6));
  column->addStretch(1);
  return card;
}

} // namespace

InboxSetupPage::InboxSetupPage(InboxSetupStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  setAccessibleName(QStringLiteral("Inbox Setup"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  // The bar sits in a slot of its own whose height, with the gap under it, grows and shrinks
  // as the bar comes and goes, so that the list below glides with it.
  barSlot_ = new QWidget(this);
  barSlot_->setFixedHeight(0);
  barSlot_->hide();
  // The bar is a plain child of the slot, in no layout, so placeBar can shift it above its place
  // while the slot clips it.
  bar_ = new ProjectsSelectionBar(store, barSlot_);
  barFade_ = new QGraphicsOpacityEffect(bar_);
  bar_->setGraphicsEffect(barFade_);
  // The page, on screen from the first frame, keeps the clock going. It is not repainted as a
  // whole: the bar and the list below repaint as they move, and until they do (the first frame
  // of a selection) nothing of the page has changed.
  barIn_.setOwner(this, FrameClock::Repaint::itself);
  column_->addWidget(barSlot_);
  connect(&FrameClock::shared(), &FrameClock::frame, this, &InboxSetupPage::placeBar);
  keys_ = new ProjectsSelectionKeys(store, model, this);
  // The role is asked here once for the header; the empty state asks again whenever it is built.
  if (isMember()) {
    actions_ = makeHeaderActions();
  }
  if (store_) {
    connect(&store_->projects(), &ResourceBase::stateChanged, this, &InboxSetupPage::showList);
    connect(&store_->projects(), &ResourceBase::refreshingChanged, this, [this] {
      // Just the error view shows a load under way. For the other kinds, and while there is no
      // area yet, the cast gives null and nothing happens.
      if (auto *error = qobject_cast<VtoErrorState *>(area_)) {
        error->setRetrying(store_ && store_->projects().refreshing());
      }
    });
    connect(store_, &InboxSetupStore::selectedChanged, this, &InboxSetupPage::showSelection);
  }
  // The signals tell only of later changes, so both are run once for what the store holds already.
  showSelection();
  showList();
}

InboxSetupPage::~InboxSetupPage() = default;

bool InboxSetupPage::isMember() const {
  // Without a store or a session the answer is no, so such a page offers no way to make a project.
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  return session != nullptr && session->workspace().role.atLeast(Role::member);
}

void InboxSetupPage::newProject() {
  openNewProjectModal(store_, model_);
}

QWidget *InboxSetupPage::makeHeaderActions() {
  auto *actions = new QWidget;
  auto *row = new QHBoxLayout(actions);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto *archive = new VtoIconButton(QStringLiteral("Archived projects"), QString(Icons::archive),
                                    ButtonVariant::ghost, ButtonSize::md);
  auto *create = new VtoButton(QStringLiteral("New project"), QString(Icons::plus),
                               ButtonVariant::primary, ButtonSize::md);
  row->addWidget(archive);
  row->addWidget(create);
  QPointer<InboxSetupStore> store = store_;
  QPointer<AppModel> model = model_;
  // The context is the actions widget and the captures are guarded pointers, not the page: the
  // button works without the page and does nothing once the store or the model is gone.
  connect(archive, &QAbstractButton::clicked, actions, [store, model] {
    if (store && model) {
      ArchivedProjectsModal::open(store, model);
    }
  });
  connect(create, &QAbstractButton::clicked, this, &InboxSetupPage::newProject);
  return actions;
}

void InboxSetupPage::showSelection() {
  const bool shown = store_ && !store_->selected().isEmpty();
  barIn_.animateTo(shown ? 1 : 0,
                   Motion::resolved(Motion::glide(Motion::glideDuration), reduceMotion()));
  // Placed at once, without waiting for a frame: the target is already set, so the slot becomes
  // visible even while the value is still 0.
  placeBar();
}

void InboxSetupPage::placeBar() {
  const double in = barIn_.value();
  // One value drives everything: at 0.5 the slot has half of the bar's height plus 16, the bar
  // sits 3 above its place and its opacity is 0.5.
  const int height =
      int(std::round(in * (ProjectsSelectionBar::barHeight + inboxSetupPageSpacing)));
  if (barSlot_->height() != height) {
    barSlot_->setFixedHeight(height);
  }
  // It fades in while sliding down from a little above its place, and leaves the same way.
  bar_->setGeometry(0, int(std::round(-selectionBarSlide * (1 - in))), barSlot_->width(),
                    ProjectsSelectionBar::barHeight);
  barFade_->setOpacity(in);
  // An enabled effect draws the bar through an off-screen pixmap, so it is switched off once the
  // bar is fully in and on again when it starts to leave.
  barFade_->setEnabled(in < 1);
  // The value keeps the slot visible while the bar leaves, the target shows it before the bar has
  // begun to come in. With both at 0 it is hidden.
  barSlot_->setVisible(in > 0 || barIn_.target() > 0);
}

void InboxSetupPage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The layout resizes the slot but not the bar inside it, so the bar's width has to be set again
  // here.
  placeBar();
}

QScrollArea *InboxSetupPage::scrolling(QWidget *grid) {
  auto *area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->viewport()->setAutoFillBackground(false);
  useThinScrollBars(area);
  auto *body = new QWidget;
  auto *layout = new QVBoxLayout(body);
  // These margins belong to the scrolled content, so the gaps above and below the cards scroll
  // along with them.
  layout->setContentsMargins(0, inboxSetupGridTop, 0, inboxSetupGridBottom);
  layout->addWidget(grid, 0, Qt::AlignTop);
  area->setWidget(body);
  // Has to follow setWidget, which turns the background filling of its widget on.
  body->setAutoFillBackground(false);
  return area;
}

void InboxSetupPage::setArea(QWidget *area, Shown shown) {
  if (area_ != nullptr) {
    // The old area may be the sender of the signal being handled, such as the error view on a
    // retry, so it is deleted later. Hidden at once, it takes no room in the column beside its
    // successor until then.
    area_->hide();
    area_->deleteLater();
  }
  // The grid belongs to the area that is leaving. A caller that shows a new grid therefore sets
  // grid_ after this call, not before.
  grid_ = nullptr;
  area_ = area;
  shown_ = shown;
  column_->addWidget(area_, 1);
}

void InboxSetupPage::showList() {
  if (store_.isNull()) {
    return;
  }
  const Resource<SetupProjectPage> &projects = store_->projects();
  const SetupProjectPage *page = projects.value();

  // An error counts here only while no page is held; after a failed refresh the held list stays on
  // screen.
  if (const std::optional<APIError> error = projects.error(); error && page == nullptr) {
    // A retry that fails again updates the view in place, so the button is not replaced under the
    // pointer.
    if (auto *shownError = qobject_cast<VtoErrorState *>(area_);
        shownError && shown_ == Shown::error) {
      shownError->setError(*error);
      shownError->setRetrying(projects.refreshing());
      return;
    }
    auto *view = new VtoErrorState(QStringLiteral("Couldn\u2019t load the projects"), *error,
                                   projects.refreshing());
    QPointer<InboxSetupStore> store = store_;
    connect(view, &VtoErrorState::retry, this, [this, store] {
      if (store) {
        // The retry runs as the store's work, so hiding the page, which cancels appearance_, does
        // not cancel it.
        store->startWork([store](CancelToken cancel) { return store->refreshProjects(cancel); });
      }
    });
    setArea(view, Shown::error);
    return;
  }
  if (page == nullptr) {
    // shown_ starts as skeleton before anything is built, so the area is checked too; without that
    // the first skeleton would not be made.
    if (shown_ == Shown::skeleton && area_ != nullptr) {
      return;
    }
    // The items are the numbers 0 to 5, there only to be counted. grid_ stays null, as it stands
    // for the grid of projects alone.
    auto *skeletons = new VirtualGrid<int>(
        cardMinWidth, cardHeight, cardSpacing,
        GridCards<int>{[](const int &, bool) { return inboxSetupSkeletonCard(); }, {}, {}});
    skeletons->setMaxCardWidth(cardMaxWidth);
    QList<int> six;
    for (int i = 0; i < inboxSetupSkeletonCards; ++i) {
      six.append(i);
    }
    skeletons->setItems(six);
    setArea(scrolling(skeletons), Shown::skeleton);
    return;
  }
  if (page->items.isEmpty()) {
    if (shown_ == Shown::empty && area_ != nullptr) {
      return;
    }
    VtoButton *action = nullptr;
    if (isMember()) {
      action = new VtoButton(QStringLiteral("New project"), QString(Icons::plus),
                             ButtonVariant::primary, ButtonSize::md);
      connect(action, &QAbstractButton::clicked, this, &InboxSetupPage::newProject);
    }
    setArea(new VtoEmptyState(QString(Icons::inboxSetup), QStringLiteral("No projects yet"),
                              QStringLiteral("A project is a set of Google Workspace domains and "
                                             "the inboxes to create or connect on each. Make one "
                                             "and paste its domains."),
                              action),
            Shown::empty);
    return;
  }
  // The grid is built on the way in from another kind and then kept, so a later refresh only hands
  // it new items.
  if (shown_ != Shown::grid || grid_ == nullptr) {
    QPointer<InboxSetupStore> store = store_;
    QPointer<AppModel> model = model_;
    GridCards<SetupProject> cards;
    cards.make = [store, model](const SetupProject &project, bool hovered) -> QWidget * {
      auto *card = new ProjectCard(store, model, project);
      card->setHovered(hovered);
      return card;
    };
    cards.setHovered = [](QWidget *card, bool hovered) {
      // The cast holds because make, above, creates nothing but ProjectCard; change the two
      // together.
      static_cast<ProjectCard *>(card)->setHovered(hovered);
    };
    cards.key = [](const SetupProject &project) { return project.id; };
    auto *grid = new VirtualGrid<SetupProject>(cardMinWidth, cardHeight, cardSpacing, cards);
    grid->setMaxCardWidth(cardMaxWidth);
    grid->setGlide(Motion::glide(Motion::glideDuration));
    grid->setAccessibleName(QStringLiteral("Projects"));
    setArea(scrolling(grid), Shown::grid);
    // After setArea, which has just cleared grid_.
    grid_ = grid;
  }
  grid_->setItems(page->items);
}

void InboxSetupPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The window is asked for at each showing, since a widget has its final window only once it is
  // placed in one.
  keys_->install(window());
  if (store_.isNull()) {
    return;
  }
  QPointer<InboxSetupStore> store = store_;
  appearance_ = TaskHandle::start([store](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    if (!store->loaded()) {
      // Set before the wait, so that whoever asks during the load sees the first load as started.
      store->setLoaded(true);
      auto loading = store->refreshProjects(cancel);
      co_await loading;
      // Left before the first answer: the next showing loads again.
      if (store && cancel.isCancelled()) {
        store->setLoaded(false);
      }
    }
    // Polling starts after the first load has ended. A task cancelled by hideEvent must not get
    // here, or it would start the poller again behind a hidden page.
    if (store && !cancel.isCancelled()) {
      store->startListPoller();
    }
  });
}

void InboxSetupPage::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  keys_->uninstall();
  appearance_.cancel();
  if (store_) {
    store_->stopListPoller();
  }
}

} // namespace vto
