/*
 * Lays out the search tab and keeps it in step with the store. The constructor builds the filter
 * panel, top bar, chip row and table, connects the store's and the result set's signals to the
 * render methods, and then runs those once for the first picture. Each render method reads the
 * store afresh, so they can run repeatedly and in answer to several signals. User actions go the
 * other way, to the store, the filter panel or the router. Without a store the widgets are still
 * laid out, but there is no table, and the render methods return at once.
 */
#include "leads/results/LeadsSearchBody.h"

#include "core/AppModel.h"
#include "core/Page.h"
#include "core/Router.h"
#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"
#include "leads/card/LeadCard.h"
#include "leads/filters/LeadsFilterPanel.h"
#include "leads/pickers/ListPicker.h"
#include "leads/results/ChipRow.h"
#include "leads/results/ColumnMotion.h"
#include "leads/results/ColumnsMenu.h"
#include "leads/results/LeadsTable.h"
#include "leads/results/SelectionBar.h"
#include "leads/results/SelectionKeys.h"
#include "leads/results/WrappingBar.h"

#include "api/Format.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSegmented.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "models/leads/LeadWords.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/widgets/CountUp.h"
#include "tables/table/VtoTable.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int searchBodySpacing = 16;
constexpr int resultsSpacing = 12;
constexpr int topBarSpacing = 12;
// Between the lines of the top bar when a narrow window wraps it.
constexpr int topBarLineSpacing = 8;
// How far the chip row rises as it leaves.
constexpr int chipRowDrift = -4;

// The credits line: a click opens the Credits tab of the settings.
class SearchUsageLine final : public QWidget {
public:
  SearchUsageLine(QPointer<AppModel> model, QWidget *parent)
      : QWidget(parent), model_(std::move(model)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
  }

  // Set by renderUsage, which also reads it back to learn whether the count now shown was built
  // for credits or for unlocks.
  bool clickable = false;

protected:
  // Acts on release inside the line, so pressing and then dragging off it cancels the click.
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (clickable && event->button() == Qt::LeftButton && rect().contains(event->pos()) && model_) {
      model_->router()->openSettings(SettingsTab::credits);
    }
  }

private:
  QPointer<AppModel> model_;
};

QString searchBodyPoolCount(qint64 value) {
  return Format::value(value);
}

} // namespace

LeadsSearchBody::LeadsSearchBody(LeadsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(searchBodySpacing);
  filters_ = new LeadsFilterPanel(store, this);
  row->addWidget(filters_);
  auto *results = new QWidget(this);
  column_ = new QVBoxLayout(results);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(resultsSpacing);
  row->addWidget(results, 1);
  // The calls from here to setupTable add to the column from top to bottom, so their order is the
  // order on screen.
  setupTopBar(column_);
  chips_ = new ChipRow(
      store,
      [panel = QPointer<LeadsFilterPanel>(filters_)] {
        if (panel) {
          panel->clearAll();
        }
      },
      results);
  column_->addWidget(chips_);
  setupTable(column_);
  if (store_ != nullptr) {
    keys_ = new SelectionKeys(this, &store_->results(), model);
    LeadResults *set = &store_->results();
    connect(store_, &LeadsStore::poolsChanged, this, &LeadsSearchBody::renderPools);
    connect(store_, &LeadsStore::unlockUsageChanged, this, &LeadsSearchBody::renderUsage);
    // A new search can change the chosen pool as well as the filters; renderFilters then brings
    // the match line and the empty view along.
    connect(set, &LeadResults::searchChanged, this, [this] {
      renderPools();
      renderFilters();
    });
    connect(&set->page(), &ResourceBase::stateChanged, this, [this] {
      renderMatch();
      renderEmpty();
      // A first N covers what the page counts: a reload may leave it nothing.
      renderSelection();
    });
    // A refresh can start or end while the page's state stays the same; the match line and the
    // retry button of the error view depend on it.
    connect(&set->page(), &ResourceBase::refreshingChanged, this, [this] {
      renderMatch();
      renderEmpty();
    });
    connect(set, &LeadResults::selectedChanged, this, &LeadsSearchBody::renderSelection);
    connect(set, &LeadResults::firstNChanged, this, &LeadsSearchBody::renderSelection);
  }
  // The match line and the empty view need no call of their own here, because renderFilters ends
  // by rendering both.
  renderPools();
  renderUsage();
  renderFilters();
  renderSelection();
}

