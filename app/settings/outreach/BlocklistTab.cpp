/*
 * Builds a settings tab that lists blocked emails and domains page by page, with a search, row
 * ticks, an archive view and a switch for unsubscribes. Typing, a switch of mode and showing the
 * tab go through startKeyedLoad, which compares a key made of search and mode, then asks for a
 * first page. Answers fill rows_, next_, total_ and archivedCount_, and showTable and syncHeader
 * draw the widgets from those fields. generation_ ties an answer to the key it was asked under, so
 * a late one can't overwrite newer rows. Ticks are kept as ids in picked_, apart from the rows,
 * and are matched to the loaded rows when needed.
 */
#include "settings/outreach/BlocklistTab.h"

#include "settings/ActionCard.h"
#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextArea.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "models/settings/RequestsSettings.h"
#include "models/workspace/WorkspaceDetail.h"
#include "overlays/desktop/OpenFilePanel.h"
#include "overlays/desktop/SaveFilePanel.h"
#include "tables/layouts/SelectBox.h"
#include "tables/table/VtoTable.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <chrono>

namespace vto {

namespace {

constexpr int blocklistSpacing = 20;
constexpr int blocklistCardSpacing = 12;
constexpr double blocklistPadding = 24;
// The first page and later ones pass the same size, so a cursor is followed with the page size it
// was made under.
constexpr qint64 blocklistPageSize = 100;
// Applied only when rows are already held; with none, the request goes out at once.
constexpr auto blocklistTypingWait = std::chrono::milliseconds(250);

} // namespace

// The order of building matters: the live cards stack in the order they are added, so the switch
// and the add card come before the list card. showTable and syncHeader run last because between
// them they touch the table, the export and mode buttons and the list card. askOpenLocation is
// overloaded, so qOverload picks the form that takes a QString.
BlocklistTab::BlocklistTab(WorkspaceSession *session, SettingsStore *store, AppModel *model,
                           QWidget *parent)
    : QWidget(parent), session_(session), store_(store), model_(model), savePanel_(askSaveLocation),
      openPanel_(qOverload<QString>(&askOpenLocation)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(blocklistSpacing);
  Clock &clock = model_ ? model_->clock() : Clock::system();

  // The search, the table and the mode button: one body that moves between the two cards, so
  // the search survives a switch of mode.
  body_ = new QWidget;
  auto *stack = new QVBoxLayout(body_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(blocklistCardSpacing);
  search_ = new VtoTextField(QStringLiteral("Search emails and domains"), QString(),
                             QString(Icons::search), 36, false, true);
  search_->setAccessibleName(QStringLiteral("Search emails and domains"));
  stack->addWidget(search_);
  // Not forced, so an edit that leaves the trimmed text alone, such as a trailing space, loads
  // nothing.
  connect(search_, &VtoTextField::textChanged, this, [this] { startKeyedLoad(false); });
  table_ = new VtoTable<BlockEntry>(liveColumns(), nullptr, clock);
  table_->setAccessibleName(QStringLiteral("Blocklist"));
  table_->setFill(false);
  table_->setRowKey([](const BlockEntry &entry) { return entry.id; });
  table_->setRowName([](const BlockEntry &entry) { return entry.value; });
  // A click on a piece other than the tick box is ignored here.
  table_->setOnPieceClick(
      [this](const BlockEntry &entry, const PieceHit &hit, Qt::KeyboardModifiers) {
        if (hit.id == QLatin1String(pickTarget)) {
          togglePick(entry);
        }
      });
  // The role is read once, here and below: row actions, the add card and the take-off button are
  // not built later if the role rises while the tab exists.
  if (mayChange()) {
    table_->setActions([this](const BlockEntry &entry) { return rowActions(entry); });
  }
  stack->addWidget(table_);
  modeButton_ =
      new VtoButton(QString(), QString(Icons::archive), ButtonVariant::ghost, ButtonSize::sm);
  stack->addWidget(modeButton_, 0, Qt::AlignLeft);
  connect(modeButton_, &VtoButton::clicked, this, [this] { setArchived(!showArchived_); });

  // The live view: the switch, the add card, then the list card with its actions in the corner.
  liveView_ = new QWidget;
  liveStack_ = new QVBoxLayout(liveView_);
  liveStack_->setContentsMargins(0, 0, 0, 0);
  liveStack_->setSpacing(blocklistSpacing);
  setupSwitch();
  if (mayChange()) {
    setupAddCard();
  }
  auto *actions = new QWidget;
  auto *actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  actionRow->setSpacing(8);
  // Below member, takeOffButton_ stays null, which is why syncPicks tests it before use.
  if (mayChange()) {
    takeOffButton_ =
        new VtoButton(QString(), QString(Icons::trash), ButtonVariant::secondary, ButtonSize::sm);
    actionRow->addWidget(takeOffButton_);
    connect(takeOffButton_, &VtoButton::clicked, this, [this] { takeOff(pickedRows()); });
  }
  exportButton_ = new VtoButton(QStringLiteral("Export CSV"), QString(Icons::download),
                                ButtonVariant::secondary, ButtonSize::sm);
  actionRow->addWidget(exportButton_);
  connect(exportButton_, &VtoButton::clicked, this, &BlocklistTab::exportCsv);
  liveHolder_ = new QWidget;
  auto *liveHolderStack = new QVBoxLayout(liveHolder_);
  liveHolderStack->setContentsMargins(0, 0, 0, 0);
  liveHolderStack->addWidget(body_);
  listCard_ = new ActionCard(QStringLiteral("Blocklist"), std::nullopt, actions, liveHolder_);
  liveStack_->addWidget(listCard_);
  column->addWidget(liveView_);

  // The archive: one card of its own, in a view of its own so that its shadow hides with it.
  archivedView_ = new QWidget;
  auto *archivedColumn = new QVBoxLayout(archivedView_);
  archivedColumn->setContentsMargins(0, 0, 0, 0);
  archivedHolder_ = new QWidget;
  auto *archivedHolderStack = new QVBoxLayout(archivedHolder_);
  archivedHolderStack->setContentsMargins(0, 0, 0, 0);
  archivedCard_ = new VtoCard(
      QStringLiteral("Archived"),
      QStringLiteral("Entries taken off the blocklist wait here for 30 days, then go for good. "
                     "They block nothing until restored."),
      false, blocklistPadding, archivedHolder_);
  archivedColumn->addWidget(archivedCard_);
  archivedView_->hide();
  column->addWidget(archivedView_);
  // The cards keep their own heights at the top of whatever room the tab is given.
  column->addStretch(1);

  showTable();
  syncHeader();
}

BlocklistTab::~BlocklistTab() = default;

// The hint is fixed by the role at build time, while syncSwitch reads the role again each time it
// runs. The card is hidden until the store holds a workspace record.
void BlocklistTab::setupSwitch() {
  const bool admin = session_ && session_->workspace().role.atLeast(Role::admin);
  switch_ = new VtoToggle(
      QStringLiteral("Add unsubscribes to the blocklist"),
      admin ? QStringLiteral("Anyone who unsubscribes is never emailed again, from any campaign. "
                             "Recommended.")
            : QStringLiteral("Only owners and admins can change it."),
      true, !admin);
  unsubscribesCard_ =
      new VtoCard(QStringLiteral("Unsubscribes"), std::nullopt, false, blocklistPadding, switch_);
  liveStack_->addWidget(unsubscribesCard_);
  connect(switch_, &VtoToggle::clicked, this, [this] {
    const WorkspaceDetail *held = store_ ? store_->workspace().value() : nullptr;
    if (held == nullptr) {
      return;
    }
    // The switch shows the store's record: it moves when the saved record comes back.
    const WorkspaceDetail workspace = *held;
    // The wanted value is the opposite of the stored one, not of what the toggle shows. A record
    // without the setting counts as on, so the first click on it asks for off.
    const bool wanted = !workspace.unsubscribesToBlocklist.value_or(true);
    // Puts the toggle back to the stored value before the save starts.
    syncSwitch();
    setUnsubscribes(wanted, workspace);
  });
  if (store_) {
    connect(&store_->workspace(), &ResourceBase::stateChanged, this, &BlocklistTab::syncSwitch);
  }
  syncSwitch();
}

// Draws the switch from the store's record, with a missing setting read as on. It is enabled only
// for an admin or above with no save under way, so after savingSwitch_ changes this has to run
// again to free or lock it.
void BlocklistTab::syncSwitch() {
  const WorkspaceDetail *held = store_ ? store_->workspace().value() : nullptr;
  unsubscribesCard_->setVisible(held != nullptr);
  if (held == nullptr) {
    return;
  }
  const bool admin = session_ && session_->workspace().role.atLeast(Role::admin);
  switch_->setOn(held->unsubscribesToBlocklist.value_or(true));
  switch_->setEnabled(admin && !savingSwitch_);
}

void BlocklistTab::setupAddCard() {
  auto *form = new QWidget;
  auto *stack = new QVBoxLayout(form);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(blocklistCardSpacing);
  addText_ = new VtoTextArea(QStringLiteral("someone@example.com\nexample.com"), QString(), 100);
  addText_->setAccessibleName(QStringLiteral("Emails or domains"));
  addField_ = new VtoField(QStringLiteral("Emails or domains"),
                           QStringLiteral("One per line or separated by commas. A domain blocks "
                                          "everyone at it."),
                           std::nullopt, addText_);
  stack->addWidget(addField_);
  // An error speaks about the text that was sent, so the first edit clears it.
  connect(addText_, &VtoTextArea::textChanged, this, [this] {
    addError_.reset();
    syncAdd();
  });
  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  addButton_ = new VtoButton(QStringLiteral("Add to blocklist"), std::nullopt,
                             ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(addButton_);
  connect(addButton_, &VtoButton::clicked, this, [this] { addEntries(addText_->text()); });
  importButton_ = new VtoButton(QStringLiteral("Import CSV"), QString(Icons::upload),
                                ButtonVariant::secondary, ButtonSize::md);
  buttons->addWidget(importButton_);
  connect(importButton_, &VtoButton::clicked, this, &BlocklistTab::importFile);
  buttons->addStretch(1);
  stack->addLayout(buttons);
  addCard_ = new VtoCard(QStringLiteral("Block emails or domains"),
                         QStringLiteral("Campaign uploads skip them, the sender refuses them, and "
                                        "leads already in a campaign stop."),
                         false, blocklistPadding, form);
  liveStack_->addWidget(addCard_);
  syncAdd();
}

// Safe to call for a role without the add card, since it returns while addCard_ is null. Text of
// only spaces or line breaks leaves the add button disabled, and an add under way disables the
// import button too.
void BlocklistTab::syncAdd() {
  if (addCard_ == nullptr) {
    return;
  }
  addField_->setError(addError_);
  addButton_->setLoading(adding_);
  addButton_->setEnabled(!addText_->text().trimmed().isEmpty());
  importButton_->setEnabled(!adding_);
}

// Without a session the answer is false, so the tab is built as read-only.
bool BlocklistTab::mayChange() const {
  return session_ && session_->workspace().role.atLeast(Role::member);
}

// The identity of a list request: " acme " in the live view gives "acme|false", and the same
// search in the archive gives "acme|true". Anything else that comes to change what a first page
// returns must be part of it, or startKeyedLoad will take the old rows as current.
QString BlocklistTab::taskKey() const {
  return search_->text().trimmed() + QLatin1Char('|') +
         (showArchived_ ? QStringLiteral("true") : QStringLiteral("false"));
}

SelectBox *BlocklistTab::pickAllBox() const {
  return pickAll_.data();
}

// Covers the loaded rows only, not the whole list on the service. No rows, or an empty list,
// counts as not all ticked.
bool BlocklistTab::allTicked() const {
  return rows_ && !rows_->isEmpty() && pickedRows().size() == rows_->size();
}

// Ticked rows among those loaded, in table order. Ids in picked_ whose rows a search has filtered
// out are left out but kept: with three ticked and one still matching, this returns one, and the
// other two count again once their rows are loaded.
QList<BlockEntry> BlocklistTab::pickedRows() const {
  QList<BlockEntry> out;
  if (rows_) {
    for (const BlockEntry &entry : *rows_) {
      if (picked_.contains(entry.id)) {
        out.append(entry);
      }
    }
  }
  return out;
}

void BlocklistTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored; only a show made by the application reloads. It is forced because the key is usually
  // unchanged then.
  if (!event->spontaneous()) {
    startKeyedLoad(true);
  }
}

// Starts a first-page load when the key changed, or regardless when forced. With rows on screen it
// waits 250 ms first; with none, as on the first show or after a switch of mode, it asks at once.
// A forced load under the same key keeps generation_, so a request already out may still deliver
// its answer.
void BlocklistTab::startKeyedLoad(bool force) {
  const QString key = taskKey();
  if (!force && key_ == key) {
    return;
  }
  if (key_ != key) {
    // Every answer asked under the older key is dropped from here on.
    ++generation_;
    // The older page request returns early on its stale generation and never clears this flag
    // itself, so it has to be cleared here or the new list could load no further pages.
    loadingMore_ = false;
    more_ = TaskHandle();
  }
  key_ = key;
  const bool wait = rows_.has_value();
  Clock &clock = model_ ? model_->clock() : Clock::system();
  QPointer<BlocklistTab> self(this);
  keyed_ = TaskHandle::start([self, wait, &clock](CancelToken cancel) -> QCoro::Task<> {
    if (wait) {
      // The tab may be destroyed during the sleep, so self is tested before anything else is read
      // through it.
      if (!co_await clock.sleep(blocklistTypingWait, cancel) || !self) {
        co_return;
      }
    }
    if (cancel.isCancelled() || !self) {
      co_return;
    }
    auto loading = self->loadFirstPage();
    co_await loading;
  });
}

// The retry path: it asks again for the current search and mode with no key check and no wait,
// under the same generation_.
void BlocklistTab::startFirstPage() {
  QPointer<BlocklistTab> self(this);
  retry_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
    if (self) {
      auto loading = self->loadFirstPage();
      co_await loading;
    }
  });
}

