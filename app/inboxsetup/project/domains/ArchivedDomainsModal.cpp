/*
 * Shows one project's archived domains as rows placed by hand and kept in step with the store. A
 * state change of the store's projects or archived domains runs showList, which compares the
 * project's entries with placed_, keeps the rows that still match, drops the rest and gives each
 * row a target y. The frame clock then runs placeRows, which copies the moving y values into the
 * frames the stack lays out. A restore only starts work in the store; its row leaves when the
 * changed project comes back through showList.
 */
#include "inboxsetup/project/domains/ArchivedDomainsModal.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/project/domains/ArchivedDomainRow.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icons.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"
#include "overlays/widgets/FadeOver.h"
#include "tables/layouts/PlacedStack.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

constexpr double archivedDomainsScrollMax = 420;
constexpr Animation archivedDomainsGlide = Motion::glide(Motion::glideDuration);

} // namespace

void ArchivedDomainsModal::open(InboxSetupStore *store, const QString &projectId, AppModel *model) {
  if (model == nullptr) {
    return;
  }
  // Filled in by the builder below, so it stays null when the builder has not run by the time
  // present returns, and no default button is set then.
  ArchivedDomainsModal *content = nullptr;
  model->overlays()->present(
      QStringLiteral("Archived domains"),
      QStringLiteral("Domains taken off this project. Restore puts one back."), 520, [&] {
        content = new ArchivedDomainsModal(store, projectId, model);
        return content;
      });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->doneButton();
  }
}

ArchivedDomainsModal::ArchivedDomainsModal(InboxSetupStore *store, QString projectId,
                                           AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), projectId_(std::move(projectId)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s3));
  empty_ = new VtoEmptyState(QString(Icons::archive), QStringLiteral("Nothing archived"),
                             QStringLiteral("Domains you remove wait here."));
  column->addWidget(empty_);
  // The rows are placed by hand, one under the other from the top: while the scroll's height
  // glides after a change the list may be taller than its rows, and a row's place must not
  // depend on that.
  list_ = new QWidget;
  stack_ = new PlacedStack(0, list_);
  scroll_ = new ModalScroll(archivedDomainsScrollMax, list_);
  column->addWidget(scroll_);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  done_ =
      new VtoButton(QStringLiteral("Done"), std::nullopt, ButtonVariant::secondary, ButtonSize::md);
  buttons->addWidget(done_);
  column->addLayout(buttons);
  connect(done_, &VtoButton::clicked, this, &ArchivedDomainsModal::close);
  // With no store nothing is connected, and showList finds no project, so the empty state shows.
  if (store_) {
    connect(&store_->projects(), &ResourceBase::stateChanged, this,
            &ArchivedDomainsModal::showList);
    connect(&store_->archived(), &ResourceBase::stateChanged, this,
            &ArchivedDomainsModal::showList);
  }
  // Runs on each frame for as long as the modal lives; placeRows compares before it writes, so a
  // list at rest costs only the comparison.
  connect(&FrameClock::shared(), &FrameClock::frame, this, &ArchivedDomainsModal::placeRows);
  showList();
}

ArchivedDomainsModal::~ArchivedDomainsModal() = default;

QList<ArchivedDomainRow *> ArchivedDomainsModal::rows() const {
  QList<ArchivedDomainRow *> out;
  for (const auto &placed : placed_) {
    out.append(placed->row);
  }
  return out;
}

bool ArchivedDomainsModal::isGliding() const {
  return std::any_of(placed_.begin(), placed_.end(),
                     [](const auto &placed) { return placed->y.isMoving(); });
}

