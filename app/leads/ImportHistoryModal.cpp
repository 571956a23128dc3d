/*
 * Builds the import list and keeps it in step with the store. Showing the modal starts a refresh
 * in the store, and each state change of the imports comes back to `render`, which picks one of
 * four bodies. `setBody` swaps the body and forgets the rows, so rows are filled in only after it.
 * While the list stays up, `render` reuses the rows by import id, and `growLater` calls it again
 * until the whole history is built.
 */
#include "leads/ImportHistoryModal.h"

#include "leads/ImportRow.h"
#include "leads/LeadsStore.h"

#include "core/AppModel.h"

#include "design/controls/Skeleton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double historyWidth = 520;
constexpr double historyScrollMax = 440;
constexpr int historyPlaceholderRows = 2;
constexpr double historyPlaceholderCircle = 36;
constexpr double historyPlaceholderLine = 14;

QWidget *historyPlaceholders() {
  auto *rows = new QWidget;
  auto *column = new QVBoxLayout(rows);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s4));
  for (int i = 0; i < historyPlaceholderRows; ++i) {
    auto *row = new QHBoxLayout;
    row->setSpacing(int(Tokens::Space::s3));
    row->addWidget(new SkeletonCircle(historyPlaceholderCircle), 0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(int(Tokens::Space::s2));
    lines->addWidget(new SkeletonLine(0.4, historyPlaceholderLine));
    lines->addWidget(new SkeletonLine(0.25, historyPlaceholderLine));
    row->addLayout(lines, 1);
    column->addLayout(row);
  }
  return rows;
}

} // namespace

void ImportHistoryModal::open(LeadsStore *store, AppModel *model) {
  if (model == nullptr) {
    return;
  }
  model->overlays()->present(QStringLiteral("Import history"),
                             QStringLiteral("CSV imports into your leads, newest first."),
                             historyWidth, [&] { return new ImportHistoryModal(store); });
}

ImportHistoryModal::ImportHistoryModal(LeadsStore *store, QWidget *parent)
    : QWidget(parent), store_(store) {
  setAccessibleName(QStringLiteral("Import history"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  if (store_) {
    connect(&store_->imports(), &ResourceBase::stateChanged, this, &ImportHistoryModal::render);
    connect(&store_->imports(), &ResourceBase::refreshingChanged, this, [this] {
      // The cast gives null for the other bodies, so only the error view follows the refreshing
      // state.
      if (auto *error = qobject_cast<VtoErrorState *>(body_)) {
        error->setRetrying(store_ && store_->imports().refreshing());
      }
    });
  }
  // Picks the first body from what the store already holds, without waiting for a signal.
  render();
}

ImportHistoryModal::~ImportHistoryModal() = default;

QList<ImportRow *> ImportHistoryModal::rows() const {
  QList<ImportRow *> out;
  for (const QString &id : order_) {
    out.append(rows_.value(id));
  }
  return out;
}

void ImportHistoryModal::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  refresh();
}

void ImportHistoryModal::refresh() {
  if (store_.isNull()) {
    return;
  }
  // The task runs in the store and captures only the guarded store, so it does not touch the
  // modal, which may close first.
  const QPointer<LeadsStore> store = store_;
  store->run([store](CancelToken cancel) -> QCoro::Task<> {
    if (store) {
      auto refreshing = store->refreshImports(std::move(cancel));
      co_await refreshing;
    }
  });
}

void ImportHistoryModal::setBody(QWidget *body, Shown shown) {
  if (body_ != nullptr) {
    body_->hide();
    // Deleted later and not at once, because a retry from this very body can be what leads to its
    // replacement.
    body_->deleteLater();
  }
  // The rows live inside the old body and go with it, so no pointer to them may stay.
  rows_.clear();
  order_.clear();
  rowColumn_ = nullptr;
  body_ = body;
  shown_ = shown;
  column_->addWidget(body_);
}

void ImportHistoryModal::render() {
  if (store_.isNull()) {
    return;
  }
  const Resource<LeadImportPage> &imports = store_->imports();
  const LeadImportPage *page = imports.value();
  // An error counts only while no page is held: a refresh that fails over a list on show leaves
  // the rows up.
  if (const std::optional<APIError> error = imports.error(); error && page == nullptr) {
    auto *view = new VtoErrorState(QStringLiteral("Couldn\u2019t load imports"), *error,
                                   imports.refreshing());
    connect(view, &VtoErrorState::retry, this, &ImportHistoryModal::refresh);
    setBody(view, Shown::error);
    return;
  }
  if (page == nullptr) {
    // `shown_` starts as the placeholder before any body exists, so the null test is what lets the
    // first one be built.
    if (shown_ != Shown::placeholder || body_ == nullptr) {
      setBody(historyPlaceholders(), Shown::placeholder);
    }
    return;
  }
  if (page->items.isEmpty()) {
    if (shown_ != Shown::empty) {
      setBody(new VtoEmptyState(QString(Icons::upload), QStringLiteral("No imports yet"),
                                QStringLiteral("Import a CSV to add your own leads.")),
              Shown::empty);
    }
    return;
  }
  if (shown_ != Shown::rows || rowColumn_ == nullptr) {
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setBody(new ModalScroll(historyScrollMax, rows), Shown::rows);
    // Set after `setBody`, which clears it.
    rowColumn_ = column;
  }
  // Rows stay with their import across polls, so a running cancel keeps its look.
  QHash<QString, ImportRow *> kept;
  QStringList order;
  for (const LeadImport &item : page->items) {
    // A history of 30 shows 12 rows at first, then 20, 28 and 30 on later turns.
    if (order.size() >= builtAtMost_) {
      growLater();
      break;
    }
    // An id that comes twice keeps its first row; a second would push that row out of `kept` and
    // leave it in the column with nothing tracking it.
    if (kept.contains(item.id)) {
      continue;
    }
    // Taken out of the old hash, so what remains there after the loop is the rows whose import is
    // gone.
    ImportRow *row = rows_.take(item.id);
    if (row == nullptr) {
      row = new ImportRow(store_, item);
    } else {
      row->setItem(item);
    }
    kept.insert(item.id, row);
    order.append(item.id);
  }
  for (ImportRow *gone : std::as_const(rows_)) {
    gone->hide();
    gone->deleteLater();
  }
  for (qsizetype i = 0; i < order.size(); ++i) {
    ImportRow *row = kept.value(order[i]);
    // Rows already in place are not touched. Working from the top, each insert pushes what follows
    // down, including hidden rows that still wait for deletion.
    if (rowColumn_->indexOf(row) != i) {
      rowColumn_->insertWidget(int(i), row);
    }
  }
  rows_ = std::move(kept);
  order_ = std::move(order);
}

void ImportHistoryModal::growLater() {
  // A poll can render again while a turn is pending; without the flag each such render would add
  // another step of 8.
  if (growing_) {
    return;
  }
  growing_ = true;
  QTimer::singleShot(0, this, [this] {
    growing_ = false;
    builtAtMost_ += rowsPerTurn;
    render();
  });
}

} // namespace vto
