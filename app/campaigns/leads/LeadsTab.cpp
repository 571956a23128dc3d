/*
 * Shows a campaign's leads as a table with a status filter, a search, an archive switch and a menu
 * on the rows. The filters, the selection and the loaded page live in the store's CampaignLeads:
 * the controls write there, and its signals come back through render(), which brings the toolbar,
 * bulk bar, rows and empty view in line with it. The first show starts a load when no page is
 * held, while changes to leads go through runChange() and may outlast the tab. Company logos are
 * asked for just the rows in view, and again after a render, a scroll or a show.
 */
#include "campaigns/leads/LeadsTab.h"

#include "campaigns/CampaignLeads.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/leads/AddLeadsModal.h"
#include "campaigns/leads/LeadDrawer.h"
#include "core/AppModel.h"
#include "core/Page.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignLead.h"
#include "models/leads/LeadWords.h"
#include "models/workspace/Role.h"
#include "overlays/images/CompanyLogoAsks.h"
#include "overlays/images/CompanyLogoSource.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/menus/VtoMenuButton.h"
#include "tables/table/RowActionsButton.h"
#include "tables/table/TileList.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int leadsTabSelectWidth = 190;
constexpr int leadsTabSearchMin = 140;
constexpr int leadsTabSearchMax = 260;
// Against the row's spacer, which stretches by 1.
constexpr int leadsTabSearchStretch = 1000;
constexpr double leadsTabRowMenuWidth = 180;
// One height for every row, so that the rows draw through the tile list and a long list of
// held pages scrolls without laying out each row: the tick box and the avatar with room around.
constexpr double leadsTabRowHeight = 44;

// Fills in the positional arguments that a row's menu entry has no use for, so that rowMenu()
// gives just the id, the words, the icon, the action and whether it is dangerous.
VtoMenuItem leadsTabItem(const QString &id, const QString &label, QLatin1StringView icon,
                         std::function<void()> action, bool danger = false) {
  return VtoMenuItem(id, label, QString(icon), danger, false, std::nullopt, false, false,
                     std::nullopt, std::move(action));
}

// The width at which a field shows its placeholder whole: its icon and padding, the line
// edit's margins and the few pixels it keeps on each side of its text, and the text itself.
// The design's widest is narrower than that in the faces used here.
int leadsTabWholePlaceholderWidth(const VtoTextField *field) {
  constexpr int lineEditTextInset = 2; // each side, as QLineEdit keeps it
  const QLineEdit *editor = field->editor();
  const QMargins text = editor->textMargins();
  const QMargins box = editor->contentsMargins();
  // With a size hint of 60, no margins and a text 205 wide this gives 60 + 4 + 205 + 1 = 270.
  return field->minimumSizeHint().width() + text.left() + text.right() + box.left() + box.right() +
         2 * lineEditTextInset + editor->fontMetrics().horizontalAdvance(field->placeholder()) + 1;
}

// "all" is the filter's word for no status at all, so its label is written here and not asked of
// LeadStatus.
QString leadsTabStatusLabel(const QString &status) {
  return status == QLatin1String("all") ? QStringLiteral("All statuses")
                                        : LeadStatus(status).label();
}

} // namespace