// The generation, search text and mode are all read before the first suspension, so they describe
// the same request. After the await, the tab may be gone or the key may have moved on, and either
// ends the work without touching a widget.
QCoro::Task<> BlocklistTab::loadFirstPage() {
  QPointer<BlocklistTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  if (!session) {
    co_return;
  }
  const quint64 generation = generation_;
  auto sending = session->send(Requests::suppressions(search_->text().trimmed(), showArchived_,
                                                      std::nullopt, blocklistPageSize));
  const auto answer = co_await sending;
  if (!self || self->generation_ != generation) {
    co_return;
  }
  if (!answer) {
    const APIError error = APIError::wrap(answer.error());
    // A cancelled request is no failure to show, so loadError_ keeps what it had.
    if (!error.isCancelled()) {
      loadError_ = error;
    }
    showTable();
    syncHeader();
    co_return;
  }
  showFirstPage(*answer);
}

// Replaces the rows, cursor and counts together. picked_ is left alone, so ticks outlast a search
// or a reload.
void BlocklistTab::showFirstPage(const BlockPage &page) {
  rows_ = page.items;
  next_ = page.nextCursor;
  total_ = page.total;
  archivedCount_ = page.archivedCount;
  loadError_.reset();
  showTable();
  syncHeader();
}

// Does nothing without a cursor or while another page is loading, so repeated calls from the table
// can't append the same page twice. A failure goes to the session's report and leaves the rows and
// next_ as they are, so the same page can be asked for again.
QCoro::Task<> BlocklistTab::loadNextPage() {
  QPointer<BlocklistTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  if (!session || !next_ || loadingMore_) {
    co_return;
  }
  loadingMore_ = true;
  table_->setLoadingMore(true);
  const quint64 generation = generation_;
  auto sending = session->send(
      Requests::suppressions(search_->text().trimmed(), showArchived_, next_, blocklistPageSize));
  const auto answer = co_await sending;
  // A page asked for under an older key belongs to rows that are gone.
  if (!self || self->generation_ != generation) {
    co_return;
  }
  loadingMore_ = false;
  table_->setLoadingMore(false);
  if (!answer) {
    if (session) {
      session->report(APIError::wrap(answer.error()));
    }
    co_return;
  }
  appendPage(*answer);
}

