/*
 * Shows the workspace's lead lists in a table and switches between the live and the archived ones.
 * The store owns both sets and the flag that says which is shown; its signals lead into
 * showView(), showGate() and showRows(), which bring columns, row actions and rows in line with
 * it. Those three end in showEmpty(), which picks what stands in for missing rows. Clicks run the
 * other way, into store tasks or the router, and the table changes when the store signals back.
 * Store tasks guard the store with a QPointer and do not depend on the tab, so they can finish
 * after it has gone.
 */
#include "leads/lists/LeadListsTab.h"

#include "leads/LeadsStore.h"
#include "leads/lists/NewListModal.h"
#include "leads/lists/RenameListModal.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoControl.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/workspace/Role.h"
#include "overlays/menus/VtoMenuButton.h"
#include "tables/table/RowActionsButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr int leadListsTabMenuWidth = 180;
constexpr double leadListsTabSwitchHeight = 28;
constexpr double leadListsTabSwitchIcon = 14;
constexpr double leadListsTabSwitchGap = Tokens::Space::s1_5;
constexpr double leadListsTabNameGap = 2;
constexpr double leadListsTabNamePadding = 5;
constexpr double leadListsTabNameOpacity = 0.72;
// 30 days are 2,592,000 seconds. The LL suffix makes the whole product 64-bit.
constexpr qint64 leadListsTabKeptSeconds = 30LL * 24 * 60 * 60;

// Which view stands in for missing rows. showEmpty() keeps the value as an int in emptyKind_,
// where -1 matches none of them and so forces a rebuild.
enum class LeadListsTabEmpty { error, archived, none };

// Used both to measure and to paint the switch; with two different fonts the text would not fit
// its size hint.
QFont leadListsTabSwitchFont() {
  QFont font = VtoType::small();
  font.setWeight(QFont::Medium);
  return font;
}

QFont leadListsTabNameFont() {
  return VtoType::inter(14, QFont::Medium);
}

// The view switch under the table: an icon and a text in the muted colour, clickable over
// its whole rectangle.
class LeadListsTabSwitch final : public VtoControl {
public:
  LeadListsTabSwitch() { setFixedHeight(int(leadListsTabSwitchHeight)); }

  // Hides QWidget::show() for callers holding this type, which is why showRows() casts before
  // calling it. It runs on every store signal, so an unchanged icon and text return early and cost
  // no layout or repaint.
  void show(const QString &icon, const QString &text) {
    if (icon == icon_ && text == text_) {
      return;
    }
    icon_ = icon;
    text_ = text;
    setText(text);
    setAccessibleName(text);
    // The size hint depends on the text, so the layout has to ask for it again.
    updateGeometry();
    update();
  }