// The layout has to exist before the setup calls, since setupToolbar() and setupTable() reach it
// through layout() and add to it from top to bottom. Signals are connected and render() runs last,
// because both rely on the widgets made before them. The campaign is copied, so the tab does not
// depend on the caller's object.
LeadsTab::LeadsTab(std::shared_ptr<CampaignStore> store, const Campaign &campaign, AppModel *model,
                   QWidget *parent)
    : QWidget(parent), store_(std::move(store)), model_(model), campaignId_(campaign.id),
      campaign_(std::make_shared<const Campaign>(campaign)),
      state_(std::make_shared<LeadColumns::State>()) {
  // Counted once, here. Later states are copied from this one in renderRows(), so they carry the
  // same count.
  state_->steps = campaign.stepList().size();
  // Company logos come from the leads page's store, the one the session holds for that page.
  if (model != nullptr && model->session() != nullptr) {
    // The cast gives null when that store cannot supply logos. Then logosOwner stays unset, the
    // source below becomes null and hostsOnScreen() returns nothing.
    if (auto *logos = dynamic_cast<CompanyLogoSource *>(model->session()->store(Page::leads))) {
      state_->logos = logos;
      state_->logosOwner = logos->logoOwner();
    }
  }
  // Both callbacks use table_, which setupTable() creates further down. The first names the hosts
  // whose logos are wanted now; the second rebuilds the columns from whatever state_ is current at
  // that moment, not from the one made above.
  logos_ = std::make_unique<CompanyLogoAsks>(
      model != nullptr ? model->clock() : Clock::system(),
      [this] {
        watchScrolling(); // the tile list is there once rows have shown
        return hostsOnScreen();
      },
      [this] { table_->setColumns(LeadColumns::columns(state_)); });
  // The logos pointer is used only while logosOwner is set, here and in hostsOnScreen().
  logos_->setSource(state_->logosOwner ? state_->logos : nullptr);
  setObjectName(QStringLiteral("tab-leads"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(int(Tokens::Space::s6), 0, int(Tokens::Space::s6),
                             int(Tokens::Space::s6));
  column->setSpacing(int(Tokens::Space::s4));
  setupToolbar();
  setupBulkBar();
  setupTable();
  connectStore();
  render();
}

LeadsTab::~LeadsTab() = default;

// Without a session the answer is no, as it is for a role below member. It is worked out anew at
// each render and not stored, so a changed role takes effect when AppModel reports a change.
bool LeadsTab::canEdit() const {
  const auto session = store_->session();
  return session && session->workspace().role.atLeast(Role::member);
}

void LeadsTab::setupToolbar() {
  auto *row = new QHBoxLayout;
  row->setSpacing(int(Tokens::Space::s3));
  status_ = new VtoSelect(QStringLiteral("Status"), QStringLiteral("All statuses"), QVariant());
  // A fixed width keeps the count beside it in place when the label changes between a short and a
  // long status.
  status_->setFixedWidth(leadsTabSelectWidth);
  row->addWidget(status_);
  count_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted), false,
                         Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(count_);
  row->addStretch(1);

  // The field shows the search the store still filters by, so that what was typed on an
  // earlier visit is not hidden while it keeps rows out.
  search_ = new VtoTextField(QStringLiteral("Search email, name or company"),
                             store_->leads()->query(), QString(Icons::search), 36, false, true);
  search_->editor()->setAccessibleName(QStringLiteral("Search leads"));
  search_->setMinimumWidth(leadsTabSearchMin);
  // The larger of the two wins: a placeholder that needs 275 raises the limit to 275, one that
  // needs 240 leaves it at 260.
  search_->setMaximumWidth(std::max(leadsTabSearchMax, leadsTabWholePlaceholderWidth(search_)));
  search_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Room in the row goes to the field first, up to its widest, so that its placeholder shows
  // whole; only what is left stays empty before it.
  row->addWidget(search_, leadsTabSearchStretch);
  // The store follows the field, not the other way round: render() never writes the store's query
  // back, so typing is not disturbed by the renders it causes. Code that clears the query
  // elsewhere has to clear the field as well.
  connect(search_, &VtoTextField::textChanged, this,
          [this](const QString &text) { store_->leads()->setQuery(text); });

  archived_ = new VtoButton(QStringLiteral("Archived"), QString(Icons::archive),
                            ButtonVariant::ghost, ButtonSize::md);
  vtoTooltip(archived_, QStringLiteral("Removed leads wait here for 30 days"),
             TooltipPlacement::bottom);
  row->addWidget(archived_);
  // Flips the store's value, not a state of the button. The button's look follows in
  // renderToolbar().
  connect(archived_, &VtoButton::clicked, this,
          [this] { store_->leads()->setArchived(!store_->leads()->archived()); });

  add_ = new VtoButton(QStringLiteral("Add leads"), QString(Icons::plus), ButtonVariant::primary,
                       ButtonSize::md);
  row->addWidget(add_);
  connect(add_, &VtoButton::clicked, this, &LeadsTab::openAddLeads);
  static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void LeadsTab::setupTable() {
  table_ = new VtoTable<CampaignLead>(LeadColumns::columns(state_), nullptr,
                                      model_ ? model_->clock() : Clock::system());
  table_->setAccessibleName(QStringLiteral("Leads"));
  table_->setFill(true);
  table_->setRowHeight(leadsTabRowHeight);
  table_->setRowName([](const CampaignLead &lead) { return lead.email; });
  table_->setOnRowClick(
      [this](const CampaignLead &lead) { LeadDrawer::present(store_, *campaign_, lead, model_); });
  // Clicks on other pieces of a row are ignored here. The tick box toggles: with a and b selected,
  // a click on b leaves a, and a click on c gives a, b and c. The set is a copy handed back whole,
  // and the ticks are redrawn when selectedChanged leads to render().
  table_->setOnPieceClick(
      [this](const CampaignLead &lead, const PieceHit &hit, Qt::KeyboardModifiers) {
        if (hit.id != QLatin1String(LeadColumns::pickTarget)) {
          return;
        }
        QSet<QString> selected = store_->leads()->selected();
        // remove() returns false when the id was not in the set, which is the case where it has to
        // be added.
        if (!selected.remove(lead.id)) {
          selected.insert(lead.id);
        }
        store_->leads()->setSelected(std::move(selected));
      });
  static_cast<QVBoxLayout *>(layout())->addWidget(table_, 1);
}

// Every signal leads to the same full render(), so its steps compare with what is already shown
// before they replace rows, actions or the empty view. AppModel is included because the session's
// role decides what may be edited.
void LeadsTab::connectStore() {
  CampaignLeads *leads = store_->leads();
  const auto again = [this] { render(); };
  connect(leads->page(), &ResourceBase::stateChanged, this, again);
  connect(leads->page(), &ResourceBase::refreshingChanged, this, again);
  connect(leads, &CampaignLeads::filtersChanged, this, again);
  connect(leads, &CampaignLeads::selectedChanged, this, again);
  connect(leads, &CampaignLeads::loadingMoreChanged, this, again);
  if (model_) {
    connect(model_, &AppModel::changed, this, again);
  }
}

void LeadsTab::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // Matches the restart in showEvent() and the visibility test in render(): a hidden tab asks for
  // no logos.
  logos_->stop();
}

// Collects the hosts of the rows in view whose logos are not yet cached. Being a set, it names a
// host once even when several leads share it. It is empty before the tile list exists, while no
// rows are set and when there is no logo source.
QSet<QString> LeadsTab::hostsOnScreen() const {
  QSet<QString> hosts;
  TileList *tiles = table_->tileList();
  if (tiles == nullptr || !table_->rows() || !state_->logosOwner) {
    return hosts;
  }
  const auto [from, to] = tiles->visibleRows();
  // The end is exclusive and both ends are clamped to the rows held: a visible range of 35 to 45
  // over 40 rows reads rows 35 to 39.
  for (int i = std::max(0, from); i < to && i < table_->rowCount(); ++i) {
    const CampaignLead &lead = table_->rowAt(i);
    // A lead without a company name is passed over even when it has a website.
    if (!lead.company || lead.company->isEmpty()) {
      continue;
    }
    if (const std::optional<QString> host = LeadWords::host(lead.website)) {
      if (state_->logos->cachedLogo(*host).isNull()) {
        hosts.insert(*host);
      }
    }
  }
  return hosts;
}

// The table's tile list can appear after the tab is built, so this is called again on each show
// and each time the hosts are collected. watched_ remembers the list already connected; without
// it, one scroll would restart the asks once for each call made.
void LeadsTab::watchScrolling() {
  TileList *tiles = table_->tileList();
  if (tiles == nullptr || tiles == watched_) {
    return;
  }
  watched_ = tiles;
  connect(tiles->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { logos_->restart(); });
}

void LeadsTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  watchScrolling();
  logos_->restart();
  // A held page, from an earlier visit with its filters, shows as it is.
  if (store_->leads()->page()->value() == nullptr && !store_->leads()->page()->refreshing() &&
      !load_.isRunning()) {
    // Only a weak reference waits in the task. Once locked, the coroutine's own reference keeps
    // the store alive until the load has finished.
    const std::weak_ptr<CampaignStore> weak = store_;
    load_ = TaskHandle::start([weak](CancelToken) -> QCoro::Task<> {
      if (const auto store = weak.lock()) {
        auto loading = store->leads()->load();
        co_await loading;
      }
    });
  }
}

