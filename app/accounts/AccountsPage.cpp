/*
 * Shows the email accounts as a capacity strip, a filter row, a selection bar and a table, fed
 * from one AccountsStore. User input goes to the store through its setters and tasks; the store's
 * signals lead back to showAll() or showSelection(), which update the widgets from its present
 * state. Remembered values such as pickShown_, barShown_, editShown_ and emptyShown_ let these
 * repeated refreshes skip what has not changed. Store and model are held through pointers that
 * turn null when the object dies, hence the tests before use.
 */
#include "accounts/AccountsPage.h"

#include "accounts/AccountColumns.h"
#include "accounts/AccountsStore.h"
#include "accounts/ArchivedAccountsModal.h"
#include "accounts/CapacityStrip.h"
#include "accounts/bulk/AccountSelectionKeys.h"
#include "accounts/bulk/AccountsSelectionBar.h"
#include "accounts/connect/AddAccountModal.h"
#include "accounts/detail/AccountDetail.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/mailboxes/AccountWords.h"
#include "models/mailboxes/MailboxPage.h"
#include "models/workspace/Role.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/menus/VtoMenuButton.h"
#include "tables/layouts/SelectBox.h"
#include "tables/table/RowActionsButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vto {

namespace {

constexpr int contentSpacing = 16;
constexpr int filterSpacing = 12;
constexpr int statusWidth = 150;
constexpr int searchWidth = 300;
constexpr int providerWidth = 170;
constexpr double rowHeight = 36;
constexpr int menuWidth = 180;
// This gap and the padding below are both counted in AccountColumns::actionsWidth: 76 less the
// 32-point menu box, 4 and 8 leaves 32 for the Pause or Resume button. Change them together.
constexpr int actionsGap = 4;
constexpr int actionsPadding = 8;
constexpr double barShift = 4;
constexpr double barFade = 0.16;

// `none` means that there are no accounts, not that there is no view: it has a view of its own in
// showEmpty().
enum class EmptyKind { error, noMatch, none };

// The key of the first row in both filter lists, and the value given to the store to lift either
// filter.
const QString all = QStringLiteral("all");

VtoMenuItem menuItem(const QString &id, const QString &label, QLatin1StringView icon,
                     std::function<void()> action) {
  return VtoMenuItem(id, label, QString(icon), false, false, std::nullopt, false, false,
                     std::nullopt, std::move(action));
}

// Returns the first match. The fallback covers a key that is in none of the rows, so a select
// always has some text to show.
QString labelOf(const QList<std::pair<QString, QString>> &rows, const QString &key,
                const QString &fallback) {
  for (const auto &[rowKey, label] : rows) {
    if (rowKey == key) {
      return label;
    }
  }
  return fallback;
}

} // namespace

// The keys are what the store filters and counts by, the labels are only for display: "failed" is
// shown as "Error". The order here is the order of the menu.
const QList<std::pair<QString, QString>> &AccountsPage::statusFilters() {
  static const QList<std::pair<QString, QString>> rows{
      {QStringLiteral("all"), QStringLiteral("All")},
      {QStringLiteral("active"), QStringLiteral("Connected")},
      {QStringLiteral("verifying"), QStringLiteral("Checking")},
      {QStringLiteral("paused"), QStringLiteral("Paused")},
      {QStringLiteral("failed"), QStringLiteral("Error")},
  };
  return rows;
}

const QList<std::pair<QString, QString>> &AccountsPage::providerFilters() {
  static const QList<std::pair<QString, QString>> rows{
      {QStringLiteral("all"), QStringLiteral("All providers")},
      {QStringLiteral("google"), QStringLiteral("Google")},
      {QStringLiteral("microsoft"), QStringLiteral("Microsoft")},
      {QStringLiteral("smtp_imap"), QStringLiteral("SMTP / IMAP")},
  };
  return rows;
}

// The layout must exist before the setup calls, since they append to it through layout(). The bar
// comes after the table because its place is found from the table's index, which puts it between
// the filters and the rows. Without a store the widgets are still built, but nothing is connected
// or filled.
AccountsPage::AccountsPage(AccountsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(contentSpacing);
  setupHeader();
  setupFilters();
  setupTable();
  bar_ = new AccountsSelectionBar(store_, model_);
  bar_->hide();
  static_cast<QVBoxLayout *>(layout())->insertWidget(layout()->indexOf(table_), bar_);
  keys_ = new AccountSelectionKeys(store_, model_, this);
  connectStore();
  showAll();
}