  QSize sizeHint() const override {
    // Icon, gap and text in a row, rounded up: a width of 81.3 becomes 82, as cutting it to 81
    // would clip the last letter.
    const double width = leadListsTabSwitchIcon + leadListsTabSwitchGap +
                         QFontMetricsF(leadListsTabSwitchFont()).horizontalAdvance(text_);
    return QSize(int(std::ceil(width)), int(leadListsTabSwitchHeight));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(contentOpacity());
    const QColor color = resolved(isHovered() ? Palette::textSecondary : Palette::textMuted, this);
    // Centres the icon: with the fixed height of 28 and an icon of 14 it starts 7 below the top.
    const QRectF icon(0, (height() - leadListsTabSwitchIcon) / 2, leadListsTabSwitchIcon,
                      leadListsTabSwitchIcon);
    ControlPaint::icon(painter, icon, icon_, color, 2);
    painter.setFont(leadListsTabSwitchFont());
    painter.setPen(color);
    painter.drawText(QRectF(icon.right() + leadListsTabSwitchGap, 0,
                            width() - icon.right() - leadListsTabSwitchGap, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
  }

private:
  QString icon_;
  QString text_;
};

// The name, with the description under it when there is one.
CellCustom leadListsTabNameCell(const QString &name, const QString &description) {
  // Measures with the fonts that the painting lambda sets, so both lines fit. The height is 5 +
  // name line + 2 + description line + 5, that is 12 plus the two line heights.
  const QFontMetricsF nameMetrics(leadListsTabNameFont());
  const QFontMetricsF smallMetrics(VtoType::small());
  const double height = leadListsTabNamePadding * 2 + nameMetrics.height() + leadListsTabNameGap +
                        smallMetrics.height();
  // The wider of the two lines decides the width.
  const double width = std::ceil(
      std::max(nameMetrics.horizontalAdvance(name), smallMetrics.horizontalAdvance(description)));
  return CellCustom{
      QStringLiteral("list\n") + name + QLatin1Char('\n') + description, QSizeF(width, height),
      [name, description](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool lit) {
        // This runs later, when the cell is painted, so name and description are captured as
        // copies.
        const QFontMetricsF metrics(leadListsTabNameFont());
        const double top = rect.top() + leadListsTabNamePadding;
        painter.setFont(leadListsTabNameFont());
        painter.setPen(
            (lit ? Palette::textPrimary : Palette::textPrimary.withOpacity(leadListsTabNameOpacity))
                .resolved(scheme));
        // Drawing at a point places the baseline there, hence the ascent added to the top. The
        // text is elided to the rectangle given, which can be narrower than the measured width.
        painter.drawText(QPointF(rect.left(), top + metrics.ascent()),
                         metrics.elidedText(name, Qt::ElideRight, rect.width()));
        const QFontMetricsF small(VtoType::small());
        painter.setFont(VtoType::small());
        painter.setPen(Palette::textMuted.resolved(scheme));
        painter.drawText(
            QPointF(rect.left(), top + metrics.height() + leadListsTabNameGap + small.ascent()),
            small.elidedText(description, Qt::ElideRight, rect.width()));
      }};
}

// An internet date-time: a "T" between day and time, seconds, an optional fraction and a zone.
std::optional<QDateTime> leadListsTabReadInstant(const QString &text) {
  // Compiled once and kept. The anchored form demands that the whole text match, so a bare day or
  // trailing characters are refused, and [0-9] admits ASCII digits only.
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(
          QStringLiteral(R"(([0-9]{4})-([0-9]{2})-([0-9]{2})[Tt]([0-9]{2}):([0-9]{2}):([0-9]{2}))"
                         R"((?:\.([0-9]+))?([Zz]|[+-][0-9]{2}:[0-9]{2}))")),
      QRegularExpression::UseUnicodePropertiesOption);
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) {
    return std::nullopt;
  }
  const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
  // The fraction becomes milliseconds by keeping three digits and filling up with zeros: ".5"
  // gives 500, ".123456" gives 123, and a missing fraction gives 0.
  const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                   match.captured(7).left(3).leftJustified(3, '0').toInt());
  // The pattern checks digits, not the calendar: 30 February or a second of 60 matches it and is
  // turned away here.
  if (!date.isValid() || !time.isValid()) {
    return std::nullopt;
  }
  int offset = 0;
  const QString zone = match.captured(8);
  if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
    const int hours = zone.mid(1, 2).toInt();
    const int minutes = zone.mid(4, 2).toInt();
    if (hours > 23 || minutes > 59) {
      return std::nullopt;
    }
    // The offset in seconds east of UTC: "-05:30" gives (5 * 60 + 30) * 60 = 19,800, negated to
    // -19,800.
    offset = (hours * 60 + minutes) * 60 * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
  }
  // The offset is subtracted to reach UTC: 10:00 at -05:30 becomes 15:30.
  return QDateTime(date, time, Qt::UTC).addSecs(-offset);
}

VtoMenuItem leadListsTabItem(const QString &id, const QString &label, QLatin1StringView icon,
                             std::function<void()> action, bool danger = false) {
  return VtoMenuItem(id, label, QString(icon), danger, false, std::nullopt, false, false,
                     std::nullopt, std::move(action));
}

} // namespace

