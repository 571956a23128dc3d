/*
 * Shows one project's archived domains in an overlay and lets each be restored. The modal keeps
 * the project's id, not the project, and showList() looks it up again whenever one of two store
 * resources changes state. restore() starts the work on the store and leaves the rows alone, so a
 * row goes only when the store's own data no longer lists its domain.
 */
#include "inboxsetup/ArchivedDomainsModal.h"

#include "inboxsetup/ArchivedDomainRow.h"
#include "inboxsetup/InboxSetupStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double archivedDomainsScrollMax = 420;

} // namespace

void ArchivedDomainsModal::open(InboxSetupStore *store, const QString &projectId, AppModel *model) {
  if (model == nullptr) {
    return;
  }
  ArchivedDomainsModal *content = nullptr;
  // The callback writes to a local by reference, so it has to run before open() returns. If it
  // never runs, content stays null and the default button is left alone.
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
  auto *rows = new QWidget;
  rows_ = new QVBoxLayout(rows);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  scroll_ = new ModalScroll(archivedDomainsScrollMax, rows);
  column->addWidget(scroll_);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  done_ =
      new VtoButton(QStringLiteral("Done"), std::nullopt, ButtonVariant::secondary, ButtonSize::md);
  buttons->addWidget(done_);
  column->addLayout(buttons);
  connect(done_, &VtoButton::clicked, this, &ArchivedDomainsModal::close);
  if (store_) {
    connect(&store_->projects(), &ResourceBase::stateChanged, this,
            &ArchivedDomainsModal::showList);
    connect(&store_->archived(), &ResourceBase::stateChanged, this,
            &ArchivedDomainsModal::showList);
  }
  // The signals report only later changes; this call fills the list from what the store holds
  // already.
  showList();
}

ArchivedDomainsModal::~ArchivedDomainsModal() = default;

void ArchivedDomainsModal::showList() {
  // A store that is gone and a project it no longer knows both give an empty list, so the modal
  // then reads "Nothing archived".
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
  // The rows are made again only when the domains listed change; the scroll keeps its height
  // and glides to the new one.
  if (domains == shown_ && rows_->count() == entries.size()) {
    // A first call without entries ends here too, as shown_ and the layout both start empty.
    return;
  }
  shown_ = domains;
  while (QLayoutItem *item = rows_->takeAt(0)) {
    if (QWidget *row = item->widget()) {
      // Hidden at once, because deleteLater() leaves the row alive until the event loop runs and
      // it would show beside the new rows. The deletion waits since a row's own click may have led
      // here.
      row->hide();
      row->deleteLater();
    }
    // takeAt() hands over the layout item, and deleting that does not delete the widget in it.
    delete item;
  }
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  // One time is taken for the whole list, so all rows reckon from the same moment; without a
  // session the system clock stands in.
  const QDateTime now =
      session != nullptr ? session->clock().now() : QDateTime::currentDateTimeUtc();
  for (const SetupArchivedDomain &entry : entries) {
    // The domain is copied into the callback, as the entry belongs to a list that ends with this
    // method.
    rows_->addWidget(new ArchivedDomainRow(
        entry, [this, domain = entry.domain] { restore(domain); }, now));
  }
}

void ArchivedDomainsModal::restore(const QString &domain) {
  if (!store_) {
    return;
  }
  // Looked up at the press, so the store gets the project as it is now and not as it was when the
  // row was made.
  const std::optional<SetupProject> project = store_->project(projectId_);
  if (!project) {
    return;
  }
  QPointer<InboxSetupStore> store = store_;
  // The work captures the store, project and domain but not the modal, so closing the modal leaves
  // it nothing dangling. The store is tested again because it may go before the work begins.
  store->startWork([store, project = *project, domain](CancelToken) -> QCoro::Task<> {
    if (store) {
      auto restoring = store->restoreDomain(project, domain);
      co_await restoring;
    }
  });
}

void ArchivedDomainsModal::close() {
  // Dismisses only while this widget is the content on show; otherwise the call would close some
  // other modal.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