LeadsSearchBody::~LeadsSearchBody() = default;

void LeadsSearchBody::setupTopBar(QVBoxLayout *column) {
  auto *bar = new QWidget;
  // The window's smallest width leaves the results column less room than the whole bar
  // needs, so the bar wraps there rather than push the columns menu out of sight.
  auto *row = new WrappingBar(topBarSpacing, topBarLineSpacing, bar);
  // Starts without segments; renderPools supplies them and sets the selection from the current
  // search.
  pools_ = new VtoSegmented({}, QStringLiteral("new"), false, bar);
  pools_->setAccessibleName(QStringLiteral("Pool"));
  connect(pools_, &VtoSegmented::selectionChanged, this, [this](const QVariant &picked) {
    if (store_) {
      store_->use(picked.toString());
    }
  });
  row->addLeading(pools_);

  match_ = new QWidget(bar);
  auto *matchRow = new QHBoxLayout(match_);
  matchRow->setContentsMargins(0, 0, 0, 0);
  matchRow->setSpacing(0);
  // The count and its words are separate blocks because only the count is bold. No spacing lies
  // between them, so the words bring their own leading space, which also makes matchText a plain
  // join.
  TypeSpec strong = Tokens::Typography::small;
  strong.weight = QFont::DemiBold;
  matchCount_ = new TextBlock(QString(), vtoText(strong, Palette::textPrimary), false,
                              Qt::AlignLeft | Qt::AlignVCenter, match_);
  matchWords_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted),
                              false, Qt::AlignLeft | Qt::AlignVCenter, match_);
  matchRow->addWidget(matchCount_);
  matchRow->addWidget(matchWords_);
  row->addLeading(match_);

  // Kept as a plain QWidget pointer, but renderUsage casts it back without a check, so it must
  // remain a SearchUsageLine.
  usage_ = new SearchUsageLine(model_, bar);
  row->addTrailing(usage_);
  if (store_) {
    row->addTrailing(new ColumnsMenu(store_, &store_->results(), bar));
  }
  column->addWidget(bar);
}

// Leaves table_ null when there is no store, which is why renderSelection and renderEmpty test for
// it.
void LeadsSearchBody::setupTable(QVBoxLayout *column) {
  if (store_.isNull()) {
    return;
  }
  Clock &clock = model_ ? model_->clock() : Clock::system();
  // Made without an empty view, as renderEmpty below chooses one, and without a parent, as adding
  // it to the layout gives it one. The system clock stands in when there is no model.
  table_ = new LeadsTable(store_, &store_->results(), nullptr, nullptr, clock);
  connect(table_, &LeadsTable::addToListAsked, this, [this](const QString &leadId) {
    presentAddToListPicker(store_, LeadTarget::ids({leadId}), model_);
  });
  connect(table_, &LeadsTable::leadCardAsked, this,
          [this](const Lead &lead) { presentLeadCard(store_, lead, model_); });
  column->addWidget(table_, 1);
  renderEmpty();
}

QString LeadsSearchBody::matchText() const {
  // isHidden reads the widget's own flag, so the text is also returned while the window itself is
  // not on screen.
  if (match_->isHidden()) {
    return {};
  }
  return matchCount_->text() + matchWords_->text();
}

QString LeadsSearchBody::usageText() const {
  if (usageCount_ == nullptr || usage_->isHidden()) {
    return {};
  }
  return usageCount_->text();
}