AccountsPage::~AccountsPage() {
  // Never framed (a test's page, say): the header's buttons are still ours.
  if (actions_ && actions_->parent() == nullptr) {
    delete actions_.data();
  }
}

// No model or no session counts as no right to edit, so row actions stay away until a role is
// known.
bool AccountsPage::canEdit() const {
  if (model_.isNull() || !model_->session()) {
    return false;
  }
  return model_->session()->workspace().role.atLeast(Role::member);
}

void AccountsPage::setupHeader() {
  // Created without a parent and not added to this page's layout, unlike the strip below: it waits
  // for a frame to take it, and until then the destructor owns it.
  actions_ = new QWidget;
  auto *row = new QHBoxLayout(actions_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  archive_ =
      new VtoIconButton(QStringLiteral("Archived accounts"), QString(Icons::archive),
                        ButtonVariant::secondary, ButtonSize::md, false, TooltipPlacement::bottom);
  row->addWidget(archive_);
  connect(archive_, &VtoIconButton::clicked, this, [this] { openArchive(); });
  add_ = new VtoButton(QStringLiteral("Add account"), QString(Icons::plus), ButtonVariant::primary,
                       ButtonSize::md);
  row->addWidget(add_);
  connect(add_, &VtoButton::clicked, this, [this] { addAccount(); });

  strip_ = new CapacityStrip;
  static_cast<QVBoxLayout *>(layout())->addWidget(strip_);
}

void AccountsPage::setupFilters() {
  filters_ = new QWidget;
  auto *row = new QHBoxLayout(filters_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(filterSpacing);

  statusSelect_ = new VtoSelect(QStringLiteral("Status"), QStringLiteral("Status"), QVariant());
  statusSelect_->setFixedWidth(statusWidth);
  row->addWidget(statusSelect_, 0, Qt::AlignVCenter);

  search_ = new VtoTextField(QStringLiteral("Search email, name or tag"), QString(),
                             QString(Icons::search), 36, false, true);
  search_->setFixedWidth(searchWidth);
  row->addWidget(search_, 0, Qt::AlignVCenter);
  // Typing comes back through queryChanged to showFilters(), which writes to the field only when
  // the two texts differ. That comparison is what ends the round trip.
  connect(search_, &VtoTextField::textChanged, this, [this](const QString &text) {
    if (store_) {
      store_->setQuery(text);
    }
  });
  // The stretch takes up the spare width, keeping status and search at the left and pushing the
  // provider select to the right edge.
  row->addStretch();

  providerSelect_ =
      new VtoSelect(QStringLiteral("Provider"), QStringLiteral("All providers"), QVariant());
  providerSelect_->setFixedWidth(providerWidth);
  row->addWidget(providerSelect_, 0, Qt::AlignVCenter);

  static_cast<QVBoxLayout *>(layout())->addWidget(filters_);
}

void AccountsPage::setupTable() {
  // These columns have no selection and no select-all box. The first showSelection() replaces them
  // when there is a store; without one they stay.
  table_ = new VtoTable<Mailbox>(AccountColumns::all());
  table_->setAccessibleName(QStringLiteral("Account list"));
  table_->setFill(true);
  table_->setRowHeight(rowHeight);
  table_->setActionsWidth(AccountColumns::actionsWidth);
  // Every column at its own rule: a long address does not take the tags' share of the width.
  table_->setWidthsByRule(true);
  table_->setRowName([](const Mailbox &mailbox) { return mailbox.address; });
  table_->setOnRowClick([this](const Mailbox &mailbox) { openAccount(mailbox); });
  // The select box takes the click, with Shift for a range, in place of opening the account.
  table_->setOnPieceClick(
      [this](const Mailbox &mailbox, const PieceHit &hit, Qt::KeyboardModifiers modifiers) {
        // Hits on other pieces are ignored here; only the select box's target reaches the store.
        if (store_ && hit.id == QLatin1String(AccountColumns::pickTarget)) {
          store_->toggle(mailbox.id, modifiers.testFlag(Qt::ShiftModifier));
        }
      });
  static_cast<QVBoxLayout *>(layout())->addWidget(table_, 1);
}

// Changes to the data or the filters redo the whole page, while a change of selection or of the
// model takes the shorter path that touches only its own part. The page is the receiver in all of
// these connections, so they end with it.
void AccountsPage::connectStore() {
  if (store_.isNull()) {
    return;
  }
  AccountsStore *store = store_;
  const auto refresh = [this] { showAll(); };
  connect(&store->page(), &ResourceBase::stateChanged, this, refresh);
  connect(&store->page(), &ResourceBase::refreshingChanged, this, refresh);
  connect(store, &AccountsStore::filterChanged, this, refresh);
  connect(store, &AccountsStore::providerChanged, this, refresh);
  connect(store, &AccountsStore::queryChanged, this, refresh);
  connect(store, &AccountsStore::selectedChanged, this, [this] { showSelection(); });
  if (model_) {
    connect(model_, &AppModel::changed, this, [this] { showRoles(); });
  }
}

void AccountsPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The window is looked up at each show and not in the constructor, because a page built without
  // a parent is its own window until it is placed in another.
  keys_->install(window());
  // Showing the page starts the load only when none is running and the store has nothing loaded,
  // so going back and forth does not fetch again. If the store is still not loaded at a later
  // show, another load starts.
  if (store_ && !load_.isRunning() && !store_->loaded()) {
    QPointer<AccountsStore> store = store_;
    load_ = TaskHandle::start([store](CancelToken cancel) -> QCoro::Task<> {
      if (store) {
        auto loading = store->load(cancel);
        co_await loading;
      }
    });
  }
}

void AccountsPage::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // The counterpart of install() in showEvent(): the keys stay on the window only while the page
  // is shown.
  keys_->uninstall();
}

