#include "leads/results/LeadsTable.h"

#include "leads/LeadLinks.h"
#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"
#include "leads/results/LeadCells.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Tokens.h"
#include "models/leads/Lead.h"
#include "models/leads/LeadWords.h"
#include "overlays/host/ToastStack.h"
#include "overlays/images/CompanyLogoAsks.h"
#include "overlays/widgets/FadeOver.h"
#include "tables/table/TableCell.h"
#include "tables/table/TileList.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int leadsTableRetryPad = 12;

} // namespace

LeadsTable::LeadsTable(LeadsStore *store, LeadResults *results, QWidget *empty, QWidget *parent,
                       Clock &clock)
    : QWidget(parent), store_(store), results_(results), clock_(clock),
      logos_(std::make_unique<CompanyLogoAsks>(
          clock,
          [this] {
            watchScrolling(); // the tile list is there once rows have shown
            return hostsOnScreen();
          },
          [this] { repaintCells(); })) {
  logos_->setSource(store);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  setupTable(empty);
  setupRetry();
  connectStore();
  render();
}

LeadsTable::~LeadsTable() {
  if (store_) {
    store_->cancelPrefetch();
  }
}

void LeadsTable::setupTable(QWidget *empty) {
  table_ = new VtoTable<Lead>({}, this, clock_);
  table_->setAccessibleName(QStringLiteral("Lead results"));
  table_->setFill(true);
  table_->setRowHeight(rowHeight);
  table_->setRowName([](const Lead &lead) { return lead.displayName(); });
  if (empty != nullptr) {
    table_->setEmptyView(empty);
  }
  table_->setIsSelected(
      [results = results_](const Lead &lead) { return results && results->isSelected(lead.id); });
  table_->setOnRowClick([this](const Lead &lead) { emit leadCardAsked(lead); });
  table_->setOnRowHover([store = store_](const Lead &lead) {
    if (store) {
      store->prefetchDetail(lead.id);
    }
  });
  table_->setOnHoverEnd([store = store_] {
    if (store) {
      store->cancelPrefetch();
    }
  });
  table_->setOnPieceHover([this] { followLinkHover(); });
  table_->setOnPieceClick(
      [this](const Lead &lead, const PieceHit &hit, Qt::KeyboardModifiers modifiers) {
        pieceClicked(lead, hit, modifiers);
      });
  layout()->addWidget(table_);
}

void LeadsTable::setupRetry() {
  retry_ = new VtoButton(QStringLiteral("Couldn’t load more. Retry"), QString(Icons::refresh),
                         ButtonVariant::secondary, ButtonSize::sm, false, false, this);
  retry_->setObjectName(QStringLiteral("leads-retry-more"));
  retry_->hide();
  connect(retry_, &VtoButton::clicked, this, [this] {
    if (results_) {
      results_->retryMore();
    }
  });
}

void LeadsTable::connectStore() {
  const auto again = [this] { render(); };
  if (results_) {
    connect(&results_->page(), &ResourceBase::stateChanged, this, again);
    connect(results_, &LeadResults::searchChanged, this, again);
    connect(results_, &LeadResults::loadingMoreChanged, this, again);
    connect(results_, &LeadResults::moreFailedChanged, this, again);
    connect(results_, &LeadResults::selectedChanged, this, [this] { repaintCells(); });
    connect(results_, &LeadResults::firstNChanged, this, [this] { repaintCells(); });
  }
  if (store_) {
    connect(store_, &LeadsStore::columnChoiceChanged, this, again);
    connect(store_, &LeadsStore::unlockUsageChanged, this, again);
    connect(store_, &LeadsStore::sessionChanged, this, again);
  }
}

void LeadsTable::watchScrolling() {
  // The tile list is made on the table's first sync with rows.
  TileList *tiles = table_->tileList();
  if (tiles == nullptr || tiles == watched_) {
    return;
  }
  watched_ = tiles;
  connect(tiles->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { logos_->restart(); });
}

