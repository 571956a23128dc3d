/*
 * Shows the live and the archived campaigns as two stacked views and passes the user's filter,
 * search, tags, sorting and archive switch to the list store. Handlers write to the store, and its
 * signals call the show methods, which set the controls again from the store, so the store decides
 * what is on screen. The page keeps small notes of what it last showed, which spare the columns,
 * the row actions and the empty views a rebuild on each signal. Loading starts when the page is
 * shown, not when it is built. The toolbar has to be set up before the tables, and all parts
 * before the first showView.
 */
#include "campaigns/CampaignsPage.h"

#include "campaigns/CampaignListStore.h"
#include "campaigns/list/CampaignColumns.h"
#include "campaigns/list/NewCampaignModal.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoPills.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/campaigns/Campaign.h"
#include "models/workspace/Role.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/menus/VtoMenuButton.h"
#include "tables/table/RowActionsButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double pagePadding = Tokens::Space::s6;
constexpr double contentSpacing = Tokens::Space::s4;
constexpr double toolbarSpacing = Tokens::Space::s3;
constexpr double liveRowHeight = 66;
constexpr int menuWidth = 220;
constexpr int tagMaxWidth = 200;
constexpr int searchMinWidth = 140;
constexpr int searchMaxWidth = 260;
constexpr double iconSize = 16;

// What the live table says when it has no rows to show. The page notes the kind last built as an
// int, where -1 stands for none and makes the next showLiveEmpty build one.
enum class LiveEmpty { error, noMatch, none };
enum class ArchivedEmpty { error, nothing };

// The page's title in the screen-title style.
class PageTitle final : public QWidget {
public:
  // The text is asked for at each measuring and painting, so the widget holds no copy that could
  // go stale. In return, whoever changes the text has to call both updateGeometry and update, as
  // showView does.
  explicit PageTitle(std::function<QString()> text, QWidget *parent = nullptr)
      : QWidget(parent), text_(std::move(text)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

  QSize sizeHint() const override {
    const QFontMetricsF metrics(VtoType::title());
    // Rounded up, so a fractional size does not cut off the last letter: an advance of 120.3 gives
    // a width of 121.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text_()))),
                 int(std::ceil(metrics.height())));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setFont(VtoType::title());
    painter.setPen(resolved(Palette::textPrimary, this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_());
  }

private:
  std::function<QString()> text_;
};

} // namespace

CampaignsPage::CampaignsPage(CampaignListStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(int(pagePadding), int(pagePadding), int(pagePadding),
                             int(pagePadding));
  column->setSpacing(int(contentSpacing));
  setupHeader();
  // Makes the toolbar without a parent; setupTables then puts it in the live view's column, so
  // this has to run first.
  setupToolbar();
  setupTables();
  connectStore();
  showView();
}

CampaignsPage::~CampaignsPage() = default;

bool CampaignsPage::canEdit() const {
  // No model or no session counts as no right to edit, which hides the actions instead of offering
  // ones that have no workspace to act on.
  if (model_.isNull() || !model_->session()) {
    return false;
  }
  return model_->session()->workspace().role.atLeast(Role::member);
}

QString CampaignsPage::title() const {
  return store_ && store_->showArchived() ? QStringLiteral("Archived campaigns")
                                          : QStringLiteral("Campaigns");
}

void CampaignsPage::setupHeader() {
  auto *header = new QHBoxLayout;
  header->setSpacing(int(Tokens::Space::s2));
  title_ = new PageTitle([this] { return title(); });
  header->addWidget(title_);
  info_ = new IconMark(QString(Icons::info), Palette::textMuted, int(iconSize + 4));
  vtoTooltip(
      info_,
      QStringLiteral("Deleted campaigns wait here for 30 days, then go for good. They never send."),
      TooltipPlacement::bottom);
  header->addWidget(info_);
  header->addStretch();

  archiveToggle_ =
      new VtoIconButton(QStringLiteral("Archive"), QString(Icons::archive),
                        ButtonVariant::secondary, ButtonSize::md, false, TooltipPlacement::bottom);
  header->addWidget(archiveToggle_);
  connect(archiveToggle_, &VtoIconButton::clicked, this, [this] {
    if (store_) {
      // Flips the store's flag and nothing else; the page turns over when showArchivedChanged
      // comes back and calls showView.
      store_->setShowArchived(!store_->showArchived());
    }
  });

  newCampaign_ = new VtoButton(QStringLiteral("New campaign"), QString(Icons::plus),
                               ButtonVariant::primary, ButtonSize::md);
  header->addWidget(newCampaign_);
  connect(newCampaign_, &VtoButton::clicked, this, [this] { openNewCampaignModal(model_); });

  static_cast<QVBoxLayout *>(layout())->addLayout(header);
}