void AccountsPage::showSelection() {
  if (store_.isNull()) {
    return;
  }
  const qsizetype shown = store_->visible().size();
  const qsizetype picked = store_->selectedMailboxes().size();
  // Without the first test an empty table would count as fully picked, since 0 equals 0. This is
  // set before the columns are replaced because the header built from them reads it.
  allPicked_ = shown > 0 && picked == shown;
  // pickShown_ starts out empty and so differs from any set, even an empty one; the first call
  // therefore always installs the columns. Later calls replace them only when the ids differ, as
  // the columns hold their own copy of the set.
  if (pickShown_ != store_->selected()) {
    pickShown_ = store_->selected();
    QPointer<AccountsPage> self(this);
    // The table calls this to build its header and may do so after the page is gone, so the page
    // is reached through a guarded pointer. The box is remembered in selectAll_ for later updates.
    table_->setColumns(AccountColumns::all(*pickShown_, [self](QWidget *parent) -> QWidget * {
      auto *box = new SelectBox(
          self && self->allPicked_,
          [self] {
            if (self) {
              self->pickAll();
            }
          },
          parent);
      box->setAccessibleName(QStringLiteral("Select all accounts"));
      if (self) {
        self->selectAll_ = box;
      }
      return box;
    }));
  }
  // Needed even when the columns were kept: with two rows picked, a change of the visible rows
  // from five to those two makes allPicked_ true while the set of ids is the same.
  if (selectAll_) {
    selectAll_->setOn(allPicked_);
  }
  showBar(picked > 0);
}

SelectBox *AccountsPage::selectAllBox() const {
  return selectAll_.data();
}

// Reads allPicked_ at the moment of the click, so a header built earlier still acts on the present
// state. With two of three rows picked it selects all; with all three picked it clears them.
void AccountsPage::pickAll() {
  if (store_) {
    store_->selectAll(!allPicked_);
  }
}