// Runs a change of leads on the store, or nothing when the store has already gone. The store is
// locked for the whole change, so the reference passed to work stays valid across its suspensions.
void LeadsTab::runChange(std::function<QCoro::Task<>(CampaignStore &)> work) {
  const std::weak_ptr<CampaignStore> weak = store_;
  // Not tied to the tab: the change ends, and shows its toast, after the tab has gone.
  auto running = [](std::weak_ptr<CampaignStore> weak,
                    std::function<QCoro::Task<>(CampaignStore &)> work) -> QCoro::Task<> {
    if (const auto store = weak.lock()) {
      auto working = work(*store);
      co_await working;
    }
  }(weak, std::move(work));
  // A QCoro task starts when called and runs on after its handle is dropped, so letting this one
  // go does not stop the change.
  Q_UNUSED(running);
}

// renderRows() has to come before renderEmpty(), which reads the actionsShown_ it updates. The
// logos come last, since the rows in view may have changed.
void LeadsTab::render() {
  renderToolbar();
  renderBulkBar();
  renderRows();
  renderEmpty();
  if (isVisible()) {
    logos_->restart();
  }
}

void LeadsTab::renderToolbar() {
  const CampaignLeads *leads = store_->leads();
  const QString status = leads->status();
  status_->setValue(leadsTabStatusLabel(status));
  QList<VtoMenuItem> items;
  // Makes the action of a filter entry. The id is copied into it, because the action runs long
  // after this render has ended.
  const auto choose = [this](QString id) { return [this, id] { store_->leads()->setStatus(id); }; };
  items << VtoMenuItem(QStringLiteral("all"), QStringLiteral("All statuses"), std::nullopt, false,
                       status == QLatin1String("all"), Format::num(leads->total()), false, false,
                       std::nullopt, choose(QStringLiteral("all")));
  // A status without a count is listed with 0 and not left out, so the menu keeps the same entries
  // whatever the leads are.
  for (const LeadStatus &each : LeadStatus::all()) {
    items << VtoMenuItem(each.rawValue, each.label(), std::nullopt, false, status == each.rawValue,
                         Format::num(leads->count(each.rawValue).value_or(0)), false, false,
                         std::nullopt, choose(each.rawValue));
  }
  status_->setItems(QVariant::fromValue(items));
  // The count follows the chosen status: with 120 leads in total and 8 paused, it reads 120 under
  // "all" and 8 under paused. A status the store has no count for reads 0.
  const qint64 shown =
      status == QLatin1String("all") ? leads->total() : leads->count(status).value_or(0);
  count_->setText(Format::plural(shown, QStringLiteral("lead"), QStringLiteral("leads")));
  archived_->setVariant(leads->archived() ? ButtonVariant::secondary : ButtonVariant::ghost);
  add_->setVisible(canEdit());
}

