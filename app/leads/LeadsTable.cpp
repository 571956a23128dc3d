/*
 * Shows lead search results as a table with selectable rows, links, logos and paging. Signals from
 * the results and the store lead to render(), which hands the table new columns, rows and paging
 * only where they differ from what it last gave. Cells are built from a context shared by one set
 * of columns, which freezes the lock and the role but reads selection, logos and the hovered link
 * afresh. Clicks and hovers come back through callbacks to the results, the store or the widget's
 * own signals. Logo asks follow the rows on screen and wait again after scrolling.
 */
#include "leads/LeadsTable.h"

#include "leads/LeadCells.h"
#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"
#include "leads/SelectHeader.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "models/leads/Lead.h"
#include "models/leads/LeadWords.h"
#include "models/workspace/Role.h"
#include "overlays/images/Avatar.h"
#include "overlays/images/CompanyLogo.h"
#include "overlays/images/CompanyLogoAsks.h"
#include "overlays/images/ExternalLink.h"
#include "overlays/widgets/FadeOver.h"
#include "tables/layouts/SelectMark.h"
#include "tables/table/TableCell.h"
#include "tables/table/TileList.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include <array>

namespace vto {

namespace {

constexpr double leadsTableAvatar = 24;
constexpr double leadsTableLogo = 24;
constexpr double leadsTableDotFrame = 14;
// Gap in pixels between the retry button and the bottom edge of the table.
constexpr int leadsTableRetryPad = 12;

// One catalogue entry. The texts are literals so the whole table can be constexpr; `id` is the key
// that columnIds(), leadsTableCell() and the shown-column sets all use, so a changed id must
// change in each of them.
struct LeadsTableColumn {
  const char *id;
  const char *header;
  double width;
  ColumnAlign align;
  double skeleton;
};

// The catalogue, in the "all" database's order.
constexpr std::array<LeadsTableColumn, 22> leadsTableCatalogue{{
    {"select", "", 68, ColumnAlign::start, 0.3},
    {"name", "Name", 240, ColumnAlign::start, 0.7},
    {"title", "Title", 200, ColumnAlign::start, 0.5},
    {"company", "Company", 220, ColumnAlign::start, 0.6},
    {"email", "Email", 260, ColumnAlign::start, 0.7},
    {"esp", "Provider", 130, ColumnAlign::start, 0.5},
    {"phone", "Phone", 150, ColumnAlign::start, 0.5},
    {"linkedin", "LinkedIn", 200, ColumnAlign::start, 0.5},
    {"instagram", "Instagram", 180, ColumnAlign::start, 0.5},
    {"website", "Website", 190, ColumnAlign::start, 0.5},
    {"location", "Location", 190, ColumnAlign::start, 0.5},
    {"industry", "Industry", 160, ColumnAlign::start, 0.5},
    {"niche", "Niche", 160, ColumnAlign::start, 0.5},
    {"size", "Size", 90, ColumnAlign::end, 0.4},
    {"followers", "Followers", 110, ColumnAlign::end, 0.4},
    {"revenue", "Revenue / yr", 120, ColumnAlign::start, 0.5},
    {"icp", "ICP tier", 100, ColumnAlign::start, 0.5},
    {"keywords", "Keywords", 240, ColumnAlign::start, 0.5},
    {"technologies", "Technologies", 240, ColumnAlign::start, 0.5},
    {"verified", "Verified", 120, ColumnAlign::start, 0.5},
    {"added", "Added", 120, ColumnAlign::start, 0.5},
    {"source", "Database", 130, ColumnAlign::start, 0.5},
}};

// Returns null for an id the catalogue lacks. The pointer is into the constexpr array, so it stays
// good for the life of the program.
const LeadsTableColumn *leadsTableColumn(const QString &id) {
  for (const LeadsTableColumn &column : leadsTableCatalogue) {
    if (id == QLatin1String(column.id)) {
      return &column;
    }
  }
  return nullptr;
}

// What the cells of one build of the columns share.
struct LeadsTableContext {
  // Guarded pointers, because the table keeps the cell builders, and with them this context, after
  // columns() has returned.
  QPointer<LeadsStore> store;
  QPointer<LeadResults> results;
  // This flag and `member` are read once, when the columns are made. A later change reaches the
  // cells only because renderColumns() makes the columns again.
  bool wideLock = false;
  bool member = false;
  // Shared with the table widget, which changes it in place, so a new hover needs the cells
  // rebuilt but not the columns.
  std::shared_ptr<const LeadsTable::LinkHover> hover;
};

// Puts the verification dot first, then the address or a lock. The dot and its tooltip are shown
// even when the address is locked.
void leadsTableEmail(CellBuilder &cell, const Lead &lead, const LeadsTableContext &context) {
  const QString key =
      lead.verification.isEmpty() ? QStringLiteral("unverified") : lead.verification;
  const ThemedColor color = Palette::dot(LeadWords::verificationTone(key));
  // The key carries the status the dot's color comes from, so two statuses never share a key. The
  // color is resolved inside the painter, which is handed the scheme.
  cell.add(
      CellCustom{QStringLiteral("verify\n") + key, QSizeF(leadsTableDotFrame, leadsTableDotFrame),
                 [color](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                   painter.setRenderHint(QPainter::Antialiasing);
                   painter.setPen(Qt::NoPen);
                   painter.setBrush(color.resolved(scheme));
                   painter.drawEllipse(rect.center(), Tokens::Size::dot / 2, Tokens::Size::dot / 2);
                 }});
  cell.tooltip(LeadWords::label(LeadWords::verification(), key) + QStringLiteral(": ") +
               LeadWords::verificationHint(key));
  // Either lock is enough: the search-wide one from the context or the lead's own.
  const bool locked = context.wideLock || lead.locked == true;
  if (!locked) {
    cell.add(LeadCells::middleCut(QStringLiteral("email"), lead.email));
  } else if (context.member) {
    // Someone with the member role gets the chip whose click pieceClicked() handles; others get a
    // mark with no action here.
    LeadCells::unlockChip(cell);
  } else {
    LeadCells::lockedMark(cell);
  }
}

// Tells three cases apart: no phone at all gives a dash, a phone that is present but empty gives
// the lock mark, and a number is shown unless the search-wide lock hides it.
void leadsTablePhone(CellBuilder &cell, const Lead &lead, const LeadsTableContext &context) {
  if (!lead.phone) {
    LeadCells::dash(cell);
  } else if (lead.phone->isEmpty() || context.wideLock) {
    LeadCells::lockedMark(cell);
  } else {
    cell.text(*lead.phone, Tokens::Typography::small, Palette::textSecondary);
  }
}

// Prefers the company name with a logo tile, falls back to the website's host as plain text, and
// shows a dash when there is neither. hostsOnScreen() skips leads without a company for the same
// reason: they have no tile to fill.
void leadsTableCompany(CellBuilder &cell, const Lead &lead, const LeadsTableContext &context) {
  const std::optional<QString> host = LeadWords::host(lead.website);
  if (lead.company && !lead.company->isEmpty()) {
    // Only the cache is read here, so building a cell never starts a load. Until the logo arrives
    // the image is null, and CompanyLogo::paint gets it with the name.
    const QImage logo = host && context.store ? context.store->cachedLogo(*host) : QImage();
    const QString name = *lead.company;
    // The image's cacheKey is part of the key, so the key changes once a logo takes the place of
    // the null image, even though host and name stay the same.
    cell.add(
        CellCustom{QStringLiteral("logo\n") + host.value_or(QString()) + QLatin1Char('\n') + name +
                       QLatin1Char('\n') + QString::number(logo.cacheKey()),
                   QSizeF(leadsTableLogo, leadsTableLogo),
                   [logo, name](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                     CompanyLogo::paint(painter, rect, logo, name, scheme);
                   }});
    cell.text(name, Tokens::Typography::small, Palette::textSecondary);
  } else if (host) {
    cell.text(*host, Tokens::Typography::small, Palette::textSecondary);
  } else {
    LeadCells::dash(cell);
  }
}

void leadsTableLink(CellBuilder &cell, const QString &column, const Lead &lead,
                    const LeadsTableContext &context) {
  const std::optional<LeadCells::Link> link = LeadCells::linkFor(column, lead);
  if (!link) {
    LeadCells::dash(cell);
    return;
  }
  const QString icon = column == QLatin1String("linkedin")    ? QString(Icons::linkedin)
                       : column == QLatin1String("instagram") ? QString(Icons::instagram)
                                                              : QString(Icons::globe);
  // A link counts as hovered only when both row and column match, so the other links of the same
  // lead stay plain.
  const bool hovered =
      context.hover && context.hover->key == lead.id && context.hover->column == column;
  LeadCells::linkCell(cell, link->url, link->label, icon, hovered);
}

// Picks the content by column id. An id with no branch leaves the cell empty, so a new catalogue
// column needs a branch here too.
void leadsTableCell(const QString &id, CellBuilder &cell, const Lead &lead,
                    const LeadsTableContext &context) {
  using namespace LeadCells;
  if (id == QLatin1String("select")) {
    // Read from the results at each build, which is why a selection change needs only
    // repaintCells() and no new columns.
    const bool on = context.results && context.results->isSelected(lead.id);
    // The key is "select\n1" or "select\n0", so it changes exactly when the mark does.
    cell.add(CellCustom{QStringLiteral("select\n") + QString::number(on),
                        QSizeF(SelectMark::frame, SelectMark::frame),
                        [on](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                          SelectMark::paint(painter, rect, on ? 1 : 0, scheme);
                        }});
    // The target name given here is the one pieceClicked() compares with to toggle the row.
    cell.tick(QString::fromLatin1(selectTarget), on,
              QStringLiteral("Select ") + lead.displayName());
  } else if (id == QLatin1String("name")) {
    const QString name = lead.displayName();
    cell.add(CellCustom{QStringLiteral("avatar\n") + name,
                        QSizeF(leadsTableAvatar, leadsTableAvatar),
                        [name](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                          Avatar::paint(painter, rect, name, scheme);
                        }});
    cell.rowName(name, 14);
  } else if (id == QLatin1String("title")) {
    cappedText(cell, lead.title);
  } else if (id == QLatin1String("niche")) {
    cappedText(cell, lead.niche);
  } else if (id == QLatin1String("icp")) {
    cappedText(cell, lead.icpTier);
  } else if (id == QLatin1String("keywords")) {
    cappedText(cell, lead.keywords);
  } else if (id == QLatin1String("technologies")) {
    cappedText(cell, lead.technologies);
  } else if (id == QLatin1String("location")) {
    cappedText(cell, lead.location());
  } else if (id == QLatin1String("industry")) {
    cappedText(cell,
               lead.industry ? std::optional(LeadWords::titleCase(*lead.industry)) : std::nullopt);
  } else if (id == QLatin1String("revenue")) {
    cappedText(cell, LeadWords::revenueShort(lead.annualRevenue));
  } else if (id == QLatin1String("verified")) {
    if (lead.dateVerified) {
      cappedText(cell, dayText(*lead.dateVerified));
    } else {
      dash(cell);
    }
  } else if (id == QLatin1String("added")) {
    cappedText(cell, dayText(lead.createdAt));
  } else if (id == QLatin1String("esp")) {
    cell.add(providerPill(LeadWords::label(LeadWords::esp(), lead.esp)));
  } else if (id == QLatin1String("size")) {
    if (lead.employees) {
      cell.num(*lead.employees, Palette::textSecondary);
    } else {
      dash(cell);
    }
  } else if (id == QLatin1String("followers")) {
    if (lead.followers) {
      cell.num(Format::value(*lead.followers), Palette::textSecondary);
    } else {
      dash(cell);
    }
  } else if (id == QLatin1String("email")) {
    leadsTableEmail(cell, lead, context);
  } else if (id == QLatin1String("phone")) {
    leadsTablePhone(cell, lead, context);
  } else if (id == QLatin1String("company")) {
    leadsTableCompany(cell, lead, context);
  } else if (id == QLatin1String("linkedin") || id == QLatin1String("instagram") ||
             id == QLatin1String("website")) {
    leadsTableLink(cell, id, lead, context);
  } else if (id == QLatin1String("source")) {
    cell.add(sourceChip(lead.source));
  }
}

} // namespace

// Gives the column order for a database; any name other than "linkedin" and "instagram" gets the
// full catalogue. Each id listed must be in the catalogue, because columns() uses the lookup's
// result without a null check.
QStringList LeadsTable::columnIds(const QString &database) {
  if (database == QLatin1String("linkedin")) {
    return {"select",   "name",         "title",    "company",  "email", "esp",     "phone",
            "linkedin", "website",      "location", "industry", "size",  "revenue", "icp",
            "keywords", "technologies", "verified", "added",    "source"};
  }
  if (database == QLatin1String("instagram")) {
    return {"select",  "name",     "instagram", "industry", "followers", "email", "esp",   "phone",
            "website", "location", "niche",     "keywords", "verified",  "added", "source"};
  }
  QStringList all;
  for (const LeadsTableColumn &column : leadsTableCatalogue) {
    all.append(QString::fromLatin1(column.id));
  }
  return all;
}

// The Instagram database shows the industry column as "Category" under the same id, so the header
// depends on both arguments. An unknown column gives an empty string.
QString LeadsTable::header(const QString &column, const QString &database) {
  if (column == QLatin1String("industry") && database == QLatin1String("instagram")) {
    return QStringLiteral("Category");
  }
  const LeadsTableColumn *known = leadsTableColumn(column);
  return known != nullptr ? QString::fromLatin1(known->header) : QString();
}

// True only for the store's own search results, compared by address, so the results of a single
// list are not locked by this. A search with `only` set is exempt too, and while the unlock usage
// isn't known nothing counts as locked.
bool LeadsTable::searchWideLock(const LeadsStore *store, const LeadResults *results) {
  return store != nullptr && results != nullptr && &store->results() == results &&
         !results->search().only && store->unlockUsage() && store->unlockUsage()->locked;
}

// No store or no session counts as no right to edit, so the actions stay off until a session is
// there.
bool LeadsTable::canEdit(const LeadsStore *store) {
  const WorkspaceSession *session = store != nullptr ? store->session() : nullptr;
  return session != nullptr && session->workspace().role.atLeast(Role::member);
}

// Builds every column of the database, shown or not. All the cells share one context, kept alive
// by the shared pointer each cell builder copies.
QList<VtoColumn<Lead>> LeadsTable::columns(const QString &database, LeadsStore *store,
                                           LeadResults *results,
                                           std::shared_ptr<const LinkHover> hover) {
  auto context = std::make_shared<LeadsTableContext>();
  context->store = store;
  context->results = results;
  context->hover = std::move(hover);
  context->wideLock = searchWideLock(store, results);
  context->member = canEdit(store);
  QList<VtoColumn<Lead>> list;
  for (const QString &id : columnIds(database)) {
    const LeadsTableColumn *column = leadsTableColumn(id);
    auto cell = [id, context](CellBuilder &builder, const Lead &lead) {
      leadsTableCell(id, builder, lead, *context);
    };
    if (id == QLatin1String("select")) {
      // The select column's header is a widget, not a text, so it is made through a factory the
      // table calls with the parent.
      list << VtoColumn<Lead>::withHeader(
          id, ColumnWidth::fixed(column->width), column->align, column->skeleton,
          [store, results](QWidget *parent) -> QWidget * {
            AppModel *app =
                store != nullptr && store->session() != nullptr ? store->session()->app() : nullptr;
            return new SelectHeader(results, app, parent);
          },
          cell);
    } else {
      list << VtoColumn<Lead>(id, header(id, database), ColumnWidth::fixed(column->width),
                              column->align, column->skeleton, cell);
    }
  }
  return list;
}

QList<VtoColumn<Lead>> LeadsTable::visibleColumns(const QString &database, LeadsStore *store,
                                                  LeadResults *results,
                                                  std::shared_ptr<const LinkHover> hover) {
  // Without a store the default choice for the database applies.
  const QSet<QString> shown =
      store != nullptr ? store->shownColumns(database) : LeadsStore::defaultColumns(database);
  QList<VtoColumn<Lead>> kept;
  for (VtoColumn<Lead> &column : columns(database, store, results, std::move(hover))) {
    // Selection and name stay whatever the choice says. The choice is an unordered set, so the
    // order comes from columns(), not from it.
    if (column.id == QLatin1String("select") || column.id == QLatin1String("name") ||
        shown.contains(column.id)) {
      kept.append(std::move(column));
    }
  }
  return kept;
}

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
  // The table and the retry button must exist before render() at the end, which uses both.
  // Connecting before that first render means later changes are followed from the start.
  setupTable(empty);
  setupRetry();
  connectStore();
  render();
}