void AccountsPage::showBar(bool shown) {
  // showSelection() calls this on each refresh. Going from one picked row to two asks for the
  // state already shown and must not start the fade again.
  if (barShown_ == shown) {
    return;
  }
  const bool first = !barShown_.has_value();
  barShown_ = shown;
  bar_->showAll();
  // The first call settles the bar without motion, so a page does not open with a fade. Dropping
  // the effect and the shift also clears what an unfinished fade may have left behind.
  if (first || reduceMotion() || !isVisible()) {
    bar_->setGraphicsEffect(nullptr);
    bar_->setShift(0);
    bar_->setVisible(shown);
    return;
  }
  // The bar fades in from 4 points above its place, and back out the same way.
  auto *fade = new QGraphicsOpacityEffect(bar_);
  // The widget owns the effect and deletes the one it replaces. A second fade can thus destroy the
  // effect of the first while its animation still runs, which is why the handler below holds it in
  // a QPointer.
  bar_->setGraphicsEffect(fade);
  // Also needed when fading out: the bar has to stay visible until the animation ends, and is
  // hidden only then.
  bar_->setVisible(true);
  auto *motion = new QVariantAnimation(bar_);
  motion->setDuration(int(barFade * 1000));
  motion->setEasingCurve(QEasingCurve::InOutQuad);
  motion->setStartValue(shown ? 0.0 : 1.0);
  motion->setEndValue(shown ? 1.0 : 0.0);
  QPointer<QGraphicsOpacityEffect> effect(fade);
  connect(motion, &QVariantAnimation::valueChanged, bar_, [this, effect](const QVariant &value) {
    const double amount = value.toDouble();
    if (effect) {
      effect->setOpacity(amount);
    }
    // At 0 the bar sits 4 points above its place, at 0.5 it is 2 points above, and at 1 it is in
    // place. Fading out runs the same values backwards.
    bar_->setShift(-barShift * (1 - amount));
  });
  connect(motion, &QVariantAnimation::finished, bar_, [this, shown] {
    bar_->setGraphicsEffect(nullptr);
    bar_->setShift(0);
    // A fade-in that ends after the bar was dismissed must not show it again, so the wanted state
    // is read once more here.
    bar_->setVisible(shown && barShown_ == true);
  });
  motion->start(QAbstractAnimation::DeleteWhenStopped);
}

// Puts every widget in step with the store and can be run at any time. The strip and the tests for
// visibility use all rows, while the table gets only those that pass the filters. If 10 accounts
// are loaded and none match, strip and filters stay on screen, so the filters can be undone.
void AccountsPage::showAll() {
  if (store_.isNull()) {
    return;
  }
  const Resource<MailboxPage> &page = store_->page();
  const QList<Mailbox> rows = store_->rows();
  // Only a load with nothing to show yet counts here; a reload over existing rows keeps the
  // strip's figures.
  const bool loading = page.value() == nullptr && page.isLoading();
  strip_->setVisible(!rows.isEmpty() || loading);
  strip_->setFigures(StripFigures::of(rows), loading);
  filters_->setVisible(!rows.isEmpty());
  showFilters();
  showRoles();
  table_->setLoading(page.isLoading());
  // No value and an empty list are told apart: nullopt stands for rows not known yet, an empty
  // list for a loaded page where nothing passes the filters.
  table_->setRows(page.value() != nullptr ? std::optional(store_->visible()) : std::nullopt);
  showEmpty();
  showSelection();
}

QList<VtoMenuItem> AccountsPage::statusItems() {
  QList<VtoMenuItem> items;
  if (store_.isNull()) {
    return items;
  }
  for (const auto &[key, label] : statusFilters()) {
    const QString chosen = key;
    std::optional<QString> hint;
    // "All" carries no count; the other rows show how many accounts have that status.
    if (key != all) {
      hint = Format::num(store_->count(key));
    }
    // The tick and the count are fixed when the item is built, so showFilters() makes new items on
    // each refresh.
    items.append(VtoMenuItem(chosen, label, std::nullopt, false, store_->filter() == key, hint,
                             false, false, std::nullopt, [this, chosen] {
                               if (store_) {
                                 store_->setFilter(chosen);
                               }
                             }));
  }
  return items;
}

QList<VtoMenuItem> AccountsPage::providerItems() {
  QList<VtoMenuItem> items;
  if (store_.isNull()) {
    return items;
  }
  for (const auto &[key, label] : providerFilters()) {
    const QString chosen = key;
    items.append(VtoMenuItem(chosen, label, std::nullopt, false, store_->provider() == key,
                             std::nullopt, false, false, std::nullopt, [this, chosen] {
                               if (store_) {
                                 store_->setProvider(chosen);
                               }
                             }));
  }
  return items;
}