LeadListsTab::LeadListsTab(LeadsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s3));

  table_ = new VtoTable<LeadList>(columns(false));
  table_->setAccessibleName(QStringLiteral("Lists"));
  table_->setFill(true);
  table_->setRowName([](const LeadList &list) { return list.name; });
  // Narrower than its columns, the table scrolls sideways inside the page rather than
  // widening the page past the window.
  table_->setMinimumWidth(1);
  column->addWidget(table_, 1);

  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  auto *viewSwitch = new LeadListsTabSwitch;
  // Held as a VtoControl; showRows() casts it back, which is valid only as long as a
  // LeadListsTabSwitch is assigned here.
  switch_ = viewSwitch;
  row->addWidget(switch_);
  row->addStretch();
  column->addLayout(row);
  connect(switch_, &VtoControl::clicked, this, &LeadListsTab::toggleArchived);

  // Signals are connected before the first showView(), and both need the table and the switch to
  // exist.
  connectStore();
  showView();
}

LeadListsTab::~LeadListsTab() = default;

// The day a list is removed: the archiving moment plus 30 days, so one archived on the 1st of a
// 31-day month shows the 31st. A missing or unreadable moment gives "-".
QString LeadListsTab::goesForGood(const std::optional<QString> &archivedAt) {
  if (!archivedAt) {
    return QStringLiteral("-");
  }
  const std::optional<QDateTime> archived = leadListsTabReadInstant(*archivedAt);
  if (!archived) {
    return QStringLiteral("-");
  }
  return Format::day(archived->addSecs(leadListsTabKeptSeconds).toString(Qt::ISODateWithMs));
}

QString LeadListsTab::updatedDay(const LeadList &list) {
  return Format::day(list.updatedAt ? list.updatedAt : list.createdAt);
}

// The first three columns are the same in both views; the last tells when an archived list goes,
// or when a live one was updated.
QList<VtoColumn<LeadList>> LeadListsTab::columns(bool archived) {
  using Column = VtoColumn<LeadList>;
  QList<Column> out{
      Column("name", "List", ColumnWidth::flex(260), ColumnAlign::start, 0.6,
             [](CellBuilder &cell, const LeadList &list) {
               // A missing and an empty description are treated alike: the name then stands alone
               // as an ordinary row name, without room for a second line.
               if (list.description && !list.description->isEmpty()) {
                 cell.add(leadListsTabNameCell(list.name, *list.description));
               } else {
                 cell.rowName(list.name, 14);
               }
             }),
      Column("count", "Leads", ColumnWidth::fixed(110), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const LeadList &list) {
               cell.num(list.leadCount, Palette::textPrimary);
             }),
      Column("by", "Created by", ColumnWidth::flex(160), ColumnAlign::start, 0.5,
             [](CellBuilder &cell, const LeadList &list) {
               cell.text(list.createdBy.value_or(QStringLiteral("-")), Palette::textMuted);
             }),
  };
  if (archived) {
    out << Column("gone", "Goes for good", ColumnWidth::fixed(150), ColumnAlign::start, 0.5,
                  [](CellBuilder &cell, const LeadList &list) {
                    cell.text(goesForGood(list.archivedAt), Palette::textMuted);
                  });
  } else {
    // The creation day stands in only for a list never changed, not for an unreadable change.
    out << Column("updated", "Updated", ColumnWidth::fixed(150), ColumnAlign::start, 0.5,
                  [](CellBuilder &cell, const LeadList &list) {
                    cell.num(updatedDay(list), Palette::textMuted);
                  });
  }
  return out;
}

// The archived page is taken as it is. From the live page, items that carry an archiving moment
// are left out: of three items with one archived, two rows remain.
QList<LeadList> LeadListsTab::rowsOf(const LeadListPage &page, bool archived) {
  if (archived) {
    return page.items;
  }
  QList<LeadList> live;
  live.reserve(page.items.size());
  for (const LeadList &item : page.items) {
    if (!item.archivedAt) {
      live.append(item);
    }
  }
  return live;
}