void LeadsTab::renderRows() {
  const CampaignLeads *leads = store_->leads();
  const Resource<LeadPage> *page = leads->page();
  const LeadPage *held = page->value();
  table_->setLoading(page->isLoading());
  table_->setLoadingMore(leads->loadingMore());
  // More rows are offered only while the page has a cursor that is not empty. Otherwise the
  // handler is cleared, so one left from an earlier page cannot ask again.
  if (held != nullptr && held->nextCursor && !held->nextCursor->isEmpty()) {
    const std::weak_ptr<CampaignStore> weak = store_;
    table_->setOnLoadMore([weak](bool hold) {
      // Parameters again in place of captures, so that the weak reference and hold outlive this
      // handler's call.
      auto more = [](std::weak_ptr<CampaignStore> weak, bool hold) -> QCoro::Task<> {
        if (const auto store = weak.lock()) {
          auto loading = store->leads()->loadMore(hold);
          co_await loading;
        }
      }(weak, hold);
      Q_UNUSED(more);
    });
  } else {
    table_->setOnLoadMore({});
  }

  const bool edit = canEdit();
  // The actions are set again only when the right to edit has changed, not at each render.
  if (actionsShown_ != edit) {
    actionsShown_ = edit;
    if (edit) {
      // The menu is given as a function with its own copy of the lead, so it does not depend on
      // the reference passed in here, and rowMenu() reads the store's archived view when it is
      // called.
      table_->setActions([this](const CampaignLead &lead) {
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, int(Tokens::Space::s2), 0);
        row->addStretch();
        row->addWidget(
            rowActionsButton([this, lead] { return rowMenu(lead); }, leadsTabRowMenuWidth), 0,
            Qt::AlignVCenter);
        return box;
      });
    } else {
      table_->setActions({});
    }
  }

  const bool selectionChanged = state_->selected != leads->selected();
  if (selectionChanged) {
    // The state is replaced, not edited: whatever still holds the earlier one keeps the selection
    // it was drawn with. The new columns are then built from the copy.
    auto next = std::make_shared<LeadColumns::State>(*state_);
    next->selected = leads->selected();
    state_ = next;
    table_->setColumns(LeadColumns::columns(state_));
  }
  // No page is told apart from a page without leads: the first clears the rows with nullopt, the
  // second sets an empty list. The -1 equals no list size, so the next page that arrives is set
  // whole.
  if (held == nullptr) {
    shownRows_ = -1;
    table_->setRows(std::nullopt);
    return;
  }
  const QList<CampaignLead> &items = held->items;
  // A further page keeps the rows shown and adds its own after them.
  const bool appended = shownRows_ > 0 && items.size() > shownRows_ &&
                        items.first().id == shownFirst_ && items[shownRows_ - 1].id == shownLast_;
  // With 50 rows shown and 100 held, where the first id and the 50th are as before, only items 51
  // to 100 are added. A changed selection sets all the rows again instead. Otherwise the cheap
  // tests of size and end ids come first, and the comparison of whole lists, which finds a lead
  // changed in place, runs only when they find no difference.
  if (appended && !selectionChanged) {
    table_->appendRows(items.mid(shownRows_));
  } else if (appended || shownRows_ != items.size() ||
             (!items.isEmpty() &&
              (items.first().id != shownFirst_ || items.last().id != shownLast_)) ||
             selectionChanged || !table_->rows() || *table_->rows() != items) {
    table_->setRows(items);
  }
  // What the next render compares with, so it has to be updated on each path that leaves rows in
  // the table.
  shownRows_ = items.size();
  shownFirst_ = items.isEmpty() ? QString() : items.first().id;
  shownLast_ = items.isEmpty() ? QString() : items.last().id;
}