void AccountsPage::showFilters() {
  // The list's own label for "all" is "All", which would not say what the select filters, so that
  // key shows "Status" instead. The provider list needs no such case because its first label is
  // already "All providers".
  const QString status = store_->filter() == all
                             ? QStringLiteral("Status")
                             : labelOf(statusFilters(), store_->filter(), QStringLiteral("Status"));
  statusSelect_->setValue(status);
  statusSelect_->setItems(QVariant::fromValue(statusItems()));
  providerSelect_->setValue(
      labelOf(providerFilters(), store_->provider(), QStringLiteral("All providers")));
  providerSelect_->setItems(QVariant::fromValue(providerItems()));
  // This is how a query changed elsewhere reaches the field, such as the empty one set by the
  // "Show all" button.
  if (search_->text() != store_->query()) {
    search_->setText(store_->query());
  }
}

void AccountsPage::showRoles() {
  const bool edit = canEdit();
  // Runs on every refresh and on each change of the model, so the row actions are set again only
  // when the right to edit has really changed.
  if (editShown_ == edit) {
    return;
  }
  editShown_ = edit;
  if (edit) {
    table_->setActions([this](const Mailbox &mailbox) { return rowActions(mailbox); });
  } else {
    // An empty function takes the actions away from the rows.
    table_->setActions({});
  }
}

// Adds at most one quick button, with Pause winning if both are allowed. The mailbox is captured
// by value, so the handlers outlive the reference passed in but act on the account as it was when
// the row's actions were built.
QWidget *AccountsPage::rowActions(const Mailbox &mailbox) {
  auto *box = new QWidget;
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, actionsPadding, 0);
  row->setSpacing(actionsGap);
  // Keeps the buttons at the right, so the menu button lines up from row to row even where there
  // is no quick button.
  row->addStretch();
  VtoIconButton *quick = nullptr;
  if (mailbox.canPause()) {
    quick = new VtoIconButton(QStringLiteral("Pause"), QString(Icons::pause), ButtonVariant::ghost,
                              ButtonSize::sm, false, TooltipPlacement::bottom);
    connect(quick, &VtoIconButton::clicked, this, [this, mailbox] {
      act([mailbox](AccountsStore *s, CancelToken c) { return s->pause(mailbox, std::move(c)); });
    });
  } else if (mailbox.canResume()) {
    quick = new VtoIconButton(QStringLiteral("Resume"), QString(Icons::play), ButtonVariant::ghost,
                              ButtonSize::sm, false, TooltipPlacement::bottom);
    connect(quick, &VtoIconButton::clicked, this, [this, mailbox] {
      act([mailbox](AccountsStore *s, CancelToken c) { return s->resume(mailbox, std::move(c)); });
    });
  }
  if (quick != nullptr) {
    row->addWidget(quick, 0, Qt::AlignVCenter);
  }
  QPointer<AccountsPage> self(this);
  row->addWidget(
      rowActionsButton(
          [self, mailbox] { return self ? self->rowMenu(mailbox) : QList<VtoMenuItem>(); },
          menuWidth),
      0, Qt::AlignVCenter);
  return box;
}

// Hands the work to the store's run() along with its cancel token. The store is tested again
// inside the task, since it may be gone by the time the body runs.
void AccountsPage::act(std::function<QCoro::Task<>(AccountsStore *, CancelToken)> work) {
  if (store_.isNull()) {
    return;
  }
  QPointer<AccountsStore> store = store_;
  store_->run([store, work](CancelToken cancel) -> QCoro::Task<> {
    if (store) {
      auto working = work(store, cancel);
      co_await working;
    }
  });
}

QList<VtoMenuItem> AccountsPage::rowMenu(const Mailbox &mailbox) {
  QPointer<AccountsPage> self(this);
  // Wraps a store call as a menu action that does nothing once the page has gone, since an open
  // menu may outlast it.
  const auto run = [self](std::function<QCoro::Task<>(AccountsStore *, CancelToken)> work) {
    return [self, work] {
      if (self) {
        self->act(work);
      }
    };
  };
  QList<VtoMenuItem> items;
  if (mailbox.canPause()) {
    items << menuItem(QStringLiteral("pause"), QStringLiteral("Pause"), Icons::pause,
                      run([mailbox](AccountsStore *s, CancelToken c) {
                        return s->pause(mailbox, std::move(c));
                      }));
  }
  if (mailbox.canResume()) {
    items << menuItem(QStringLiteral("resume"), QStringLiteral("Resume"), Icons::play,
                      run([mailbox](AccountsStore *s, CancelToken c) {
                        return s->resume(mailbox, std::move(c));
                      }));
  }
  if (mailbox.canVerify()) {
    items << menuItem(QStringLiteral("verify"), QStringLiteral("Test connection"), Icons::refresh,
                      run([mailbox](AccountsStore *s, CancelToken c) {
                        return s->testConnection(mailbox, std::move(c));
                      }));
  }
  items << VtoMenuItem::separator();
  items << menuItem(QStringLiteral("rampup"), QStringLiteral("Open in Rampup"), Icons::rampup,
                    [self, mailbox] {
                      if (self) {
                        self->openInRampup(mailbox);
                      }
                    });
  return items;
}