// Adds to both rows_ and the table, which must stay in step because ticks and "all ticked" are
// worked out from rows_. offerMore then follows the new cursor, or withdraws the offer after the
// last page.
void BlocklistTab::appendPage(const BlockPage &page) {
  if (!rows_) {
    rows_.emplace();
  }
  rows_->append(page.items);
  next_ = page.nextCursor;
  table_->appendRows(page.items);
  offerMore();
  // The ticks are as they were: the cells made with them stand, and only the new rows are made.
  syncPicks(false);
}

// Ticks and rows belong to one mode, so both are dropped. With rows_ empty the table shows as
// loading and startKeyedLoad skips its wait; showArchived_ must change before that call, since it
// is part of the key.
void BlocklistTab::setArchived(bool archived) {
  picked_.clear();
  rows_.reset();
  showArchived_ = archived;
  liveView_->setVisible(!archived);
  archivedView_->setVisible(archived);
  (archived ? archivedHolder_ : liveHolder_)->layout()->addWidget(body_);
  // syncPicks never sets columns in the archive, so they must be set here.
  table_->setColumns(archived ? archivedColumns() : liveColumns());
  showTable();
  syncHeader();
  startKeyedLoad(false);
}

void BlocklistTab::togglePick(const BlockEntry &entry) {
  // remove reports whether the id was there, so one call both unticks and tells when to tick
  // instead.
  if (!picked_.remove(entry.id)) {
    picked_.insert(entry.id);
  }
  syncPicks();
}