void CampaignsPage::setupToolbar() {
  toolbar_ = new QWidget;
  auto *row = new QHBoxLayout(toolbar_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(toolbarSpacing));

  // Starts with no pills, as showLive makes them from the store. "all" is the id it gives the
  // first pill, and the filter that Show all goes back to.
  pills_ = new VtoPills({}, QStringLiteral("all"), true);
  row->addWidget(pills_);
  connect(pills_, &VtoPills::selectionChanged, this, [this](const QVariant &selection) {
    if (store_) {
      store_->setFilter(selection.toString());
    }
  });
  row->addStretch();

  tagSelect_ = new VtoSelect(QStringLiteral("Tag"), QStringLiteral("Tag"), QVariant(), false);
  tagSelect_->setMaximumWidth(tagMaxWidth);
  row->addWidget(tagSelect_);

  search_ = new VtoTextField(QStringLiteral("Search campaigns"), QString(), QString(Icons::search),
                             36, false, true);
  search_->setMinimumWidth(searchMinWidth);
  search_->setMaximumWidth(searchMaxWidth);
  search_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  row->addWidget(search_);
  connect(search_, &VtoTextField::textChanged, this, [this](const QString &text) {
    if (store_) {
      store_->setQuery(text);
    }
  });
}

// Puts the button in a box that pushes it to the right edge of its cell. The entries are passed on
// as a function, so a row can have its button without its menu being put together first.
QWidget *CampaignsPage::actionsButton(std::function<QList<VtoMenuItem>()> items) {
  auto *box = new QWidget;
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, int(Tokens::Space::s3), 0);
  row->addStretch();
  row->addWidget(rowActionsButton(std::move(items), menuWidth), 0, Qt::AlignVCenter);
  return box;
}

void CampaignsPage::setupTables() {
  // In the page's column first: a stacked layout shows the first view it is given, and a view
  // shown before it has a parent flashes up as a window of its own, taking the keyboard from
  // the main window.
  views_ = new QStackedLayout;
  static_cast<QVBoxLayout *>(layout())->addLayout(views_, 1);

  liveView_ = new QWidget;
  auto *liveColumn = new QVBoxLayout(liveView_);
  liveColumn->setContentsMargins(0, 0, 0, 0);
  liveColumn->setSpacing(int(contentSpacing));
  // The toolbar is part of the live view, so it leaves the screen with it when the archive is
  // shown.
  liveColumn->addWidget(toolbar_);
  // Assistive technology reads a row as the campaign's name and its status, as the row shows
  // them, never by the id it is keyed by.
  const auto spokenName = [](const CampaignSummary &campaign) {
    return campaign.name + QStringLiteral(", ") + campaign.status.label();
  };
  // Starts with the full set of columns; fitColumns narrows it once the width can be worked out.
  live_ = new VtoTable<CampaignSummary>(CampaignColumns::live());
  live_->setAccessibleName(QStringLiteral("Campaigns"));
  live_->setRowName(spokenName);
  live_->setFill(true);
  live_->setRowHeight(liveRowHeight);
  live_->setOnRowClick([this](const CampaignSummary &campaign) { openLive(campaign); });
  liveColumn->addWidget(live_, 1);
  views_->addWidget(liveView_);

  archived_ = new VtoTable<CampaignSummary>(CampaignColumns::archived());
  archived_->setAccessibleName(QStringLiteral("Archived campaigns"));
  archived_->setRowName(spokenName);
  archived_->setFill(true);
  archived_->setOnRowClick([this](const CampaignSummary &campaign) { openArchived(campaign); });
  views_->addWidget(archived_);

  // Each table reports to its own sort in the store, so sorting the archive leaves the live list's
  // order alone.
  connect(live_, &VtoTableBase::sortChanged, this, [this](const VtoSort &sort) {
    if (store_) {
      store_->setSort(sort);
    }
  });
  connect(archived_, &VtoTableBase::sortChanged, this, [this](const VtoSort &sort) {
    if (store_) {
      store_->setArchivedSort(sort);
    }
  });
}