void ArchivedDomainsModal::showList() {
  // A project the store no longer has counts as one with nothing archived.
  const std::optional<SetupProject> project =
      store_ ? store_->project(projectId_) : std::optional<SetupProject>();
  const QList<SetupArchivedDomain> entries =
      project ? project->archivedDomains : QList<SetupArchivedDomain>();
  QStringList domains;
  for (const SetupArchivedDomain &entry : entries) {
    domains.append(entry.domain);
  }
  empty_->setVisible(entries.isEmpty());
  scroll_->setVisible(!entries.isEmpty());
  // The signals can also fire for changes elsewhere, and a rebuild would restart the glides. Whole
  // entries are compared as well as names, and the size check must pass before the loop uses one
  // index for both lists.
  bool same = domains == shown_ && placed_.size() == size_t(entries.size());
  for (size_t i = 0; same && i < placed_.size(); ++i) {
    same = placed_.at(i)->row->entry() == entries.at(qsizetype(i));
  }
  if (same) {
    return;
  }
  // True for the opening list and also when an emptied list fills again: with no row to move from,
  // everything goes straight to its place.
  const bool first = shown_.isEmpty() && placed_.empty();
  shown_ = domains;
  const std::optional<Animation> glide =
      first ? std::nullopt : Motion::resolved(archivedDomainsGlide, reduceMotion());

  // Rows whose entry is listed as it was stay and glide; the others go, fading where they are.
  std::vector<std::unique_ptr<Placed>> kept;
  for (auto &placed : placed_) {
    const bool listed = entries.contains(placed->row->entry());
    if (listed) {
      kept.push_back(std::move(placed));
      continue;
    }
    if (glide) {
      FadeOver::start(placed->row, list_, *glide);
    }
    stack_->removeWidget(placed->row);
    placed->row->hide();
    // The deletion waits for the event loop, so a row is not destroyed while its own "Restore"
    // click may still be on the call stack.
    placed->row->deleteLater();
  }
  placed_.clear();

  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  // Read once, so that all rows made in this pass measure their age from the same moment.
  const QDateTime now =
      session != nullptr ? session->clock().now() : QDateTime::currentDateTimeUtc();
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const SetupArchivedDomain &entry = entries.at(i);
    const double y = double(i) * ArchivedDomainRow::rowHeight;
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const auto &placed) {
      // A matched row is moved out of kept and leaves a null behind, hence the test. An entry
      // listed twice therefore takes two different rows instead of claiming one row twice.
      return placed && placed->row->entry() == entry;
    });
    if (found != kept.end()) {
      (*found)->y.animateTo(y, glide);
      placed_.push_back(std::move(*found));
      continue;
    }
    auto placed = std::make_unique<Placed>();
    // The domain is captured by value because entry refers to a list that ends with this call.
    placed->row = new ArchivedDomainRow(
        entry, [this, domain = entry.domain] { restore(domain); }, now);
    placed->y.setOwner(list_);
    // A new row starts at its place; with animateTo it would slide in from the value's start.
    placed->y.jumpTo(y);
    // A row that comes fades in where it goes, over what stood there.
    if (glide) {
      // The frame has to be set before the fade, which reads the area to cover from it.
      setPlacedFrame(placed->row, {0, y, std::nullopt, double(ArchivedDomainRow::rowHeight)});
      FadeOver::startArea(list_, placedFrameOf(placed->row).in(QRectF(list_->rect())).toRect(),
                          *glide);
    }
    stack_->addWidget(placed->row);
    placed_.push_back(std::move(placed));
  }
  // A row listed twice before and once now.
  for (auto &left : kept) {
    if (left) {
      stack_->removeWidget(left->row);
      left->row->hide();
      left->row->deleteLater();
    }
  }
  // Three entries give 3 * 52 = 156.
  stack_->setHeight(double(entries.size()) * ArchivedDomainRow::rowHeight);
  placeRows();
}

void ArchivedDomainsModal::placeRows() {
  bool moved = false;
  for (const auto &placed : placed_) {
    const PlacedFrame frame{0, placed->y.value(), std::nullopt,
                            double(ArchivedDomainRow::rowHeight)};
    if (placedFrameOf(placed->row) != frame) {
      setPlacedFrame(placed->row, frame);
      moved = true;
    }
  }
  // One layout pass after all frames are set, and none when no row moved.
  if (moved) {
    stack_->setGeometry(list_->rect());
  }
}

void ArchivedDomainsModal::restore(const QString &domain) {
  if (!store_) {
    return;
  }
  const std::optional<SetupProject> project = store_->project(projectId_);
  if (!project) {
    return;
  }
  // The work holds a guarded store pointer and copies of the project and domain, but not this
  // modal, so closing the modal does not pull anything from under it.
  QPointer<InboxSetupStore> store = store_;
  store->startWork([store, project = *project, domain](CancelToken) -> QCoro::Task<> {
    if (store) {
      auto restoring = store->restoreDomain(project, domain);
      co_await restoring;
    }
  });
}

void ArchivedDomainsModal::close() {
  // Dismisses only while this modal is the one shown; otherwise the call would close a different
  // modal.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