// Clears every tick first, including those on rows a search has hidden, then ticks the loaded rows
// unless all were ticked already. Pages loaded later come in unticked.
void BlocklistTab::togglePickAll(bool allTicked) {
  picked_.clear();
  if (!allTicked && rows_) {
    for (const BlockEntry &entry : *rows_) {
      picked_.insert(entry.id);
    }
  }
  syncPicks();
}

// Draws the body from rows_ and loadError_. The error view takes the table's place only when no
// rows are held; rows from an earlier load stay on screen after a failed one. The empty view is
// chosen anew each time, with a search taking precedence over the archive wording.
void BlocklistTab::showTable() {
  if (!rows_ && loadError_) {
    if (error_ == nullptr) {
      error_ = new VtoErrorState(QStringLiteral("Couldn\u2019t load the blocklist"), *loadError_);
      // Index 1 puts it between the search field and the table, so the search stays usable above
      // an error.
      static_cast<QVBoxLayout *>(body_->layout())->insertWidget(1, error_);
      connect(error_, &VtoErrorState::retry, this, &BlocklistTab::startFirstPage);
    } else {
      error_->setError(*loadError_);
    }
    error_->show();
    table_->hide();
    return;
  }
  if (error_ != nullptr) {
    error_->hide();
  }
  table_->show();
  const bool searching = !search_->text().trimmed().isEmpty();
  QString title;
  QString text;
  if (searching) {
    title = QStringLiteral("Nothing matches that search");
  } else if (showArchived_) {
    title = QStringLiteral("Nothing in Archived");
  } else {
    title = QStringLiteral("The blocklist is empty");
    text = QStringLiteral("Unsubscribes and bounces land here on their own. Add competitors or "
                          "anyone who asked not to be emailed.");
  }
  table_->setEmptyView(new VtoEmptyState(QString(Icons::ban), title, text));
  // No rows yet means loading, while an empty list means loaded with nothing in it, which is when
  // the empty view applies.
  table_->setLoading(!rows_.has_value());
  table_->setRows(rows_);
  offerMore();
  syncPicks();
}