void CampaignsPage::connectStore() {
  if (store_.isNull()) {
    return;
  }
  CampaignListStore *store = store_;
  // The rows depend on the list, filter, search, tags and sort together, so a change in one of
  // them redraws the live side through this one method.
  const auto live = [this] { showLive(); };
  connect(&store->list(), &ResourceBase::stateChanged, this, live);
  connect(&store->list(), &ResourceBase::refreshingChanged, this, live);
  connect(store, &CampaignListStore::filterChanged, this, live);
  connect(store, &CampaignListStore::queryChanged, this, live);
  connect(store, &CampaignListStore::tagsChanged, this, live);
  connect(store, &CampaignListStore::sortChanged, this, live);
  connect(&store->archived(), &ResourceBase::stateChanged, this, [this] { showArchivedList(); });
  connect(&store->archived(), &ResourceBase::refreshingChanged, this,
          [this] { showArchivedList(); });
  connect(store, &CampaignListStore::archivedSortChanged, this, [this] { showArchivedList(); });
  connect(store, &CampaignListStore::showArchivedChanged, this, [this] { showView(); });
  if (model_) {
    // The room for the columns depends on the window's width and on the router's collapsed state,
    // so both are watched. Router changes that have no effect on the columns end at the comparison
    // in fitColumns.
    connect(model_->overlays(), &Overlays::windowSizeChanged, this, [this] { fitColumns(); });
    connect(model_->router(), &Router::changed, this, [this] { fitColumns(); });
    connect(model_, &AppModel::changed, this, [this] { showRoles(); });
  }
}

void CampaignsPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Showing the page again while its load still runs starts no second one, and a loaded store is
  // not loaded again. If a load ended and the store is still not loaded, the next showing tries
  // once more.
  if (store_ && !load_.isRunning() && !store_->loaded()) {
    // A guarded copy for the task, which then depends neither on the page nor on the store still
    // being there when it starts.
    QPointer<CampaignListStore> store = store_;
    load_ = TaskHandle::start([store](CancelToken cancel) -> QCoro::Task<> {
      if (store) {
        auto loading = store->loadIfNeeded(cancel);
        co_await loading;
      }
    });
  }
}

// Turns the page between the live list and the archive by the store's flag. The constructor ends
// with it too, so it is also the first fill of all the controls.
void CampaignsPage::showView() {
  const bool archived = store_ && store_->showArchived();
  // The two titles differ in width, so the layout has to measure the widget again; a repaint alone
  // would draw "Archived campaigns" in the room made for "Campaigns".
  title_->updateGeometry();
  title_->update();
  info_->setVisible(archived);
  archiveToggle_->setLabel(archived ? QStringLiteral("Back to campaigns")
                                    : QStringLiteral("Archive"));
  archiveToggle_->setActive(archived);
  views_->setCurrentWidget(archived ? static_cast<QWidget *>(archived_) : liveView_);
  showRoles();
  // Both tables are brought up to date, the hidden one as well, so neither depends on which view
  // was open before.
  showLive();
  showArchivedList();
}

void CampaignsPage::showRoles() {
  const bool archived = store_ && store_->showArchived();
  const bool edit = canEdit();
  // Depends on the archive flag as well as the role, so it is set ahead of the early return below,
  // which looks at the role alone.
  newCampaign_->setVisible(edit && !archived);
  // This runs on each model change and each turn of the page. While the right to edit is the same,
  // the row actions and the empty view already fit and are kept.
  if (editShown_ == edit) {
    return;
  }
  editShown_ = edit;
  if (edit) {
    // The inner function copies the campaign, since it can be called long after the reference
    // handed in for the row has ended.
    live_->setActions([this](const CampaignSummary &campaign) {
      return actionsButton([this, campaign] { return liveMenu(campaign); });
    });
    archived_->setActions([this](const CampaignSummary &campaign) {
      return actionsButton([this, campaign] { return archivedMenu(campaign); });
    });
  } else {
    live_->setActions({});
    archived_->setActions({});
  }
  // The empty state's "New campaign" follows the role too.
  liveEmpty_ = -1;
  showLiveEmpty();
}