// No value means that nothing is loaded yet, while an empty list means that it is loaded and holds
// nothing. The table is given this difference unchanged.
std::optional<QList<LeadList>> LeadListsTab::rows() const {
  if (store_.isNull()) {
    return std::nullopt;
  }
  const bool archived = store_->showArchived();
  const LeadListPage *held = (archived ? store_->archivedLists() : store_->lists()).value();
  if (held == nullptr) {
    return std::nullopt;
  }
  return rowsOf(*held, archived);
}

// Without a session there is no role to read, so the answer is no; otherwise the role must be
// member or higher.
bool LeadListsTab::canEdit() const {
  if (store_.isNull() || store_->session() == nullptr) {
    return false;
  }
  return store_->session()->workspace().role.atLeast(Role::member);
}

// The count appears only once the archived lists are held and not empty: "Archived (3)", else
// plain "Archived". This is why the live view needs the archived lists too.
QString LeadListsTab::switchText() const {
  if (store_ && store_->showArchived()) {
    return QStringLiteral("Back to lists");
  }
  QString text = QStringLiteral("Archived");
  if (store_) {
    if (const LeadListPage *archived = store_->archivedLists().value();
        archived != nullptr && !archived->items.isEmpty()) {
      text += QStringLiteral(" (") + Format::num(archived->items.size()) + QLatin1Char(')');
    }
  }
  return text;
}

// The row's own archiving moment chooses the menu, not the view shown: an archived list can be
// restored or deleted for good, a live one opened, renamed or deleted.
QList<VtoMenuItem> LeadListsTab::rowMenu(const LeadList &list) {
  QPointer<LeadsStore> store = store_;
  // Each action is the store's own work on a copy of the row: the menu does not wait for it,
  // and it ends even when the tab goes first.
  const auto act = [store](std::function<QCoro::Task<>(LeadsStore *, CancelToken)> work) {
    return [store, work] {
      // The store is checked at the click and again when the task begins, as it may go between
      // building the menu and either moment.
      if (store) {
        store->run([store, work](CancelToken cancel) -> QCoro::Task<> {
          if (store) {
            auto working = work(store, cancel);
            co_await working;
          }
        });
      }
    };
  };
  if (list.archivedAt) {
    return {
        leadListsTabItem(QStringLiteral("restore"), QStringLiteral("Restore"),
                         Icons::archiveRestore, act([list](LeadsStore *s, CancelToken c) {
                           return s->restoreList(list, std::move(c));
                         })),
        leadListsTabItem(QStringLiteral("forgood"), QStringLiteral("Delete for good"), Icons::trash,
                         act([list](LeadsStore *s, CancelToken c) {
                           return s->deleteListForGood(list, std::move(c));
                         }),
                         true),
    };
  }
  // Opening needs the tab itself, so that action holds a guarded pointer and does nothing once the
  // tab has gone.
  QPointer<LeadListsTab> self(this);
  QPointer<AppModel> model = model_;
  return {
      leadListsTabItem(QStringLiteral("open"), QStringLiteral("Open"), Icons::folderOpen,
                       [self, list] {
                         if (self) {
                           self->open(list);
                         }
                       }),
      leadListsTabItem(QStringLiteral("rename"), QStringLiteral("Rename"), Icons::pencil,
                       [store, model, list] { RenameListModal::open(list, store, model); }),
      VtoMenuItem::separator(),
      leadListsTabItem(
          QStringLiteral("delete"), QStringLiteral("Delete"), Icons::trash,
          act([list](LeadsStore *s, CancelToken c) { return s->deleteList(list, std::move(c)); }),
          true),
  };
}

// The direction is set before the router opens the list, so it is in place when the page changes.
// Leaving the list sets -1 instead.
void LeadListsTab::open(const LeadList &list) {
  if (model_.isNull()) {
    return;
  }
  Router *router = model_->router();
  if (router->direction() != 1) {
    router->setDirection(1);
  }
  router->openLeadList(list.id);
}

