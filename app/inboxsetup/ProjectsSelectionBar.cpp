/*
 * Builds the strip shown for selected projects and starts the deletion behind its Delete button.
 * The store owns the selection: its `selectedChanged` signal refreshes the label, Clear empties it
 * there, and Delete hands the store a coroutine that asks first and deletes after a yes. The bar
 * keeps only a weak pointer to the store, so its slots test that pointer before they use it.
 */
#include "inboxsetup/ProjectsSelectionBar.h"

#include "inboxsetup/InboxSetupStore.h"

#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoButtonStyle.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vto {

namespace {

constexpr int projectsBarPadding = 16;
constexpr double projectsBarRadius = 12;

} // namespace

ProjectsSelectionBar::ProjectsSelectionBar(InboxSetupStore *store, QWidget *parent)
    : QWidget(parent), store_(store) {
  setAccessibleName(QStringLiteral("Selected projects"));
  setFixedHeight(barHeight);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(projectsBarPadding, 0, projectsBarPadding, 0);
  row->setSpacing(8);
  count_ = new TextBlock(QString(), vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                         false, Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(count_);
  row->addStretch(1);
  delete_ = new VtoButton(QStringLiteral("Delete"), QString(Icons::trash),
                          ButtonVariant::dangerOutline, ButtonSize::sm);
  row->addWidget(delete_);
  connect(delete_, &QAbstractButton::clicked, this, &ProjectsSelectionBar::confirmDelete);
  clear_ =
      new VtoButton(QStringLiteral("Clear"), std::nullopt, ButtonVariant::ghost, ButtonSize::sm);
  row->addWidget(clear_);
  connect(clear_, &QAbstractButton::clicked, this, [this] {
    if (store_) {
      store_->clearSelection();
    }
  });
  if (store_) {
    connect(store_, &InboxSetupStore::selectedChanged, this, &ProjectsSelectionBar::showCount);
  }
  // The signal reports later changes only, so a selection that already exists is read once here.
  showCount();
}

QString ProjectsSelectionBar::countText(qsizetype count) {
  // Only exactly 1 takes the singular; 0 reads as a plural, like 2.
  return Format::num(count) +
         (count == 1 ? QStringLiteral(" project selected") : QStringLiteral(" projects selected"));
}

QString ProjectsSelectionBar::questionTitle(qsizetype count) {
  return QStringLiteral("Delete ") + Format::plural(count, QStringLiteral("project")) +
         QStringLiteral("?");
}

void ProjectsSelectionBar::confirmDelete() {
  WorkspaceSession *session = store_ ? store_->session() : nullptr;
  // The order matters: a store that has gone gives a null session, so `selected()` is reached only
  // through a live store.
  if (session == nullptr || store_->selected().isEmpty()) {
    return;
  }
  // The work belongs to the store and can outlast this bar, so the coroutine captures weak
  // pointers and the finished title, not `this`.
  QPointer<InboxSetupStore> store = store_;
  QPointer<WorkspaceSession> link(session);
  const QString title = questionTitle(store_->selected().size());
  store_->startWork([store, link, title](CancelToken) -> QCoro::Task<> {
    if (!link) {
      co_return;
    }
    auto asking =
        link->confirm(title, QStringLiteral("They go to Archived for 30 days, then away for good."),
                      QStringLiteral("Delete"), ButtonVariant::danger);
    const bool sure = co_await asking;
    // The store can go away while the question is open, so a yes alone is not enough to reach
    // `deleteSelected()`.
    if (!sure || !store) {
      co_return;
    }
    auto deleting = store->deleteSelected();
    co_await deleting;
  });
}

QString ProjectsSelectionBar::countText() const {
  return countText(store_ ? store_->selected().size() : 0);
}

void ProjectsSelectionBar::showCount() {
  // A cleared selection keeps the last count while the bar fades out.
  if (store_ && !store_->selected().isEmpty()) {
    count_->setText(countText());
  }
}

void ProjectsSelectionBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, QRectF(rect()), projectsBarRadius,
                     Palette::brandSoft.resolved(schemeFor(this)));
}

} // namespace vto