void CampaignsPage::showLive() {
  if (store_.isNull()) {
    return;
  }
  const Resource<CampaignList> &list = store_->list();
  const CampaignList *held = list.value();
  // Looks at the whole list before any filter. The toolbar so stays when a filter or a search
  // matches nothing, and the user can undo it there; it goes when there are no campaigns at all.
  const bool any = held != nullptr && !held->items.isEmpty();
  toolbar_->setVisible(any);

  // "All" counts the whole held list, or 0 before one has arrived; the other pills get their
  // counts from the store by status.
  QList<SegmentItem> items{SegmentItem(QStringLiteral("all"), QStringLiteral("All"),
                                       held != nullptr ? held->items.size() : 0)};
  for (const CampaignStatus &status : CampaignColumns::statusOrder()) {
    items.append(SegmentItem(status.rawValue, status.label(), store_->count(status.rawValue)));
  }
  // Compares the pills by id, label and count, so setItems is called just when one of them has
  // changed and not on each signal.
  const auto sameItems = [](const QList<SegmentItem> &a, const QList<SegmentItem> &b) {
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const SegmentItem &x, const SegmentItem &y) {
                        return x.id == y.id && x.label == y.label && x.count == y.count;
                      });
  };
  if (!sameItems(items, pills_->items())) {
    pills_->setItems(items);
  }
  pills_->setSelection(store_->filter());
  // While the user types, the handler has already given the text to the store, so the two are
  // equal and the field is left alone in the middle of an edit. A query changed elsewhere, as by
  // Show all, differs and is written in.
  if (search_->text() != store_->query()) {
    search_->setText(store_->query());
  }
  showTags();

  live_->setLoading(list.isLoading());
  live_->setSort(store_->sort());
  // No value means that no list is held yet, which the table can tell apart from a list whose rows
  // have all been filtered out.
  live_->setRows(held != nullptr ? std::optional(store_->rows()) : std::nullopt);
  fitColumns();
  showLiveEmpty();
}

void CampaignsPage::showTags() {
  const auto counts = store_->tagCounts();
  tagSelect_->setVisible(!counts.isEmpty());
  QStringList selected(store_->tags().cbegin(), store_->tags().cend());
  // Sorted so the text does not depend on the order in which the store holds the tags: choosing
  // "b" and then "a" shows "a, b".
  std::sort(selected.begin(), selected.end());
  tagSelect_->setValue(selected.isEmpty() ? QStringLiteral("Tag")
                                          : selected.join(QStringLiteral(", ")));
  QList<VtoMenuItem> items;
  for (const auto &[tag, count] : counts) {
    // A copy under a plain name for the lambda to capture: structured bindings could not be
    // captured before C++20, and `counts` ends with this method while the entry lives on.
    const QString name = tag;
    items.append(VtoMenuItem(name, name, std::nullopt, false, store_->tags().contains(name),
                             Format::num(count), false, true, std::nullopt, [this, name] {
                               if (store_) {
                                 store_->toggleTag(name);
                               }
                             }));
  }
  tagSelect_->setItems(QVariant::fromValue(items));
}

// Picks the live table's columns for the width at hand. Without a model the width is unknown and
// the table keeps the columns it has.
void CampaignsPage::fitColumns() {
  if (model_.isNull()) {
    return;
  }
  const double available = CampaignColumns::availableWidth(model_->overlays()->windowSize().width(),
                                                           model_->router()->collapsed());
  // Chosen from the full set and not from the columns now shown, so one that was dropped comes
  // back when the window grows.
  const auto columns = CampaignColumns::fitting(CampaignColumns::live(), available);
  QStringList ids;
  for (const auto &column : columns) {
    ids << column.id;
  }
  // Compared by id, so a resize touches the table just at the widths where a column comes or goes.
  if (ids != fitted_) {
    fitted_ = ids;
    live_->setColumns(columns);
  }
}

QStringList CampaignsPage::liveColumnIds() const {
  // Nothing has been fitted yet, so the table still has the full set it was built with, and those
  // ids are the answer.
  if (!fitted_.isEmpty()) {
    return fitted_;
  }
  QStringList ids;
  for (const auto &column : CampaignColumns::live()) {
    ids << column.id;
  }
  return ids;
}