// The flag is switched first, so the view changes at once through showArchivedChanged, and the
// request follows. Turning the archive on loads it each time, even when it is already held;
// turning it off loads nothing.
void LeadListsTab::toggleArchived() {
  if (store_.isNull()) {
    return;
  }
  store_->setShowArchived(!store_->showArchived());
  if (!store_->showArchived() || store_->session() == nullptr) {
    return;
  }
  QPointer<LeadsStore> store = store_;
  store->run([store](CancelToken cancel) -> QCoro::Task<> {
    if (store) {
      auto loading = store->loadListsInto(true, cancel);
      co_await loading;
    }
  });
}

// Runs when the error view asks for a retry. Which set to fetch is fixed at the call, so switching
// the view during the request does not redirect it.
void LeadListsTab::reload() {
  if (store_.isNull() || store_->session() == nullptr) {
    return;
  }
  QPointer<LeadsStore> store = store_;
  const bool archived = store->showArchived();
  store->run([store, archived](CancelToken cancel) -> QCoro::Task<> {
    if (store) {
      auto loading = store->loadListsInto(archived, cancel);
      co_await loading;
    }
  });
}

// Fetches whichever of the two sets is neither held nor on its way. The archived set is wanted
// even in the live view, for the count on the switch.
void LeadListsTab::loadIfNeeded() {
  if (store_.isNull() || store_->session() == nullptr) {
    return;
  }
  // A resource already loading (the store's own first load) is left to that load.
  const auto missing = [](const Resource<LeadListPage> &held) {
    return held.value() == nullptr && !held.refreshing();
  };
  const bool live = missing(store_->lists());
  const bool archived = missing(store_->archivedLists());
  if (!live && !archived) {
    return;
  }
  QPointer<LeadsStore> store = store_;
  store->run([store, live, archived](CancelToken cancel) -> QCoro::Task<> {
    if (store && live && store->session() != nullptr) {
      auto loading = store->loadListsInto(false, cancel);
      co_await loading;
    }
    // The first await may take a while: the session can have ended, or toggleArchived() can have
    // brought the archived lists, so both are tested again.
    if (store && archived && store->session() != nullptr &&
        store->archivedLists().value() == nullptr) {
      auto loading = store->loadListsInto(true, cancel);
      co_await loading;
    }
  });
}

void LeadListsTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  loadIfNeeded();
}

// Each connection has the tab as its context, so Qt drops it when the tab is destroyed.
void LeadListsTab::connectStore() {
  if (store_.isNull()) {
    return;
  }
  LeadsStore *store = store_;
  const auto rows = [this] { showRows(); };
  connect(&store->lists(), &ResourceBase::stateChanged, this, rows);
  connect(&store->lists(), &ResourceBase::refreshingChanged, this, rows);
  // Followed in the live view as well, since the switch text counts the archived lists.
  connect(&store->archivedLists(), &ResourceBase::stateChanged, this, rows);
  connect(&store->archivedLists(), &ResourceBase::refreshingChanged, this, rows);
  connect(store, &LeadsStore::showArchivedChanged, this, [this] { showView(); });
  connect(store, &LeadsStore::sessionChanged, this, [this] { showGate(); });
  // canEdit() depends on the session's role, so the gate is checked again when the model reports a
  // change.
  if (model_) {
    connect(model_, &AppModel::changed, this, [this] { showGate(); });
  }
}

// Columns, accessible name and row click are replaced only when the view really changes. The gate
// and the rows are brought up to date on every call.
void LeadListsTab::showView() {
  const bool archived = store_ && store_->showArchived();
  if (columnsArchived_ != archived) {
    columnsArchived_ = archived;
    table_->setColumns(columns(archived));
    table_->setAccessibleName(archived ? QStringLiteral("Archived lists")
                                       : QStringLiteral("Lists"));
    if (archived) {
      // An empty handler clears the one set for the live view, so a click on an archived row opens
      // nothing.
      table_->setOnRowClick({});
    } else {
      table_->setOnRowClick([this](const LeadList &list) { open(list); });
    }
  }
  showGate();
  showRows();
}