void LeadsSearchBody::renderPools() {
  if (store_.isNull()) {
    return;
  }
  const std::optional<LeadPools> &pools = store_->pools();
  const auto item = [&pools](const QString &id, const QString &label,
                             const std::optional<QString> &count) {
    // A pool whose count is not known yet shows its name alone instead of a zero.
    if (!pools || !count) {
      return SegmentItem(id, label);
    }
    return SegmentItem::withCountText(id, label, *count);
  };
  std::optional<QString> all;
  std::optional<QString> fresh;
  std::optional<QString> used;
  if (pools) {
    // "~" marks a total that is not exact; the other two pools carry no such mark.
    all = (pools->all.exact ? QString() : QStringLiteral("~")) +
          searchBodyPoolCount(pools->all.value);
    if (pools->fresh) {
      fresh = searchBodyPoolCount(*pools->fresh);
    }
    if (pools->used) {
      used = searchBodyPoolCount(*pools->used);
    }
  }
  const QList<SegmentItem> items{
      item(QStringLiteral("all"), QStringLiteral("All"), all),
      item(QStringLiteral("new"), QStringLiteral("Net new"), fresh),
      item(QStringLiteral("used"), QStringLiteral("Already used"), used)};
  // The segments go in first, so that the selection set next finds its id among them: "all", "new"
  // or "used".
  pools_->setItems(items);
  pools_->setSelection(store_->results().search().use());
}

void LeadsSearchBody::renderMatch() {
  if (store_.isNull()) {
    return;
  }
  const LeadResults &set = store_->results();
  // Without filters the line is hidden, yet its texts are still updated below, so they are current
  // when it appears.
  match_->setVisible(set.search().hasFilters());
  const LeadSearchPage *page = set.page().value();
  // While a refresh runs, the old page may still be held, but its count belongs to the earlier
  // answer and is not shown.
  if (page == nullptr || set.page().refreshing()) {
    matchCount_->setText(QString());
    matchWords_->setText(QStringLiteral("Counting\u2026"));
  } else {
    matchCount_->setText(page->count.label());
    // The singular needs an exact 1: an exact 1 gives " lead match", while 2, or a 1 that is only
    // an estimate, gives " leads match".
    matchWords_->setText(page->count.value == 1 && page->count.exact
                             ? QStringLiteral(" lead match")
                             : QStringLiteral(" leads match"));
  }
  matchCount_->setVisible(!matchCount_->text().isEmpty());
}

void LeadsSearchBody::renderUsage() {
  if (store_.isNull()) {
    return;
  }
  const std::optional<UnlockUsage> &usage = store_->unlockUsage();
  auto *line = static_cast<SearchUsageLine *>(usage_);
  // Nothing is shown until the usage is known, nor when it reports that nothing is locked.
  if (!usage || !usage->locked) {
    usage_->hide();
    return;
  }
  // A missing credits flag counts as unlocks.
  const bool credits = usage->credits.value_or(false);
  // The count's words and colour are fixed when it is made, so going from unlocks to credits or
  // back needs a new one. Otherwise the same widget stays and just receives the new value.
  if (usageCount_ == nullptr || line->clickable != credits) {
    // Null on the first run, where delete does nothing. Later, deleting the widget also takes it
    // out of the layout before its successor is added.
    delete usageCount_;
    const QString words =
        credits ? QStringLiteral(" credits left") : QStringLiteral(" unlocks left");
    usageCount_ = new CountUp(
        usage->left, VtoType::font(Tokens::Typography::body),
        credits ? Palette::link : Palette::textSecondary,
        [words](qint64 n) { return Format::num(n) + words; }, usage_);
    usage_->layout()->addWidget(usageCount_);
    line->clickable = credits;
    applyPointer(usage_, credits ? VtoCursor::link : VtoCursor::arrow);
  }
  usageCount_->setValue(usage->left);
  // The empty text for credits replaces the tip that an earlier unlocks state may have set.
  vtoTooltip(usage_, credits ? QString() : LeadWords::unlockTip(*usage), TooltipPlacement::bottom);
  usage_->setAccessibleName(usageCount_->text());
  usage_->show();
}

