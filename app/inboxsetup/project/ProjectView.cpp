/*
 * Shows one setup project: a header of actions and, below it, one area at a time, which is the
 * skeleton, an error, "Project not found" or the sections. Showing the page starts load, which
 * makes sure of the list, the project and its latest run in that order and then starts the run
 * poller. The store's signals lead to render, which chooses the area from what the store holds.
 * Hiding the page commits typed text and stops the poller, and render does nothing while away_ or
 * stopping_ is set.
 */
#include "inboxsetup/project/ProjectView.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/RenameProjectModal.h"
#include "inboxsetup/project/DetailsSection.h"
#include "inboxsetup/project/GoogleAdminSection.h"
#include "inboxsetup/project/InboxUsernamesSection.h"
#include "inboxsetup/project/RunControls.h"
#include "inboxsetup/project/SideBySide.h"
#include "inboxsetup/project/domains/DomainsCard.h"
#include "inboxsetup/project/progress/ProgressTable.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/Skeleton.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "models/workspace/Role.h"
#include "overlays/widgets/FadeOver.h"

#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int projectHeaderSpacing = 8;

// The page's outline while the list loads: a title line and two cards.
QWidget *projectSkeleton() {
  auto *skeleton = new QWidget;
  auto *column = new QVBoxLayout(skeleton);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ProjectView::sectionsSpacing);
  column->addWidget(new SkeletonLine(0.4, 18));
  column->addWidget(new SkeletonLine(1.0, 120));
  column->addWidget(new SkeletonLine(1.0, 220));
  return skeleton;
}

// A slot's box: the section fills it, at its own height.
QWidget *projectSlot(ProjectView::Slot slot) {
  // Indexed by the slot's number, so the names must stay in the order of the Slot values.
  static const char *const names[] = {"details", "googleAdmin", "usernames", "domains", "progress"};
  auto *box = new QWidget;
  box->setObjectName(QString::fromLatin1(names[int(slot)]));
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return box;
}

} // namespace

ProjectView::ProjectView(InboxSetupStore *store, QString projectId, AppModel *model,
                         QWidget *parent)
    : QWidget(parent), store_(store), projectId_(std::move(projectId)), model_(model) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  // Comes before render, which reaches for the rename button.
  setupHeader();
  if (store_) {
    connect(&store_->projects(), &ResourceBase::stateChanged, this, &ProjectView::render);
    connect(&store_->archived(), &ResourceBase::stateChanged, this, &ProjectView::render);
    connect(store_, &InboxSetupStore::runsChanged, this, &ProjectView::render);
    connect(store_, &InboxSetupStore::sessionChanged, this, &ProjectView::render);
  }
  render();
}

// A page taken down while it shows (its window closing) keeps what was typed and stops its
// poller, as hiding would.
ProjectView::~ProjectView() {
  // The sections still exist here: QWidget deletes its children only after this body has run.
  commitPending();
  stopPolling();
}

void ProjectView::stopPolling() {
  // Cancelled first: a load still waiting finds its token cancelled when it resumes and leaves
  // without starting a poller.
  load_.cancel();
  // Only a poller this page started is stopped, so a second call, as when the page is hidden and
  // then destroyed, does nothing more.
  if (store_ && polling_) {
    // The store may drop older runs here; the page, on its way out (its window may be in its
    // destructor, where a widget added to it crashes), is not built again for that.
    const QScopedValueRollback<bool> quiet(stopping_, true);
    store_->stopRunPoller(projectId_);
  }
  polling_ = false;
}

QString ProjectView::title() const {
  return title_;
}

bool ProjectView::mayEdit() const {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  // Without a store or a session nobody may edit; with one, it takes the member role or higher.
  return session != nullptr && session->workspace().role.atLeast(Role::member);
}

QWidget *ProjectView::slot(Slot slot) const {
  // Once the sections are gone the entries of slots_ are stale, so sections_ decides whether they
  // may be read.
  return sections_ != nullptr ? slots_[int(slot)] : nullptr;
}