// Chooses the view for a table without rows; the order of the tests matters. An error comes first.
// A total other than 0, a search or a status means that filters hide the leads, in the archive
// too. Only with total 0 and no filters does it come down to an empty archive or a campaign
// without leads.
void LeadsTab::renderEmpty() {
  const CampaignLeads *leads = store_->leads();
  const Resource<LeadPage> *page = leads->page();
  EmptyKind kind = EmptyKind::none;
  if (page->error()) {
    kind = EmptyKind::error;
  } else if (leads->total() != 0 || !leads->query().isEmpty() ||
             leads->status() != QLatin1String("all")) {
    kind = EmptyKind::noMatch;
  } else if (leads->archived()) {
    kind = EmptyKind::archived;
  }
  const bool edit = canEdit();
  // The same kind keeps its view, and with it the button being used. Only the error view has
  // something to update: whether a retry is running.
  if (empty_ == kind && kind != EmptyKind::none) {
    if (auto *state = table_->findChild<VtoErrorState *>()) {
      state->setRetrying(page->refreshing());
    }
    return;
  }
  // This view differs by the right to edit, so it stays only while the presence of its add button
  // agrees with that right. The button is found by the object name given below; the two names have
  // to match.
  if (empty_ == kind && kind == EmptyKind::none && actionsShown_ == edit &&
      (table_->findChild<VtoButton *>(QStringLiteral("empty-add")) != nullptr) == edit) {
    return;
  }
  empty_ = kind;
  switch (kind) {
  case EmptyKind::error: {
    auto *state = new VtoErrorState(QStringLiteral("Couldn\u2019t load the leads"), *page->error(),
                                    page->refreshing());
    connect(state, &VtoErrorState::retry, this, [this] {
      const std::weak_ptr<CampaignStore> weak = store_;
      // Replaces the handle of the earlier load, so showEvent() sees the retry as the running one.
      load_ = TaskHandle::start([weak](CancelToken) -> QCoro::Task<> {
        if (const auto store = weak.lock()) {
          auto loading = store->leads()->load();
          co_await loading;
        }
      });
    });
    table_->setEmptyView(state);
    break;
  }
  case EmptyKind::noMatch: {
    // Clears the search and the status but leaves the archive switch alone, so in the archive it
    // shows all archived leads.
    auto *showAll = new VtoButton(QStringLiteral("Show all"), std::nullopt,
                                  ButtonVariant::secondary, ButtonSize::md);
    connect(showAll, &VtoButton::clicked, this, [this] {
      // A set text is not an edit: the search is cleared in the store too.
      if (!search_->text().isEmpty() || !store_->leads()->query().isEmpty()) {
        search_->setText(QString());
        store_->leads()->setQuery(QString());
      }
      store_->leads()->setStatus(QStringLiteral("all"));
    });
    table_->setEmptyView(new VtoEmptyState(QString(Icons::search), QStringLiteral("No leads match"),
                                           QStringLiteral("Try another status or search."),
                                           showAll));
    break;
  }
  case EmptyKind::archived:
    table_->setEmptyView(new VtoEmptyState(
        QString(Icons::archive), QStringLiteral("Nothing in Archived"),
        QStringLiteral("Leads you remove wait here for 30 days, so you can restore them."),
        nullptr));
    break;
  case EmptyKind::none: {
    VtoButton *add = nullptr;
    if (edit) {
      add = new VtoButton(QStringLiteral("Add leads"), QString(Icons::plus), ButtonVariant::primary,
                          ButtonSize::md);
      add->setObjectName(QStringLiteral("empty-add"));
      connect(add, &VtoButton::clicked, this, &LeadsTab::openAddLeads);
    }
    table_->setEmptyView(new VtoEmptyState(
        QString(Icons::leads), QStringLiteral("No leads yet"),
        QStringLiteral("Add leads from one of your lists, a CSV file, or one at a time. Leads on "
                       "the blocklist or unsubscribed are always skipped."),
        add));
    break;
  }
  }
}