void LeadsTable::render() {
  renderColumns();
  renderRows();
  renderPaging();
  // Pages appended below leave the rows on screen as they are: a wait already running goes on.
  if (!logos_->waiting()) {
    logos_->restart();
  }
}

void LeadsTable::renderColumns() {
  if (!results_) {
    return;
  }
  const QString database = results_->search().database();
  QPointer<LeadsTable> self(this);
  QList<VtoColumn<Lead>> columns = visibleColumns(database, store_, results_, linkHover_);
  // The cells read the lock and the role when they are built: a change of either makes them
  // again, as a change of the shown columns does.
  QStringList ids;
  for (const VtoColumn<Lead> &column : columns) {
    ids.append(column.id);
  }
  ids.append(QString::number(searchWideLock(store_, results_)) + QString::number(canEdit(store_)) +
             database);
  if (ids != shownColumns_) {
    shownColumns_ = ids;
    table_->setColumns(std::move(columns));
  }

  const bool edit = canEdit(store_);
  if (!actionsSet_ || actionsShown_ != edit) {
    actionsSet_ = true;
    actionsShown_ = edit;
    if (edit) {
      table_->setActions([self](const Lead &lead) -> QWidget * {
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, int(Tokens::Space::s2), 0);
        row->addStretch();
        auto *add = new VtoIconButton(QStringLiteral("Add to list"), QString(Icons::listPlus),
                                      ButtonVariant::ghost, ButtonSize::sm, false,
                                      TooltipPlacement::bottom);
        add->setObjectName(QStringLiteral("leads-add-to-list"));
        QObject::connect(add, &VtoIconButton::clicked, box, [self, id = lead.id] {
          if (self) {
            emit self->addToListAsked(id);
          }
        });
        row->addWidget(add, 0, Qt::AlignVCenter);
        return box;
      });
    } else {
      table_->setActions({});
    }
  }
}

void LeadsTable::renderRows() {
  if (!results_) {
    return;
  }
  const Resource<LeadSearchPage> &page = results_->page();
  const LeadSearchPage *held = page.value();
  table_->setLoading(page.isLoading());
  table_->setLoadingMore(results_->loadingMore());
  if (held == nullptr) {
    shownRows_ = -1;
    table_->setRows(std::nullopt);
    return;
  }
  const QList<Lead> &items = held->items;
  // A further page keeps the rows shown and adds its own after them.
  const bool appended = shownRows_ > 0 && items.size() > shownRows_ &&
                        items.first().id == shownFirst_ && items[shownRows_ - 1].id == shownLast_;
  if (appended) {
    table_->appendRows(items.mid(shownRows_));
  } else if (shownRows_ != items.size() ||
             (!items.isEmpty() &&
              (items.first().id != shownFirst_ || items.last().id != shownLast_)) ||
             !table_->rows() || *table_->rows() != items) {
    table_->setRows(items);
  }
  shownRows_ = items.size();
  shownFirst_ = items.isEmpty() ? QString() : items.first().id;
  shownLast_ = items.isEmpty() ? QString() : items.last().id;
}

void LeadsTable::renderPaging() {
  if (!results_) {
    return;
  }
  const LeadSearchPage *held = results_->page().value();
  if (held != nullptr && held->nextCursor && !results_->moreFailed()) {
    QPointer<LeadResults> results = results_;
    table_->setOnLoadMore([results](bool hold) {
      auto more = [](QPointer<LeadResults> results, bool hold) -> QCoro::Task<> {
        if (results) {
          auto loading = results->loadMore(hold);
          co_await loading;
        }
      }(results, hold);
      Q_UNUSED(more);
    });
  } else {
    table_->setOnLoadMore({});
  }
  // The retry button fades in over the rows and out again.
  const bool failed = results_->moreFailed();
  if (failed && retry_->isHidden()) {
    FadeOver::startArea(this, retryRect());
    retry_->show();
  } else if (!failed && !retry_->isHidden()) {
    FadeOver::start(retry_, this);
    retry_->hide();
  }
  if (!retry_->isHidden()) {
    placeRetry();
  }
}