// Expects a store; showAll() has tested for one. An error outranks the other kinds, and having
// rows means that the filters hid them, so the "No accounts match" view is chosen.
void AccountsPage::showEmpty() {
  const Resource<MailboxPage> &page = store_->page();
  EmptyKind kind = EmptyKind::none;
  if (page.error()) {
    kind = EmptyKind::error;
  } else if (!store_->rows().isEmpty()) {
    kind = EmptyKind::noMatch;
  }
  // A view of the same kind is kept, so its buttons are not replaced on each refresh. Only the
  // error view has something to update: after Retry, the change in refreshing leads back here and
  // sets its retrying state. For the other kinds the lookup finds nothing.
  if (int(kind) == emptyShown_) {
    if (auto *state = table_->findChild<VtoErrorState *>()) {
      state->setRetrying(page.refreshing());
    }
    return;
  }
  emptyShown_ = int(kind);
  switch (kind) {
  case EmptyKind::error: {
    auto *state = new VtoErrorState(QStringLiteral("Couldn\u2019t load accounts"), *page.error(),
                                    page.refreshing());
    connect(state, &VtoErrorState::retry, this, [this] {
      if (store_) {
        store_->startReload();
      }
    });
    table_->setEmptyView(state);
    break;
  }
  case EmptyKind::noMatch: {
    auto *showAll = new VtoButton(QStringLiteral("Show all"), std::nullopt,
                                  ButtonVariant::secondary, ButtonSize::md);
    connect(showAll, &VtoButton::clicked, this, [this] {
      if (store_) {
        // All three are lifted together, since any one left in place could still hide every row.
        store_->setFilter(all);
        store_->setProvider(all);
        store_->setQuery(QString());
      }
    });
    table_->setEmptyView(
        new VtoEmptyState(QString(Icons::search), QStringLiteral("No accounts match"),
                          QStringLiteral("Try another status, provider or search."), showAll));
    break;
  }
  case EmptyKind::none: {
    auto *add = new VtoButton(QStringLiteral("Add account"), QString(Icons::plus),
                              ButtonVariant::primary, ButtonSize::md);
    connect(add, &VtoButton::clicked, this, [this] { addAccount(); });
    table_->setEmptyView(new VtoEmptyState(
        QString(Icons::accounts), QStringLiteral("No email accounts yet"),
        QStringLiteral("Connect the inboxes you send from. Each one warms up, then joins your "
                       "campaigns."),
        add));
    break;
  }
  }
}

void AccountsPage::openAccount(const Mailbox &mailbox) {
  if (model_.isNull() || store_.isNull()) {
    return;
  }
  // The ramp-up hook is passed along so that the detail page can open the roadmap the way this
  // page does.
  AccountDetail::open(store_, model_, mailbox.id, mailbox.address, rampupHook_);
}

void AccountsPage::openArchive() {
  if (model_.isNull() || store_.isNull()) {
    return;
  }
  ArchivedAccountsModal::open(store_, model_);
}

void AccountsPage::addAccount() {
  if (model_.isNull()) {
    return;
  }
  // The page of an account added there opens its roadmap as this page's rows do.
  AddAccountModal::present(store_, model_, std::nullopt, rampupHook_);
}

// A hook, when set, takes over completely and receives the mailbox. Without one the router opens
// the ramp-up page, which is not told which account was meant. Either way a session is required
// first.
void AccountsPage::openInRampup(const Mailbox &mailbox) {
  if (model_.isNull() || !model_->session()) {
    return;
  }
  if (rampupHook_) {
    rampupHook_(mailbox);
    return;
  }
  model_->router()->go(Page::rampup);
}

} // namespace vto
