/*
 * Loads the archived projects into the store's resource and shows them in an overlay. load() never
 * touches the widgets: the resource's stateChanged leads to showState(), which picks an error,
 * placeholder rows, an empty state or the list, and setBody() swaps it in above the Done button.
 * Retry in the error state goes back to load(). The page stays in the store, while the modal owns
 * only the running load and the widget on show.
 */
#include "inboxsetup/ArchivedProjectsModal.h"

#include "inboxsetup/ArchivedProjectRow.h"
#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/SetupSkeletons.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Tokens.h"
#include "models/inboxsetup/RequestsInboxSetup.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int archivedPlaceholderRows = 3;
constexpr int archivedPlaceholderHeight = 44;
constexpr double archivedScrollMax = 420;

} // namespace

void ArchivedProjectsModal::open(InboxSetupStore *store, AppModel *model) {
  if (model == nullptr) {
    return;
  }
  ArchivedProjectsModal *content = nullptr;
  model->overlays()->present(
      QStringLiteral("Archived projects"),
      QStringLiteral("Deleted projects wait here for 30 days, then go for good."), 520, [&] {
        content = new ArchivedProjectsModal(store, model);
        return content;
      });
  // The default button can be set only now, since the content and its Done button are made during
  // present().
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->doneButton();
  }
}

ArchivedProjectsModal::ArchivedProjectsModal(InboxSetupStore *store, AppModel *model,
                                             QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(int(Tokens::Space::s3));
  // The button row goes in first and stays last, because setBody() inserts each body at index 0.
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  done_ =
      new VtoButton(QStringLiteral("Done"), std::nullopt, ButtonVariant::secondary, ButtonSize::md);
  buttons->addWidget(done_);
  column_->addLayout(buttons);
  connect(done_, &VtoButton::clicked, this, &ArchivedProjectsModal::close);
  if (store_) {
    connect(&store_->archived(), &ResourceBase::stateChanged, this,
            &ArchivedProjectsModal::showState);
    // Only the error view shows that a load is running, so it is updated in place; for any other
    // body the cast gives null and nothing happens.
    connect(&store_->archived(), &ResourceBase::refreshingChanged, this, [this] {
      if (auto *error = qobject_cast<VtoErrorState *>(body_)) {
        error->setRetrying(store_ && store_->archived().refreshing());
      }
    });
  }
  // Comes before load(), so that a page the store already holds, or else the placeholder, is there
  // when the request starts.
  showState();
  load();
}

ArchivedProjectsModal::~ArchivedProjectsModal() = default;

void ArchivedProjectsModal::load() {
  // Without a session there is nothing to send with, and the body stays as showState() left it.
  if (store_.isNull() || store_->session() == nullptr) {
    return;
  }
  QPointer<InboxSetupStore> store = store_;
  QPointer<WorkspaceSession> session = store_->session();
  // The load ends with the modal: the handle lives in it.
  loading_ = TaskHandle::start([store, session](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto loading = store->archived().load(
        [session, cancel]() -> QCoro::Task<std::expected<SetupProjectPage, APIError>> {
          // The session may go between the start of the load and this call; the load then ends as
          // cancelled and no request is sent.
          if (!session) {
            co_return std::unexpected(APIError::cancelled());
          }
          // Passing the task's token on lets a cancelled load reach the request itself.
          auto sending = session->send(Requests::setupProjects(true), cancel);
          co_return co_await sending;
        },
        [session](const APIError &error) {
          if (session) {
            session->report(error);
          }
        });
    co_await loading;
  });
}

// Sets body_ and shown_ together, so they always describe the same widget. The old body is deleted
// later and not at once, because the call can come from that body's own signal, as with Retry.
void ArchivedProjectsModal::setBody(QWidget *body, Shown shown) {
  if (body_ != nullptr) {
    body_->hide();
    body_->deleteLater();
  }
  body_ = body;
  shown_ = shown;
  column_->insertWidget(0, body_);
}

void ArchivedProjectsModal::showState() {
  if (store_.isNull()) {
    return;
  }
  const Resource<SetupProjectPage> &archived = store_->archived();
  const SetupProjectPage *page = archived.value();
  // An error takes the page only when there is nothing else to show: with a page held, a failed
  // reload leaves the projects listed.
  if (const std::optional<APIError> error = archived.error(); error && page == nullptr) {
    auto *view = new VtoErrorState(QStringLiteral("Couldn\u2019t load the archive"), *error,
                                   archived.refreshing());
    connect(view, &VtoErrorState::retry, this, &ArchivedProjectsModal::load);
    setBody(view, Shown::error);
    return;
  }
  if (page == nullptr) {
    // Further state changes before the first page keep the same placeholder. body_ is tested as
    // well, since on the first call no widget is there yet, whatever shown_ says.
    if (shown_ != Shown::placeholder || body_ == nullptr) {
      setBody(setupSkeletonRows(archivedPlaceholderRows, archivedPlaceholderHeight, 0, 0.5, 72),
              Shown::placeholder);
    }
    return;
  }
  if (page->items.isEmpty()) {
    setBody(new VtoEmptyState(QString(Icons::archive), QStringLiteral("Nothing archived"),
                              QStringLiteral("Projects you delete wait here for 30 days.")),
            Shown::empty);
    return;
  }
  const WorkspaceSession *session = store_->session();
  // One time serves all rows, and it sets the days they show as left. A project deleted 190,800
  // seconds ago (2 days and 5 hours) has 190800 / 86400 = 2 whole days gone, so its row says 28
  // days. The rows keep that figure until the list is built again.
  const QDateTime now =
      session != nullptr ? session->clock().now() : QDateTime::currentDateTimeUtc();
  auto *rows = new QWidget;
  auto *column = new QVBoxLayout(rows);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (const SetupProject &project : page->items) {
    column->addWidget(new ArchivedProjectRow(store_, project, now));
  }
  // Unlike the placeholder, the list is made anew at each state change that finds projects, even
  // if they are the same.
  setBody(new ModalScroll(archivedScrollMax, rows), Shown::rows);
}

void ArchivedProjectsModal::close() {
  // Checks that the modal on show is this one, so that a late call cannot dismiss another.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