void CampaignsPage::showLiveEmpty() {
  if (store_.isNull()) {
    return;
  }
  const Resource<CampaignList> &list = store_->list();
  const CampaignList *held = list.value();
  LiveEmpty kind = LiveEmpty::none;
  // An error comes before the other two kinds. A list that holds campaigns gets the "no match"
  // view even while rows are on screen, so it is ready when a filter leaves none; "none yet" is
  // for a list that is empty or has not arrived.
  if (list.error()) {
    kind = LiveEmpty::error;
  } else if (held != nullptr && !held->items.isEmpty()) {
    kind = LiveEmpty::noMatch;
  }
  // The view for this kind is already in place, so it is kept; on an error just the state of its
  // retry button follows the list.
  if (int(kind) == liveEmpty_) {
    if (auto *state = live_->findChild<VtoErrorState *>()) {
      state->setRetrying(list.refreshing());
    }
    return;
  }
  liveEmpty_ = int(kind);
  switch (kind) {
  case LiveEmpty::error: {
    auto *state = new VtoErrorState(QStringLiteral("Couldn\u2019t load campaigns"), *list.error(),
                                    list.refreshing());
    connect(state, &VtoErrorState::retry, this, [this] {
      if (store_) {
        store_->startReload();
      }
    });
    live_->setEmptyView(state);
    break;
  }
  case LiveEmpty::noMatch: {
    auto *showAll = new VtoButton(QStringLiteral("Show all"), std::nullopt,
                                  ButtonVariant::secondary, ButtonSize::md);
    // Clears the filter, the search and the tags together, since one of them alone may be what
    // hides the rows.
    connect(showAll, &VtoButton::clicked, this, [this] {
      if (store_) {
        store_->setFilter(QStringLiteral("all"));
        store_->setQuery(QString());
        store_->setTags({});
      }
    });
    live_->setEmptyView(
        new VtoEmptyState(QString(Icons::search), QStringLiteral("No campaigns match"),
                          QStringLiteral("Try another filter or search."), showAll));
    break;
  }
  case LiveEmpty::none: {
    // Stays null for a user who may not edit, and the text then stands without a button. The
    // choice is made when the view is built, which is why showRoles forgets the kind when the
    // right to edit changes.
    VtoButton *create = nullptr;
    if (canEdit()) {
      create = new VtoButton(QStringLiteral("New campaign"), QString(Icons::plus),
                             ButtonVariant::primary, ButtonSize::md);
      connect(create, &VtoButton::clicked, this, [this] { openNewCampaignModal(model_); });
    }
    live_->setEmptyView(new VtoEmptyState(
        QString(Icons::campaigns), QStringLiteral("No campaigns yet"),
        QStringLiteral("A campaign is a sequence of emails sent to a list of leads from inboxes "
                       "that are ready to send."),
        create));
    break;
  }
  }
}

void CampaignsPage::showArchivedList() {
  if (store_.isNull()) {
    return;
  }
  const Resource<CampaignList> &list = store_->archived();
  const CampaignList *held = list.value();
  archived_->setLoading(list.isLoading());
  archived_->setSort(store_->archivedSort());
  // The rows are the held list as it is: the filter, search and tags belong to the live list and
  // have no part here.
  archived_->setRows(held != nullptr ? std::optional(held->items) : std::nullopt);
  showArchivedEmpty();
}

// Relies on showArchivedList having tested the store for null before calling it.
void CampaignsPage::showArchivedEmpty() {
  const Resource<CampaignList> &list = store_->archived();
  // The archive has no filter, so two kinds are enough: a failed load, or nothing to show.
  const ArchivedEmpty kind = list.error() ? ArchivedEmpty::error : ArchivedEmpty::nothing;
  // As on the live side, a view of the same kind is kept and just its retry state is updated.
  if (int(kind) == archivedEmpty_) {
    if (auto *state = archived_->findChild<VtoErrorState *>()) {
      state->setRetrying(list.refreshing());
    }
    return;
  }
  archivedEmpty_ = int(kind);
  if (kind == ArchivedEmpty::error) {
    auto *state = new VtoErrorState(QStringLiteral("Couldn\u2019t load archived campaigns"),
                                    *list.error(), list.refreshing());
    connect(state, &VtoErrorState::retry, this, [this] {
      if (store_) {
        // Run through the store and not the page's `load_`, which is kept for the first load. The
        // guarded pointer is tested again inside, as the store may have gone by the time the task
        // starts.
        store_->run([store = store_](CancelToken cancel) -> QCoro::Task<> {
          if (store) {
            auto loadingArchive = store->loadArchived(cancel);
            co_await loadingArchive;
          }
        });
      }
    });
    archived_->setEmptyView(state);
    return;
  }
  auto *back = new VtoButton(QStringLiteral("Back to campaigns"), std::nullopt,
                             ButtonVariant::secondary, ButtonSize::md);
  connect(back, &VtoButton::clicked, this, [this] {
    if (store_) {
      store_->setShowArchived(false);
    }
  });
  archived_->setEmptyView(new VtoEmptyState(
      QString(Icons::archive), QStringLiteral("Nothing archived"),
      QStringLiteral("A campaign you delete waits here for 30 days, so you can restore it."),
      back));
}

} // namespace vto