QList<VtoMenuItem> LeadsTab::rowMenu(const CampaignLead &lead) {
  QList<VtoMenuItem> items;
  const auto session = store_->session();
  // The entry needs the lead's thread and a session, which gives the workspace's slug. Both
  // strings are copied into the action, and the model is tested when the entry is chosen, as it
  // may have gone by then.
  if (lead.inboxThreadId && session) {
    const QString thread = *lead.inboxThreadId;
    const QString slug = session->workspace().slug;
    items << leadsTabItem(QStringLiteral("thread"), QStringLiteral("Open conversation"),
                          Icons::inbox, [model = model_, slug, thread] {
                            if (model) {
                              model->openThread(slug, thread);
                            }
                          });
  }
  // One maker for two entries: it returns the function that the menu runs later, with the lead and
  // the action's word copied into it.
  const auto pauseOrResume = [this, lead](QString action) {
    return [this, lead, action] {
      runChange([lead, action](CampaignStore &store) -> QCoro::Task<> {
        auto changing = store.leads()->pauseOrResumeLead(lead, action);
        co_await changing;
      });
    };
  };
  // Queued and active leads can be paused and paused ones resumed. A lead with another status gets
  // neither entry.
  if (lead.status == LeadStatus::queued || lead.status == LeadStatus::active) {
    items << leadsTabItem(QStringLiteral("pause"), QStringLiteral("Pause"), Icons::pause,
                          pauseOrResume(QStringLiteral("pause")));
  }
  if (lead.status == LeadStatus::paused) {
    items << leadsTabItem(QStringLiteral("resume"), QStringLiteral("Resume"), Icons::play,
                          pauseOrResume(QStringLiteral("resume")));
  }
  // The archive view decides between the two: Restore there, Remove elsewhere, never both. Remove
  // is the entry marked as dangerous.
  if (store_->leads()->archived()) {
    items << leadsTabItem(QStringLiteral("restore"), QStringLiteral("Restore"),
                          Icons::archiveRestore, [this, lead] { restoreRow(lead); });
  } else {
    items << leadsTabItem(
        QStringLiteral("remove"), QStringLiteral("Remove"), Icons::trash,
        [this, lead] {
          runChange([lead](CampaignStore &store) -> QCoro::Task<> {
            auto removing = store.leads()->removeLead(lead);
            co_await removing;
          });
        },
        true);
  }
  return items;
}

// Restoring works on the store's selection, so a single row is restored by selecting it alone for
// the time being. With a and b ticked and c restored, the selection becomes c; if that fails, a
// and b are ticked again.
void LeadsTab::restoreRow(const CampaignLead &lead) {
  CampaignLeads *leads = store_->leads();
  const QSet<QString> before = leads->selected();
  leads->setSelected({lead.id});
  runChange([before](CampaignStore &store) -> QCoro::Task<> {
    // Tested after the wait, since the object may be gone by then. The earlier selection comes
    // from the capture, which runChange() keeps alive until this has finished.
    QPointer<CampaignLeads> leads = store.leads();
    auto restoring = leads->restoreSelected();
    const bool restored = co_await restoring;
    if (!restored && leads) {
      leads->setSelected(before);
    }
  });
}

void LeadsTab::openAddLeads() {
  AddLeadsModal::open(store_, model_);
}

} // namespace vto