// The store can outlive this widget, so a detail prefetch begun by hovering is called off here.
LeadsTable::~LeadsTable() {
  if (store_) {
    store_->cancelPrefetch();
  }
}

void LeadsTable::setupTable(QWidget *empty) {
  // Starts without columns; renderColumns() supplies them once it knows the database.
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
  // Resting on a row asks the store for its detail ahead of a click, and leaving the rows calls
  // that off.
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
  // The hovered piece is read back from the table in followLinkHover(), so the callback needs no
  // arguments.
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
  // Starts hidden, as renderPaging() uses the hidden state to tell whether a fade is due.
  retry_->hide();
  connect(retry_, &VtoButton::clicked, this, [this] {
    if (results_) {
      results_->retryMore();
    }
  });
}

void LeadsTable::connectStore() {
  // These changes can alter columns, rows or paging, so they go through the full render. Selection
  // changes alter only how cells look and take the cheaper repaintCells().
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
  // Called on each show and on each ask for hosts, so the list already watched is skipped;
  // otherwise every call would add one more connection to the same scroll bar.
  if (tiles == nullptr || tiles == watched_) {
    return;
  }
  watched_ = tiles;
  // Each scroll step starts the wait over, so rows that only pass by don't each trigger an ask.
  connect(tiles->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { logos_->restart(); });
}