// Must run whenever next_ changes: a null cursor removes the table's callback, so no request
// follows the last page.
void BlocklistTab::offerMore() {
  if (!next_) {
    table_->setOnLoadMore(nullptr);
    return;
  }
  QPointer<BlocklistTab> self(this);
  table_->setOnLoadMore([self](bool) {
    if (self) {
      self->more_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
        if (self) {
          auto loading = self->loadNextPage();
          co_await loading;
        }
      });
    }
  });
}

// An unknown total counts as 0, so export stays disabled until a first page has brought a count
// above zero.
void BlocklistTab::syncExport() {
  exportButton_->setLoading(exporting_);
  exportButton_->setEnabled(total_.value_or(0) > 0);
}

// In the archive the mode button always shows, as it is the way back. In the live view it hides
// when archivedCount_ is 0.
void BlocklistTab::syncHeader() {
  syncExport();
  listCard_->card()->setDescription(
      total_ ? std::optional(
                   Format::plural(*total_, QStringLiteral("entry"), QStringLiteral("entries")))
             : std::nullopt);
  if (showArchived_) {
    modeButton_->setTitle(QStringLiteral("Back to the blocklist"));
    modeButton_->setIconKey(std::nullopt);
    modeButton_->show();
  } else {
    modeButton_->setTitle(QStringLiteral("Archived (") + Format::num(archivedCount_) +
                          QLatin1Char(')'));
    modeButton_->setIconKey(QString(Icons::archive));
    modeButton_->setVisible(archivedCount_ >= 1);
  }
}

// Brings the take-off button, the tick cells and the pick-all box in line with picked_. The count
// covers loaded rows only, so it matches what pickedRows hands to takeOff. Pass false only when no
// tick changed, as the live cells are then not made again.
void BlocklistTab::syncPicks(bool ticksChanged) {
  const QList<BlockEntry> shown = pickedRows();
  if (takeOffButton_ != nullptr) {
    takeOffButton_->setTitle(QStringLiteral("Take ") + Format::num(shown.size()) +
                             QStringLiteral(" off"));
    takeOffButton_->setVisible(!shown.isEmpty() && !showArchived_);
  }
  if (ticksChanged && !showArchived_ && mayChange()) {
    // The cells read the ticks they were made with.
    table_->setColumns(liveColumns());
  }
  // The box can be absent, so it is tested before use.
  if (pickAll_) {
    pickAll_->setOn(allTicked());
  }
}

} // namespace vto
