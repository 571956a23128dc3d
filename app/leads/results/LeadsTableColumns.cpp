// The columns of a lead table: the catalogue, the order each database shows, and what each
// column's cell holds for a lead.
#include "leads/results/LeadsTable.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"
#include "leads/results/LeadCells.h"
#include "leads/results/SelectHeader.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "models/leads/Lead.h"
#include "models/leads/LeadWords.h"
#include "models/workspace/Role.h"
#include "overlays/images/Avatar.h"
#include "overlays/images/CompanyLogo.h"
#include "tables/layouts/SelectMark.h"
#include "tables/table/TableCell.h"

#include <QPainter>

#include <array>

namespace vto {

namespace {

constexpr double leadsTableAvatar = 24;
constexpr double leadsTableLogo = 24;
// Frame of the verification dot. The cell reserves this square and the smaller dot is painted in
// its middle.
constexpr double leadsTableDotFrame = 14;

// One entry of the catalogue. The id is the key that columnIds(), header() and leadsTableCell()
// all match on, so a new entry also needs a branch in leadsTableCell(), or its cells get no
// content.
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

// Walks the catalogue in order and returns a pointer into that constant array, so the result stays
// valid for the whole run. An unknown id gives null. header() checks for that, while columns()
// dereferences the result directly, so an id spelled out in columnIds() has to exist in the
// catalogue.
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
  // The cell functions keep this context for as long as the columns live. The two QPointers turn
  // null when their object is destroyed, and the cells test them before use.
  QPointer<LeadsStore> store;
  QPointer<LeadResults> results;
  // This and `member` are worked out once, when columns() runs. A change of the usage lock or of
  // the role shows up after the columns are built again.
  bool wideLock = false;
  bool member = false;
  // Shared with whoever passed it in and read each time a link cell is built. The pointer's
  // position can therefore change without new columns; building the cell again is enough.
  std::shared_ptr<const LeadsTable::LinkHover> hover;
};

// Puts the verification dot first, with its tooltip, and then one of three things: the address,
// the "Unlock" chip or the plain locked mark. The dot is shown for locked leads too.
void leadsTableEmail(CellBuilder &cell, const Lead &lead, const LeadsTableContext &context) {
  // An empty state is read as "unverified", so the colour, the label and the hint below all come
  // from the same key.
  const QString key =
      lead.verification.isEmpty() ? QStringLiteral("unverified") : lead.verification;
  const ThemedColor color = Palette::dot(LeadWords::verificationTone(key));
  // The string holds the state that decides the dot's colour, so leads with the same state give
  // the same string. The colour is resolved when painting, against the scheme handed in then.
  cell.add(
      CellCustom{QStringLiteral("verify\n") + key, QSizeF(leadsTableDotFrame, leadsTableDotFrame),
                 [color](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                   painter.setRenderHint(QPainter::Antialiasing);
                   painter.setPen(Qt::NoPen);
                   painter.setBrush(color.resolved(scheme));
                   // This drawEllipse() overload takes radii, hence half of the dot's size each
                   // way.
                   painter.drawEllipse(rect.center(), Tokens::Size::dot / 2, Tokens::Size::dot / 2);
                 }});
  cell.tooltip(LeadWords::label(LeadWords::verification(), key) + QStringLiteral(": ") +
               LeadWords::verificationHint(key));
  // Either lock is enough. With the search-wide lock on, a lead that isn't locked itself still
  // hides its address.
  const bool locked = context.wideLock || lead.locked == true;
  if (!locked) {
    cell.add(LeadCells::middleCut(QStringLiteral("email"), lead.email));
  } else if (context.member) {
    // Members get the chip they can act on; a viewer below that role gets a mark with nothing to
    // click.
    LeadCells::unlockChip(cell);
  } else {
    LeadCells::lockedMark(cell);
  }
}

// Tells three cases apart: no value is a dash, an empty string is a number held back and gets the
// locked mark, and anything else is shown. A lead without a phone keeps its dash even under the
// search-wide lock, because that test comes first. Unlike the email cell, this one doesn't read
// the lead's own lock.
void leadsTablePhone(CellBuilder &cell, const Lead &lead, const LeadsTableContext &context) {
  if (!lead.phone) {
    LeadCells::dash(cell);
  } else if (lead.phone->isEmpty() || context.wideLock) {
    LeadCells::lockedMark(cell);
  } else {
    cell.text(*lead.phone, Tokens::Typography::small, Palette::textSecondary);
  }
}

// Falls back in steps: the company name with its logo, then the website's host as plain text, then
// a dash. An empty company name counts as missing.
void leadsTableCompany(CellBuilder &cell, const Lead &lead, const LeadsTableContext &context) {
  const std::optional<QString> host = LeadWords::host(lead.website);
  if (lead.company && !lead.company->isEmpty()) {
    // Looks in the store's cache and starts no request here. Without a host or a store the image
    // is null, and CompanyLogo::paint() is still called with the name.
    const QImage logo = host && context.store ? context.store->cachedLogo(*host) : QImage();
    const QString name = *lead.company;
    // The string joins everything the painter draws from. The image's cacheKey() is part of it so
    // that the string changes once a logo lands: a lead "Foo" with no host gives "logo", an empty
    // part, "Foo" and 0, the key of a null image.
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
  // linkFor() decides whether the lead has a link for this column; without one the cell is a dash
  // and nothing can be hovered.
  const std::optional<LeadCells::Link> link = LeadCells::linkFor(column, lead);
  if (!link) {
    LeadCells::dash(cell);
    return;
  }
  // The caller passes just "linkedin", "instagram" or "website", so the globe ends up on the
  // website column.
  const QString icon = column == QLatin1String("linkedin")    ? QString(Icons::linkedin)
                       : column == QLatin1String("instagram") ? QString(Icons::instagram)
                                                              : QString(Icons::globe);
  // Both the row and the column must match, since one lead can show several link cells. With no
  // piece under the pointer both strings are empty, and the column never equals that.
  const bool hovered =
      context.hover && context.hover->key == lead.id && context.hover->column == column;
  LeadCells::linkCell(cell, link->url, link->label, icon, hovered);
}

// Fills one cell by comparing the column id branch by branch. The contact, company and link
// columns go to their own functions above, which need the context. An id with no branch leaves the
// cell empty.
void leadsTableCell(const QString &id, CellBuilder &cell, const Lead &lead,
                    const LeadsTableContext &context) {
  using namespace LeadCells;
  if (id == QLatin1String("select")) {
    // Once the result set is gone the row counts as not selected.
    const bool on = context.results && context.results->isSelected(lead.id);
    cell.add(CellCustom{QStringLiteral("select\n") + QString::number(on),
                        QSizeF(SelectMark::frame, SelectMark::frame),
                        [on](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                          SelectMark::paint(painter, rect, on ? 1 : 0, scheme);
                        }});
    // The mark above is just a picture. The tick adds the click target, its state and the words
    // "Select" plus the lead's name.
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
    // The title-casing needs a value, so a missing industry is passed on as missing.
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
    // Tests for presence, not for size: a stored 0 is shown as a number, and a missing count is a
    // dash. The followers branch works the same way.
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

// The order of the ids is the order on screen. LinkedIn drops "instagram", "niche" and "followers"
// from the catalogue's 22, leaving 19; Instagram keeps 15 and moves its handle and followers
// forward. Any other key, "all" among them, falls through to the whole catalogue.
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

// Takes the catalogue's header, except that "industry" reads "Category" under Instagram. An
// unknown column gives an empty header, as does "select".
QString LeadsTable::header(const QString &column, const QString &database) {
  if (column == QLatin1String("industry") && database == QLatin1String("instagram")) {
    return QStringLiteral("Category");
  }
  const LeadsTableColumn *known = leadsTableColumn(column);
  return known != nullptr ? QString::fromLatin1(known->header) : QString();
}

// Compares addresses to tell the Search tab's own set from a list's. Each test guards the ones
// after it: the null checks come before any call, and the usage is tested before it is
// dereferenced. While no usage is known the answer is false.
bool LeadsTable::searchWideLock(const LeadsStore *store, const LeadResults *results) {
  return store != nullptr && results != nullptr && &store->results() == results &&
         !results->search().only && store->unlockUsage() && store->unlockUsage()->locked;
}

// Without a store or a session nobody counts as a member, so the email cells fall back to the
// plain locked mark.
bool LeadsTable::canEdit(const LeadsStore *store) {
  const WorkspaceSession *session = store != nullptr ? store->session() : nullptr;
  return session != nullptr && session->workspace().role.atLeast(Role::member);
}

// Builds every column of the database around one shared context, so all cells of one build agree
// on the locks and the role.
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
    // Holds the id and the context by value: the loop's id ends with its round, and the cells are
    // built after this function has returned.
    auto cell = [id, context](CellBuilder &builder, const Lead &lead) {
      leadsTableCell(id, builder, lead, *context);
    };
    // The select column has a widget for a header instead of a text. Without a session it gets a
    // null model; ticking still works then, but the custom number dialog doesn't open.
    if (id == QLatin1String("select")) {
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
  // Without a store the database's default columns are used.
  const QSet<QString> shown =
      store != nullptr ? store->shownColumns(database) : LeadsStore::defaultColumns(database);
  QList<VtoColumn<Lead>> kept;
  // The set of shown columns has no order, so the order comes from columns(), and the set just
  // filters it. A shown id that this database doesn't have is ignored. The list is a temporary
  // owned by this loop, so its columns can be moved out.
  for (VtoColumn<Lead> &column : columns(database, store, results, std::move(hover))) {
    // These two are kept whatever the store's choice says.
    if (column.id == QLatin1String("select") || column.id == QLatin1String("name") ||
        shown.contains(column.id)) {
      kept.append(std::move(column));
    }
  }
  return kept;
}
} // namespace vto
