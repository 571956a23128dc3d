/*
 * Shows one body at a time, picked by render() from the state of the store's imports: an error,
 * placeholders, an empty state or a scrolling grid of rows. Showing the widget calls refresh(),
 * which has the store run the request; the resource's stateChanged signal then leads back to
 * render(). setBody() makes each swap and keeps body_, grid_ and shown_ in step. The set of ids
 * being cancelled belongs to the modal and is shared with the rows, so it outlasts a row that the
 * grid drops and builds again.
 */
#include "leads/import/ImportHistoryModal.h"

#include "leads/LeadsStore.h"
#include "leads/import/ImportRow.h"

#include "core/AppModel.h"

#include "design/controls/Skeleton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"
#include "tables/layouts/VirtualGrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double historyWidth = 520;
constexpr double historyScrollMax = 440;
constexpr int historyPlaceholderRows = 2;
constexpr double historyPlaceholderCircle = 36;
constexpr double historyPlaceholderLine = 14;
// Wider than any modal: the grid keeps one row across.
constexpr double historyOneAcross = 1e6;

// The widget comes back without a parent; it gets its owner when setBody() adds it to the column.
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

// Without a model nothing is presented. The builder captures its surroundings by reference, so it
// may run only while present() is still running.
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
    // A change of refreshing touches just the retry state of an error view already up. The cast
    // gives null for every other body, so nothing is rebuilt here.
    connect(&store_->imports(), &ResourceBase::refreshingChanged, this, [this] {
      if (auto *error = qobject_cast<VtoErrorState *>(body_)) {
        error->setRetrying(store_ && store_->imports().refreshing());
      }
    });
  }
  render();
}

ImportHistoryModal::~ImportHistoryModal() = default;

ImportRow *ImportHistoryModal::row(const QString &id) const {
  for (ImportRow *built : rows()) {
    if (built->item().id == id) {
      return built;
    }
  }
  return nullptr;
}

// Collects what the grid has built at this moment, block by block. Imports outside the built
// blocks are missing, and without a grid the list is empty, so row() can return null for an import
// that is in the history.
QList<ImportRow *> ImportHistoryModal::rows() const {
  QList<ImportRow *> out;
  if (grid_ == nullptr) {
    return out;
  }
  for (const qsizetype block : grid_->builtBlocks()) {
    for (QWidget *card : grid_->cards(block)) {
      if (auto *built = qobject_cast<ImportRow *>(card)) {
        out.append(built);
      }
    }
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
  const QPointer<LeadsStore> store = store_;
  // The work captures the guarded store and not the modal, so a refresh can end after the modal
  // has closed.
  store->run([store](CancelToken cancel) -> QCoro::Task<> {
    if (store) {
      auto refreshing = store->refreshImports(std::move(cancel));
      co_await refreshing;
    }
  });
}

// The old body is deleted later, not at once, because the call can come from a signal that body
// sent, such as its retry. Hiding it first takes it out of the layout's space until then. grid_
// lived inside the old body, so it is cleared with it.
void ImportHistoryModal::setBody(QWidget *body, Shown shown) {
  if (body_ != nullptr) {
    body_->hide();
    body_->deleteLater();
  }
  grid_ = nullptr;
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
  // The error takes the body only while no page is held. When a refresh fails over a held page,
  // the code goes on and the rows stay.
  if (const std::optional<APIError> error = imports.error(); error && page == nullptr) {
    auto *view = new VtoErrorState(QStringLiteral("Couldn\u2019t load imports"), *error,
                                   imports.refreshing());
    connect(view, &VtoErrorState::retry, this, &ImportHistoryModal::refresh);
    setBody(view, Shown::error);
    return;
  }
  if (page == nullptr) {
    // shown_ already starts as placeholder, so the first call is told apart by the missing body.
    // Later calls leave the same placeholders in place.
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
  // The grid is built once and kept while rows are shown; later pages reach it through setItems()
  // below.
  if (shown_ != Shown::rows || grid_ == nullptr) {
    QPointer<LeadsStore> store = store_;
    GridCards<LeadImport> cards;
    // The grid calls this long after render() has returned, so the store pointer and the shared
    // set are captured by value.
    cards.make = [store, cancelling = cancelling_](const LeadImport &item, bool) -> QWidget * {
      return new ImportRow(store, item, cancelling);
    };
    // The pointer changes nothing in a row.
    cards.setHovered = [](QWidget *, bool) {};
    auto *grid = new VirtualGrid<LeadImport>(historyOneAcross, ImportRow::rowHeight, 0, cards);
    grid->setAccessibleName(QStringLiteral("Imports"));
    setBody(new ModalScroll(historyScrollMax, grid), Shown::rows);
    // This has to follow setBody(), which clears grid_.
    grid_ = grid;
  }
  // A block whose imports changed is built again; the others stay.
  static_cast<VirtualGrid<LeadImport> *>(grid_)->setItems(page->items);
}

} // namespace vto