void ProjectView::setupHeader() {
  // Kept out of column_, so the header survives when setArea replaces the body.
  actions_ = new QWidget;
  auto *row = new QHBoxLayout(actions_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(projectHeaderSpacing);
  back_ = new VtoButton(QStringLiteral("Projects"), QString(Icons::arrowLeft), ButtonVariant::ghost,
                        ButtonSize::md);
  rename_ =
      new VtoIconButton(QStringLiteral("Rename"), QString(Icons::pencil), ButtonVariant::secondary,
                        ButtonSize::md, false, TooltipPlacement::bottom);
  row->addWidget(back_, 0, Qt::AlignVCenter);
  row->addWidget(rename_, 0, Qt::AlignVCenter);
  connect(back_, &QAbstractButton::clicked, this, &ProjectView::goBack);
  connect(rename_, &QAbstractButton::clicked, this, &ProjectView::openRename);
}

void ProjectView::renderHeader(const std::optional<SetupProject> &project) {
  const QString title = project ? project->name : QStringLiteral("Project");
  // render runs on every store signal, so the title is announced only when it differs.
  if (title != title_) {
    title_ = title;
    emit titleChanged(title_);
  }
  const bool editable = project && mayEdit() && !project->archivedAt;
  rename_->setVisible(editable);
  if (!editable) {
    if (controls_ != nullptr) {
      // Gone from sight at once but deleted later, so that a signal still being handled in the
      // controls keeps its sender. The cleared pointer makes the next editable render build new
      // ones.
      controls_->hide();
      controls_->deleteLater();
      controls_ = nullptr;
    }
    return;
  }
  const std::optional<SetupRun> run = heldRun();
  // Built on the first editable render and updated in place afterwards, so a store signal does not
  // replace buttons in use.
  if (controls_ == nullptr) {
    controls_ = new RunControls(store_, *project, run, model_);
    actions_->layout()->addWidget(controls_);
  } else {
    controls_->set(*project, run);
  }
}

void ProjectView::render() {
  if (stopping_ || away_) {
    return;
  }
  std::optional<SetupProject> project = store_ ? store_->project(projectId_) : std::nullopt;
  renderHeader(project);
  if (project) {
    renderSections(*project);
    return;
  }
  // The sections go with the area they stand in. Their pointers are cleared first, so that
  // commitPending and slot find nothing rather than deleted widgets.
  sections_ = nullptr;
  banner_ = nullptr;
  cardsRow_ = nullptr;
  details_ = nullptr;
  googleAdmin_ = nullptr;
  usernames_ = nullptr;
  domains_ = nullptr;
  progress_ = nullptr;
  const Resource<SetupProjectPage> *projects = store_ ? &store_->projects() : nullptr;
  // A list that refreshes while it still has a value does not count as loading, so the skeleton is
  // for the first answer only.
  const bool listLoading =
      projects != nullptr && projects->value() == nullptr && projects->isLoading();
  // While the project is fetched by id the page waits rather than saying it does not exist.
  if (listLoading || fetching_) {
    // The skeleton in place is kept; otherwise each signal during the load would build it anew.
    if (shown_ != Shown::loading || area_ == nullptr) {
      setArea(projectSkeleton(), Shown::loading);
    }
    return;
  }
  if (failure_) {
    // A further failure changes the text of the view already shown instead of replacing it.
    if (auto *error = qobject_cast<VtoErrorState *>(area_); error && shown_ == Shown::error) {
      error->setError(*failure_);
      return;
    }
    auto *error = new VtoErrorState(QStringLiteral("Couldn\u2019t load the project"), *failure_);
    connect(error, &VtoErrorState::retry, this, &ProjectView::reload);
    setArea(error, Shown::error);
    return;
  }
  if (shown_ == Shown::notFound && area_ != nullptr) {
    return;
  }
  auto *all = new VtoButton(QStringLiteral("All projects"), QString(Icons::arrowLeft),
                            ButtonVariant::secondary, ButtonSize::md);
  connect(all, &QAbstractButton::clicked, this, &ProjectView::goBack);
  setArea(new VtoEmptyState(QString(Icons::inboxSetup), QStringLiteral("Project not found"),
                            QStringLiteral("It was deleted or belongs to another workspace."), all),
          Shown::notFound);
}

void ProjectView::setArea(QWidget *area, Shown shown) {
  if (area_ != nullptr) {
    // Hidden now and deleted once control is back in the event loop, because the call can come
    // from the old area itself: Retry leads through reload and load back to render.
    area_->hide();
    area_->deleteLater();
  }
  area_ = area;
  shown_ = shown;
  column_->addWidget(area_);
}

std::optional<SetupRun> ProjectView::heldRun() const {
  // The run is copied out, so callers hold no pointer into the store while it changes.
  const SetupRun *held = store_ ? store_->run(projectId_) : nullptr;
  return held != nullptr ? std::optional<SetupRun>(*held) : std::nullopt;
}

QWidget *ProjectView::makeSection(Slot slot, const SetupProject &project) {
  switch (slot) {
  case Slot::details:
    // Each case also keeps the typed pointer, which commitPending and renderSections use; the
    // slot's layout becomes the owner.
    details_ = new DetailsSection(store_, project);
    return details_;
  case Slot::googleAdmin:
    googleAdmin_ = new GoogleAdminSection(store_, project);
    return googleAdmin_;
  case Slot::usernames:
    usernames_ = new InboxUsernamesSection(store_, project);
    return usernames_;
  case Slot::domains:
    domains_ = new DomainsCard(store_, project);
    return domains_;
  case Slot::progress:
    progress_ = new ProgressTable(store_, project, heldRun(), model_);
    return progress_;
  }
  return nullptr;
}

void ProjectView::commitPending() {
  // The pointers are null while no sections are shown, and the call then does nothing.
  if (details_ != nullptr) {
    details_->commitPending();
  }
  if (googleAdmin_ != nullptr) {
    googleAdmin_->commitPending();
  }
  if (usernames_ != nullptr) {
    usernames_->commitPending();
  }
}

QWidget *ProjectView::makeSections(const SetupProject &project) {
  // The column keeps to the leading edge and stops growing at its widest.
  auto *outer = new QWidget;
  auto *row = new QHBoxLayout(outer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  sections_ = new QWidget;
  sections_->setAccessibleName(QStringLiteral("Project sections"));
  sections_->setMaximumWidth(sectionsMaxWidth);
  sections_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  row->addWidget(sections_, 1, Qt::AlignTop);
  row->addStretch(0);

  auto *column = new QVBoxLayout(sections_);
  column->setContentsMargins(0, 0, 0, sectionsBottom);
  column->setSpacing(sectionsSpacing);
  banner_ = new VtoBanner(VtoBanner::Tone::info, QString());
  column->addWidget(banner_);

  auto *cards = new QWidget;
  cardsRow_ = new SideBySide(cardsMinWidth, cardsSpacing, std::nullopt, cards);
  for (Slot slot : {Slot::details, Slot::googleAdmin}) {
    slots_[int(slot)] = projectSlot(slot);
    cardsRow_->addWidget(slots_[int(slot)]);
  }
  column->addWidget(cards);
  for (Slot slot : {Slot::usernames, Slot::domains, Slot::progress}) {
    slots_[int(slot)] = projectSlot(slot);
    column->addWidget(slots_[int(slot)]);
  }
  for (Slot slot :
       {Slot::details, Slot::googleAdmin, Slot::usernames, Slot::domains, Slot::progress}) {
    // Sections are made without a parent and get one from the slot's layout. InboxUsernamesSection
    // counts on this: during its construction it may hide itself but must not show itself.
    slots_[int(slot)]->layout()->addWidget(makeSection(slot, project));
  }
  return outer;
}

void ProjectView::renderSections(const SetupProject &project) {
  // Built once and then kept across renders, so that fields keep their focus and typed text.
  if (shown_ != Shown::sections || sections_ == nullptr) {
    failure_.reset();
    QWidget *outer = makeSections(project);
    setArea(outer, Shown::sections);
    // With no mode remembered, new sections skip the fade below, and the last step still sets the
    // usernames slot, since an empty mode_ differs from any mode.
    mode_.reset();
  }
  // Another mode brings other fields and cards: what showed fades out over them as they settle.
  if (mode_ && *mode_ != project.mode) {
    // Must start before the slot's visibility changes at the end, while the old cards still show.
    FadeOver::start(sections_, sections_, Motion::glide(Motion::glideDuration));
  }
  const bool archived = project.archivedAt.has_value();
  // An archived project that also lacks a password gets the archive text, since it has to be
  // restored before a password can be typed.
  if (archived) {
    banner_->setTone(VtoBanner::Tone::warning);
    banner_->setText(QStringLiteral("This project is archived. Restore it to edit or run it."));
  } else if (!project.hasPassword) {
    banner_->setTone(VtoBanner::Tone::info);
    banner_->setText(
        QStringLiteral("No admin password. Type it under Google Admin, then press Run."));
  }
  banner_->setVisible(archived || !project.hasPassword);
  sections_->setEnabled(mayEdit() && !archived);
  // Of the sections, only the progress table is given the project and run again from here.
  if (progress_ != nullptr) {
    progress_->set(project, heldRun());
  }
  if (mode_ != project.mode) {
    mode_ = project.mode;
    // The box is hidden as well as the section in it: an empty visible box would still take a
    // spacing in the column.
    slots_[int(Slot::usernames)]->setVisible(project.mode == SetupMode::newInboxes);
  }
}

void ProjectView::goBack() {
  if (model_.isNull() || model_->router() == nullptr) {
    return;
  }
  Router *router = model_->router();
  // Set before the project closes, so that whatever reacts to the close already reads -1.
  if (router->direction() != -1) {
    router->setDirection(-1);
  }
  router->closeInboxSetupProject();
}

void ProjectView::openRename() {
  if (store_.isNull() || model_.isNull()) {
    return;
  }
  // The project is looked up at the click; if it has gone in the meantime, nothing opens.
  if (const std::optional<SetupProject> project = store_->project(projectId_)) {
    RenameProjectModal::open(store_, *project, model_);
  }
}

void ProjectView::reload() {
  load_ = TaskHandle::start([this](CancelToken cancel) { return load(std::move(cancel)); });
}

QCoro::Task<> ProjectView::load(CancelToken cancel) {
  // The page and the store can both go while this waits. Copies are taken before the first wait,
  // and after each one they are checked before anything is touched.
  QPointer<ProjectView> self(this);
  QPointer<InboxSetupStore> store = store_;
  const QString id = projectId_;
  if (!store) {
    co_return;
  }
  // A list still loading may be the project list's own load, which ends when that page goes;
  // this page then loads the list itself rather than wait for an answer that never comes.
  if (!store->loaded() || store->projects().isLoading()) {
    // Set before the wait, so that loaded() already holds while the list is on its way.
    store->setLoaded(true);
    auto loading = store->refreshProjects(cancel);
    co_await loading;
    // Left before the first answer: the next showing loads again.
    if (store && cancel.isCancelled()) {
      store->setLoaded(false);
    }
    if (!self || !store || cancel.isCancelled()) {
      co_return;
    }
  }
  // A list without this project does not prove it missing, so it is asked for by id.
  if (!store->project(id)) {
    // Set before render, which would otherwise show "Project not found" until the answer comes.
    // The old failure goes too, so a retry starts from the skeleton.
    self->fetching_ = true;
    self->failure_.reset();
    self->render();
    auto fetching = store->loadProject(id);
    const auto found = co_await fetching;
    if (!self) {
      co_return;
    }
    // Cleared even when the page has been left; otherwise its next showing could wait for an
    // answer already given. Calling render while away does no harm, as it returns at once.
    self->fetching_ = false;
    if (!found) {
      self->failure_ = found.error();
    }
    self->render();
    // After a failed or empty answer there is no project to load a run for, so no poller starts.
    if (!store || cancel.isCancelled() || !store->project(id)) {
      co_return;
    }
  }
  auto running = store->loadLatestRun(id, false, cancel);
  co_await running;
  if (!self || !store || cancel.isCancelled()) {
    co_return;
  }
  // Set before the poller starts, so that a stopPolling set off by the start itself would still
  // stop it.
  self->polling_ = true;
  store->startRunPoller(id);
}

void ProjectView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (away_) {
    away_ = false;
    // Catches up on store signals that render ignored while the page was hidden.
    render();
  }
  // Runs at each showing, because hiding cancelled the load and stopped the poller.
  reload();
}

void ProjectView::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // A focused field is destroyed without a focus-out it could act on: what it holds is saved
  // now, and the save finishes against the store after the page has gone.
  away_ = true;
  // away_ is already set, so store signals raised by these saves do not redraw a page that is
  // leaving.
  commitPending();
  stopPolling();
}

} // namespace vto
