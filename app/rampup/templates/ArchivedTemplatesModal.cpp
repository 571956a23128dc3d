/*
 * Shows the store's archived templates and keeps them current. The constructor listens to the
 * store first, draws what is there already, then starts a load; each change of state comes back
 * through `showState`, which picks a single body: error, placeholder, empty note or rows.
 * `setBody` swaps that body and records its kind in `shown_`, so the two must only change
 * together. Once a row reports an answered deletion, the modal closes itself if nothing is left.
 */
#include "rampup/templates/ArchivedTemplatesModal.h"

#include "rampup/RampupStore.h"
#include "rampup/templates/ArchivedRow.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "design/controls/Skeleton.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int archivedPlaceholderRows = 3;
constexpr int archivedPlaceholderHeight = 44;
constexpr double archivedScrollMax = 420;

// Stands in for rows during the first load, with a line for the name and a pill where the buttons
// will be.
QWidget *archivedPlaceholders() {
  auto *rows = new QWidget;
  auto *column = new QVBoxLayout(rows);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (int i = 0; i < archivedPlaceholderRows; ++i) {
    auto *row = new QWidget;
    row->setFixedHeight(archivedPlaceholderHeight);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new SkeletonLine(0.5, 14), 1, Qt::AlignVCenter);
    line->addStretch(0);
    line->addWidget(new SkeletonPill(72), 0, Qt::AlignVCenter);
    column->addWidget(row);
  }
  return rows;
}

} // namespace

ArchivedTemplatesModal *ArchivedTemplatesModal::present(RampupStore *store, AppModel *model) {
  if (model == nullptr) {
    return nullptr;
  }
  ArchivedTemplatesModal *content = nullptr;
  model->overlays()->present(
      QStringLiteral("Archived templates"),
      QStringLiteral("Archived templates wait here for 30 days, then go for good."), 520, [&] {
        content = new ArchivedTemplatesModal(store, model);
        return content;
      });
  // Makes Done the default button, so the Return key can't trigger a row's action.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->doneButton();
  }
  return content;
}

ArchivedTemplatesModal::ArchivedTemplatesModal(RampupStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(int(Tokens::Space::s3));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  done_ =
      new VtoButton(QStringLiteral("Done"), std::nullopt, ButtonVariant::secondary, ButtonSize::md);
  buttons->addWidget(done_);
  column_->addLayout(buttons);
  connect(done_, &VtoButton::clicked, this, &ArchivedTemplatesModal::close);
  if (store_) {
    connect(&store_->archived(), &ResourceBase::stateChanged, this,
            &ArchivedTemplatesModal::showState);
    // A change of refreshing matters only to the error view, whose retry shows as running. For
    // another body, or none, the cast gives null and nothing happens.
    connect(&store_->archived(), &ResourceBase::refreshingChanged, this, [this] {
      if (auto *error = qobject_cast<VtoErrorState *>(body_)) {
        error->setRetrying(store_ && store_->archived().refreshing());
      }
    });
  }
  // Drawn before loading, so that a page the store already holds shows at once instead of waiting
  // for the answer.
  showState();
  load();
}

ArchivedTemplatesModal::~ArchivedTemplatesModal() = default;

QList<ArchivedRow *> ArchivedTemplatesModal::rows() const {
  // The rows sit deeper inside the scroll area, hence the search through descendants. The check of
  // `shown_` skips it for other bodies.
  return body_ != nullptr && shown_ == Shown::rows ? body_->findChildren<ArchivedRow *>()
                                                   : QList<ArchivedRow *>();
}

// Also serves as the error view's retry. The task captures the store and not the modal; its result
// arrives through the store's signals, not from here. Without a session nothing is started.
void ArchivedTemplatesModal::load() {
  if (store_.isNull() || store_->session() == nullptr) {
    return;
  }
  QPointer<RampupStore> store = store_;
  // The load ends with the modal: the handle lives in it.
  loading_ = TaskHandle::start([store](CancelToken cancel) -> QCoro::Task<> {
    if (store) {
      auto loading = store->loadArchivedTemplates(cancel);
      co_await loading;
    }
  });
}

// Replaces what stands above the buttons. The old body is hidden at once but deleted later,
// because the change may come from a signal it is still sending, such as a retry.
void ArchivedTemplatesModal::setBody(QWidget *body, Shown shown) {
  if (body_ != nullptr) {
    body_->hide();
    body_->deleteLater();
  }
  body_ = body;
  shown_ = shown;
  column_->insertWidget(0, body_);
}

void ArchivedTemplatesModal::showState() {
  if (store_.isNull()) {
    return;
  }
  const Resource<TemplatePage> &archived = store_->archived();
  const TemplatePage *page = archived.value();
  // An error takes over only when there is no page. If a reload fails while an earlier page is
  // held, that page stays on show.
  if (const std::optional<APIError> error = archived.error(); error && page == nullptr) {
    auto *view = new VtoErrorState(QStringLiteral("Couldn\u2019t load the archive"), *error,
                                   archived.refreshing());
    connect(view, &VtoErrorState::retry, this, &ArchivedTemplatesModal::load);
    setBody(view, Shown::error);
    return;
  }
  if (page == nullptr) {
    // A placeholder already on show is kept, so repeated state changes while loading don't rebuild
    // it.
    if (shown_ != Shown::placeholder || body_ == nullptr) {
      setBody(archivedPlaceholders(), Shown::placeholder);
    }
    return;
  }
  if (page->items.isEmpty()) {
    setBody(new VtoEmptyState(QString(Icons::archive), QStringLiteral("Nothing archived"),
                              QStringLiteral("Templates you archive wait here for 30 days.")),
            Shown::empty);
    return;
  }
  const WorkspaceSession *session = store_->session();
  // Read once for the whole list, so that rows drawn together count their days from the same
  // moment. The system clock steps in when there is no session.
  const QDateTime now =
      session != nullptr ? session->clock().now() : QDateTime::currentDateTimeUtc();
  QPointer<ArchivedTemplatesModal> self(this);
  auto *rows = new QWidget;
  auto *column = new QVBoxLayout(rows);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (const RoadmapTemplate &item : page->items) {
    // The row's copy of this callback can outlive the modal in a running deletion, so it must go
    // through the guarded pointer.
    column->addWidget(new ArchivedRow(store_, item, model_, now, [self] {
      if (self) {
        self->closeWhenEmpty();
      }
    }));
  }
  setBody(new ModalScroll(archivedScrollMax, rows), Shown::rows);
}

// Called after a deletion was answered, successful or not, so it goes by the store's page. With
// templates remaining the modal stays open; a missing store or page counts as empty.
void ArchivedTemplatesModal::closeWhenEmpty() {
  const TemplatePage *page = store_ ? store_->archived().value() : nullptr;
  if (page == nullptr || page->items.isEmpty()) {
    close();
  }
}

void ArchivedTemplatesModal::close() {
  // Checks that the modal on show is still this one, so that a late callback doesn't dismiss
  // another.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