QRect LeadsTable::retryRect() const {
  const QSize size = retry_->sizeHint();
  // The toast that tells of the failed page stands for its 6 s in the window's bottom-right
  // corner, in a column at most as wide as the toast stack: the button is centred on the part
  // of the bottom edge left of that column, or sits at its start when that part is too short.
  int clear = width();
  if (const QWidget *shown = window(); shown != this) {
    clear =
        std::min(clear, mapFrom(shown, QPoint(shown->width() - int(ToastStack::widest), 0)).x());
  }
  const int x = clear >= size.width() + 2 * leadsTableRetryPad ? (clear - size.width()) / 2
                                                               : leadsTableRetryPad;
  return QRect(x, height() - leadsTableRetryPad - size.height(), size.width(), size.height());
}

void LeadsTable::placeRetry() {
  retry_->setGeometry(retryRect());
  retry_->raise();
}

void LeadsTable::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeRetry();
}

void LeadsTable::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  watchScrolling();
  logos_->restart();
}

void LeadsTable::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // A hidden table has no row under the pointer and no rows on screen.
  if (store_) {
    store_->cancelPrefetch();
  }
  logos_->stop();
}

void LeadsTable::pieceClicked(const Lead &lead, const PieceHit &hit,
                              Qt::KeyboardModifiers modifiers) {
  if (hit.id == QLatin1String(LeadCells::selectTarget)) {
    if (results_) {
      results_->toggle(lead.id, modifiers.testFlag(Qt::ShiftModifier));
    }
  } else if (hit.id == QLatin1String(LeadCells::unlockTarget)) {
    if (canEdit(store_)) {
      emit addToListAsked(lead.id);
    }
  } else if (hit.id == QLatin1String(LeadCells::linkTarget)) {
    if (const std::optional<LeadCells::Link> link = LeadCells::linkFor(hit.column, lead)) {
      LeadLinks::open(link->url);
    }
  }
}

QSet<QString> LeadsTable::hostsOnScreen() const {
  QSet<QString> hosts;
  TileList *tiles = table_->tileList();
  if (!store_ || !table_->rows() || tiles == nullptr) {
    return hosts;
  }
  const auto [from, to] = tiles->visibleRows();
  for (int i = std::max(0, from); i < to && i < table_->rowCount(); ++i) {
    const Lead &lead = table_->rowAt(i);
    if (!lead.company || lead.company->isEmpty()) {
      continue; // no tile: the company cell shows the host alone
    }
    if (const std::optional<QString> host = LeadWords::host(lead.website)) {
      if (store_->cachedLogo(*host).isNull() && !store_->logoMissing(*host)) {
        hosts.insert(*host);
      }
    }
  }
  return hosts;
}

void LeadsTable::followLinkHover() {
  const std::optional<PieceHit> &hit = table_->hoveredPiece();
  const bool onLink = hit && hit->id == QLatin1String(LeadCells::linkTarget);
  const bool was = linkHover_->column.size() > 0;
  if (onLink == was &&
      (!onLink || (linkHover_->key == hit->key && linkHover_->column == hit->column))) {
    return;
  }
  // The cells read the hovered link when they are built: those on screen are built again.
  linkHover_->key = onLink ? hit->key : QString();
  linkHover_->column = onLink ? hit->column : QString();
  repaintCells();
}

void LeadsTable::repaintCells() {
  // Setting the rule again makes the table build the cells of the rows in view once more;
  // rows whose cells are unchanged keep their pictures.
  table_->setIsSelected(
      [results = results_](const Lead &lead) { return results && results->isSelected(lead.id); });
}

} // namespace vto