// Gives rows their action button only to those who may edit. gateShown_ remembers the last answer,
// so repeated signals do not set the actions again.
void LeadListsTab::showGate() {
  const bool edit = canEdit();
  if (gateShown_ != edit) {
    gateShown_ = edit;
    if (edit) {
      table_->setActions([this](const LeadList &list) {
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, int(Tokens::Space::s2), 0);
        row->addStretch();
        // The list is copied into the lambda, because the menu is asked for after this call has
        // returned and its reference may have ended.
        row->addWidget(
            rowActionsButton([this, list] { return rowMenu(list); }, leadListsTabMenuWidth), 0,
            Qt::AlignVCenter);
        return box;
      });
    } else {
      table_->setActions({});
    }
    // The empty state's "New list" follows the role too.
    emptyKind_ = -1;
  }
  showEmpty();
}

// Reads the shown set anew on each signal, whichever of the two resources sent it.
void LeadListsTab::showRows() {
  if (store_.isNull()) {
    return;
  }
  const Resource<LeadListPage> &shown =
      store_->showArchived() ? store_->archivedLists() : store_->lists();
  table_->setLoading(shown.isLoading());
  table_->setRows(rows());
  static_cast<LeadListsTabSwitch *>(switch_)->show(
      QString(store_->showArchived() ? Icons::arrowLeft : Icons::archive), switchText());
  showEmpty();
}

// Picks the view for a table without rows. An error wins over both empty texts, in the live and
// the archived view alike.
void LeadListsTab::showEmpty() {
  if (store_.isNull()) {
    return;
  }
  const bool archived = store_->showArchived();
  const Resource<LeadListPage> &shown = archived ? store_->archivedLists() : store_->lists();
  LeadListsTabEmpty kind = archived ? LeadListsTabEmpty::archived : LeadListsTabEmpty::none;
  if (shown.error()) {
    kind = LeadListsTabEmpty::error;
  }
  // The same kind keeps its view, and an error view is only told whether a retry is running.
  // showGate() sets emptyKind_ to -1 to get past this test.
  if (int(kind) == emptyKind_) {
    if (auto *state = table_->findChild<VtoErrorState *>()) {
      state->setRetrying(shown.refreshing());
    }
    return;
  }
  emptyKind_ = int(kind);
  switch (kind) {
  case LeadListsTabEmpty::error: {
    // The error holds a value here, because this kind is chosen only when it does.
    auto *state = new VtoErrorState(QStringLiteral("Couldn\u2019t load lists"), *shown.error(),
                                    shown.refreshing());
    connect(state, &VtoErrorState::retry, this, &LeadListsTab::reload);
    table_->setEmptyView(state);
    break;
  }
  case LeadListsTabEmpty::archived:
    // The 30 days in this text must agree with leadListsTabKeptSeconds, from which the "Goes for
    // good" column is computed.
    table_->setEmptyView(new VtoEmptyState(
        QString(Icons::archive), QStringLiteral("Nothing archived"),
        QStringLiteral("Deleted lists wait here for 30 days, ready to restore.")));
    break;
  case LeadListsTabEmpty::none: {
    // Stays null for those who may not edit, and the empty view is then built without a button. A
    // change of role reaches this through the reset in showGate().
    VtoButton *create = nullptr;
    if (canEdit()) {
      create = new VtoButton(QStringLiteral("New list"), QString(Icons::listPlus),
                             ButtonVariant::primary, ButtonSize::md);
      connect(create, &VtoButton::clicked, this, [this] { presentNewListModal(model_); });
    }
    table_->setEmptyView(new VtoEmptyState(
        QString(Icons::list), QStringLiteral("No lists yet"),
        QStringLiteral("Search for leads and save the results as a list, or create an empty "
                       "one. Campaigns send to lists."),
        create));
    break;
  }
  }
}

} // namespace vto