void LeadsSearchBody::renderFilters() {
  if (store_.isNull()) {
    return;
  }
  const bool filtered = store_->results().search().hasFilters();
  QWidget *column = column_->parentWidget();
  // Both branches act only when the row has to appear or go, so swapping one filter for another
  // starts no motion.
  if (filtered && chips_->isHidden()) {
    // The widget that the appearing row pushes down: the selection bar if there is one, else the
    // table. Its position is read before the row is shown, while it still has its old place.
    QWidget *below = bar_ != nullptr ? static_cast<QWidget *>(bar_) : table_;
    if (below != nullptr) {
      ColumnMotion::enter(chips_, below->y(), column);
    }
    chips_->show();
  } else if (!filtered && !chips_->isHidden()) {
    // Has to come before hide(), while the row still occupies its place in the column.
    ColumnMotion::leave(chips_, column, QPoint(0, chipRowDrift));
    chips_->hide();
  }
  renderMatch();
  renderEmpty();
}

void LeadsSearchBody::renderSelection() {
  if (store_.isNull()) {
    return;
  }
  if (table_ == nullptr) {
    return;
  }
  // Nothing else in this class sets bar_; it is handed over here together with a way to make a new
  // bar, and one selected lead is enough to call for it.
  SelectionBar::follow(bar_, store_->results().selectedCount() >= 1, column_, table_, [this] {
    return new SelectionBar(store_, &store_->results(), std::nullopt, model_);
  });
}

void LeadsSearchBody::renderEmpty() {
  if (store_.isNull() || table_ == nullptr) {
    return;
  }
  LeadResults *set = &store_->results();
  // An error outranks both other kinds, so a failed search with filters shows the error and not
  // "No leads match".
  Empty kind = set->search().hasFilters() ? Empty::noMatch : Empty::noLeads;
  if (set->page().error()) {
    kind = Empty::error;
  }
  // The view is replaced only when its kind changes, so a button in it survives repeated renders;
  // for an error just the retrying mark is updated. emptyKind_ starts as noLeads, so without
  // emptySet_ a first noLeads would pass for already shown and no view would be set.
  if (emptySet_ && kind == emptyKind_) {
    if (auto *state = table_->findChild<VtoErrorState *>()) {
      state->setRetrying(set->page().refreshing());
    }
    return;
  }
  emptySet_ = true;
  emptyKind_ = kind;
  QPointer<LeadsStore> store = store_;
  switch (kind) {
  case Empty::error: {
    // Reading the error without a check relies on this kind being chosen only when the page has
    // one.
    auto *state = new VtoErrorState(QStringLiteral("Couldn\u2019t load the leads"),
                                    *set->page().error(), set->page().refreshing());
    connect(state, &VtoErrorState::retry, this, [store] {
      if (store) {
        // The store is tested again inside the task, which may run after the click has been
        // handled.
        store->run([store](CancelToken cancel) -> QCoro::Task<> {
          if (store) {
            auto loading = store->results().refresh(cancel);
            co_await loading;
          }
        });
      }
    });
    table_->table()->setEmptyView(state);
    break;
  }
  case Empty::noMatch: {
    auto *clear = new VtoButton(QStringLiteral("Clear filters"), std::nullopt,
                                ButtonVariant::secondary, ButtonSize::md);
    // Clears through the filter panel, the same path the chip row's callback takes.
    connect(clear, &VtoButton::clicked, this, [panel = QPointer<LeadsFilterPanel>(filters_)] {
      if (panel) {
        panel->clearAll();
      }
    });
    table_->table()->setEmptyView(
        new VtoEmptyState(QString(Icons::search), QStringLiteral("No leads match"),
                          QStringLiteral("Loosen a filter or clear them all."), clear));
    break;
  }
  case Empty::noLeads: {
    auto *lists = new VtoButton(QStringLiteral("Go to Lists"), QString(Icons::list),
                                ButtonVariant::secondary, ButtonSize::md);
    connect(lists, &VtoButton::clicked, this, [store] {
      if (store && store->tab() != LeadsStore::Tab::lists) {
        store->setTab(LeadsStore::Tab::lists);
      }
    });
    table_->table()->setEmptyView(
        new VtoEmptyState(QString(Icons::leads), QStringLiteral("No leads yet"),
                          QStringLiteral("Import a CSV from Lists to add your own leads."), lists));
    break;
  }
  }
}

} // namespace vto