// Cheap enough to run on each signal: the columns and rows are compared with what was last handed
// over before the table is given new ones.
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
  // One extra entry holds the lock, the edit right and the database: "01linkedin" means not
  // locked, may edit, LinkedIn. The database belongs there because the header of a column can
  // differ between databases.
  ids.append(QString::number(searchWideLock(store_, results_)) + QString::number(canEdit(store_)) +
             database);
  if (ids != shownColumns_) {
    shownColumns_ = ids;
    table_->setColumns(std::move(columns));
  }

  const bool edit = canEdit(store_);
  // actionsSet_ forces the first pass through, when there is no earlier choice that actionsShown_
  // could stand for.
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
        // The id is copied into the handler because `lead` is only a reference for the length of
        // the call, and `self` is checked because the button might be clicked after the table
        // began to go.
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

// Chooses between three updates: no rows yet, rows added at the end, or a full replacement. A page
// equal to what the table holds changes nothing.
void LeadsTable::renderRows() {
  if (!results_) {
    return;
  }
  const Resource<LeadSearchPage> &page = results_->page();
  const LeadSearchPage *held = page.value();
  table_->setLoading(page.isLoading());
  table_->setLoadingMore(results_->loadingMore());
  if (held == nullptr) {
    // No real page has -1 rows, so the next page that arrives is always set in full, even an empty
    // one. The nullopt below keeps "no answer yet" apart from an answer without rows.
    shownRows_ = -1;
    table_->setRows(std::nullopt);
    return;
  }
  const QList<Lead> &items = held->items;
  // A further page keeps the rows shown and adds its own after them.
  const bool appended = shownRows_ > 0 && items.size() > shownRows_ &&
                        items.first().id == shownFirst_ && items[shownRows_ - 1].id == shownLast_;
  // With 50 rows shown and 100 now held, the first id and the id at index 49 must match the
  // remembered ones; then only the rows from index 50 on are added.
  if (appended) {
    table_->appendRows(items.mid(shownRows_));
  } else if (shownRows_ != items.size() ||
             (!items.isEmpty() &&
              (items.first().id != shownFirst_ || items.last().id != shownLast_)) ||
             !table_->rows() || *table_->rows() != items) {
    // The cheap checks on count and end ids come first; the comparison of whole lists catches a
    // row changed or swapped in the middle.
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
  // Loading on scroll needs a cursor for the next page. After a failure it is switched off, so
  // scrolling doesn't keep asking and the retry button takes over.
  if (held != nullptr && held->nextCursor && !results_->moreFailed()) {
    QPointer<LeadResults> results = results_;
    table_->setOnLoadMore([results](bool hold) {
      // The coroutine takes its values as parameters because they are copied into its frame.
      // Captures would live in the temporary lambda, which is gone while the load still waits.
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
  // isHidden() tells whether the button itself was hidden, not whether it is on screen, so a table
  // that is hidden doesn't start the fade again on each render.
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

// Centered near the bottom edge: a 200 by 32 button in an 800 by 600 table lands at x 300, y 556.
// It uses the size hint, so it is right before the button has been placed.
QRect LeadsTable::retryRect() const {
  const QSize size = retry_->sizeHint();
  return QRect((width() - size.width()) / 2, height() - leadsTableRetryPad - size.height(),
               size.width(), size.height());
}

// The button isn't in the layout and shares its parent with the table, so it must be raised to lie
// above the rows.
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
  // The tile list may have been made since the last look. The wait is started again because
  // hideEvent() stopped it.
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

// Acts by the target name the cell builders gave the piece; a hit with any other name does
// nothing.
void LeadsTable::pieceClicked(const Lead &lead, const PieceHit &hit,
                              Qt::KeyboardModifiers modifiers) {
  if (hit.id == QLatin1String(LeadCells::selectTarget)) {
    if (results_) {
      // Shift is passed on as the second argument; what it selects is up to the results.
      results_->toggle(lead.id, modifiers.testFlag(Qt::ShiftModifier));
    }
  } else if (hit.id == QLatin1String(LeadCells::unlockTarget)) {
    // The role is read at the click, not taken from the drawn chip, which may be older than the
    // last role change.
    if (canEdit(store_)) {
      emit addToListAsked(lead.id);
    }
  } else if (hit.id == QLatin1String(LeadCells::linkTarget)) {
    // Only http and https addresses with a host open; a "file:" or "smb:" website opens nothing.
    if (const std::optional<LeadCells::Link> link = LeadCells::linkFor(hit.column, lead)) {
      // Strict parsing gives an invalid URL for a malformed address instead of mending it, so such
      // a link doesn't open.
      const QUrl url(link->url, QUrl::StrictMode);
      if (url.isValid()) {
        openExternalLink(url);
      }
    }
  }
}

// Collects the hosts whose logos are worth asking for now. A set is used because several visible
// leads may share one website. It is empty until the table has rows and a tile list.
QSet<QString> LeadsTable::hostsOnScreen() const {
  QSet<QString> hosts;
  TileList *tiles = table_->tileList();
  if (!store_ || !table_->rows() || tiles == nullptr) {
    return hosts;
  }
  const auto [from, to] = tiles->visibleRows();
  // `to` is one past the last visible row and may exceed the rows held: 30 to 42 with 40 rows
  // visits 30 through 39.
  for (int i = std::max(0, from); i < to && i < table_->rowCount(); ++i) {
    const Lead &lead = table_->rowAt(i);
    if (!lead.company || lead.company->isEmpty()) {
      continue; // no tile: the company cell shows the host alone
    }
    if (const std::optional<QString> host = LeadWords::host(lead.website)) {
      // Hosts with a cached logo and hosts recorded as having none are both left out, so neither
      // is asked for again.
      if (store_->cachedLogo(*host).isNull() && !store_->logoMissing(*host)) {
        hosts.insert(*host);
      }
    }
  }
  return hosts;
}

// Keeps linkHover_ in step with the piece under the pointer. A non-empty column stands for "a link
// is hovered", so both fields are cleared together when the pointer leaves.
void LeadsTable::followLinkHover() {
  const std::optional<PieceHit> &hit = table_->hoveredPiece();
  const bool onLink = hit && hit->id == QLatin1String(LeadCells::linkTarget);
  const bool was = linkHover_->column.size() > 0;
  // Nothing is rebuilt while the pointer stays on the same link or off links altogether. Moving
  // from a lead's website to its LinkedIn link changes the column, so that does go on.
  if (onLink == was &&
      (!onLink || (linkHover_->key == hit->key && linkHover_->column == hit->column))) {
    return;
  }
  // The cells read the hovered link when they are built: those on screen are built again.
  linkHover_->key = onLink ? hit->key : QString();
  linkHover_->column = onLink ? hit->column : QString();
  repaintCells();
}

// Sets the same selection rule as setupTable(); a change to one must be made in the other, or the
// rule would switch at the first repaint.
void LeadsTable::repaintCells() {
  // Setting the rule again makes the table build the cells of the rows in view once more;
  // rows whose cells are unchanged keep their pictures.
  table_->setIsSelected(
      [results = results_](const Lead &lead) { return results && results->isSelected(lead.id); });
}

} // namespace vto
