/*
 * Shows one lead list as a header row over a table, drawing both from a result set and from the
 * store's held lists. Signals of the result set and the store lead into three render methods,
 * which read the current state afresh, so they may run repeatedly and in whatever order the
 * signals arrive. The user's moves go the other way: renaming through the store, leaving through
 * the store's tab and the router, exporting through a modal. Header and body have to be built
 * before the first render, because the renders use the widgets made there. Work that awaits a
 * request holds guarded pointers, since the page, the store or the results may be gone when it
 * resumes.
 */
#include "leads/lists/LeadListView.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"
#include "leads/TitleBarHeader.h"
#include "leads/card/LeadCard.h"
#include "leads/lists/ExportModal.h"
#include "leads/pickers/ListPicker.h"
#include "leads/results/ColumnsMenu.h"
#include "leads/results/LeadsTable.h"
#include "leads/results/SelectionBar.h"
#include "leads/results/SelectionKeys.h"

#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "models/leads/LeadList.h"
#include "tables/table/VtoTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int listPageInset = 24;
constexpr int listHeaderSpacing = 12;
constexpr int listBodySpacing = 12;
constexpr int listSkeletonWidth = 240;

// Ctrl+[ in the page's window while it shows, taken before the window's shortcuts (the
// sidebar's Ctrl+[), and Escape in the rename field.
class ListPageKeys final : public QObject {
public:
  // The view is the parent, so the filter is deleted with it, and Qt drops a deleted filter from
  // the application.
  explicit ListPageKeys(LeadListView *view) : QObject(view), view_(view) {}

protected:
  // Qt sends a ShortcutOverride before it looks for a matching shortcut. Accepting that event
  // makes the same key arrive again as a plain KeyPress, and the action runs only on this second
  // pass, so one press acts once. The type test comes first because the filter sees the
  // application's events and the cast to QKeyEvent holds only for these two types.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
      return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    const auto *widget = qobject_cast<QWidget *>(watched);
    // A key event can also reach a QWindow, which is no widget and is passed on here. The window
    // comparison leaves keys typed in a dialog or another window alone.
    if (widget == nullptr || !view_->isVisible() || widget->window() != view_->window()) {
      return false;
    }
    // The keypad flag is masked out, then the rest is compared for equality: Ctrl+[ matches,
    // Ctrl+Shift+[ does not.
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_BracketLeft && held == Qt::ControlModifier) {
      if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // delivered as a key press instead of a shortcut
        return true;
      }
      view_->backToLists();
      return true;
    }
    // The line edit inside the field receives the keys, so it is compared rather than the field
    // itself. Both passes are swallowed, which keeps Escape from reaching a shortcut or a parent
    // widget as well.
    if (key->key() == Qt::Key_Escape && held == Qt::NoModifier && view_->isRenaming() &&
        view_->renameField() != nullptr && watched == view_->renameField()->editor()) {
      if (event->type() == QEvent::KeyPress) {
        view_->cancelRename();
      }
      event->accept();
      return true;
    }
    return false;
  }

private:
  LeadListView *view_;
};

} // namespace

LeadListView::LeadListView(LeadsStore *store, LeadResults *page, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), page_(page), model_(model) {
  setObjectName(QStringLiteral("leadList"));
  setAccessibleName(QStringLiteral("Lead list"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setupHeader(column);
  setupBody(column);
  // Installed on the application rather than on the page, so that Ctrl+[ works wherever the focus
  // is in the window.
  qApp->installEventFilter(new ListPageKeys(this));
  if (page_) {
    keys_ = new SelectionKeys(this, page_, model);
    connect(&page_->page(), &ResourceBase::stateChanged, this, [this] {
      renderHeader();
      renderEmpty();
      // A first N covers what the page counts: a reload may leave it nothing.
      renderSelection();
    });
    // A change of refreshing alone touches only the retry state of the error view, so the header
    // and the selection bar are not rendered again.
    connect(&page_->page(), &ResourceBase::refreshingChanged, this, &LeadListView::renderEmpty);
    connect(page_, &LeadResults::selectedChanged, this, &LeadListView::renderSelection);
    connect(page_, &LeadResults::firstNChanged, this, &LeadListView::renderSelection);
  }
  if (store_) {
    // The name may come from the live or the archived lists, so the header follows both resources.
    connect(&store_->lists(), &ResourceBase::stateChanged, this, &LeadListView::renderHeader);
    connect(&store_->archivedLists(), &ResourceBase::stateChanged, this,
            &LeadListView::renderHeader);
    connect(store_, &LeadsStore::sessionChanged, this, &LeadListView::renderHeader);
  }
  renderHeader();
  renderSelection();
  renderEmpty();
}

LeadListView::~LeadListView() = default;

std::optional<QString> LeadListView::listId() const {
  if (page_.isNull()) {
    return std::nullopt;
  }
  return page_->search()[QStringLiteral("list")];
}

std::optional<LeadList> LeadListView::list() const {
  if (store_.isNull()) {
    return std::nullopt;
  }
  return store_->list(listId().value_or(QString()));
}

// isHidden() reports the page's own setVisible(false), whereas isVisible() would also be false
// while a parent is not shown. The text can therefore be read before the page is on screen.
QString LeadListView::countText() const {
  return count_->isHidden() ? QString() : count_->text();
}

QString LeadListView::shownName() const {
  return name_->isHidden() ? QString() : name_->text();
}

// Puts the widgets of every header state into one row at once. renderHeader() hides those not in
// use, and the layout gives hidden widgets no room.
void LeadListView::setupHeader(QVBoxLayout *column) {
  auto *header = new TitleBarHeader(this);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(listPageInset, 0, listPageInset, 0);
  row->setSpacing(listHeaderSpacing);
  back_ = new VtoIconButton(QStringLiteral("Back to lists"), QString(Icons::arrowLeft),
                            ButtonVariant::ghost, ButtonSize::sm, false, TooltipPlacement::bottom,
                            header);
  connect(back_, &VtoIconButton::clicked, this, &LeadListView::backToLists);
  row->addWidget(back_);

  skeleton_ = new SkeletonLine(0.3, 22, header);
  skeleton_->setFixedWidth(listSkeletonWidth);
  row->addWidget(skeleton_);
  name_ = new TextBlock(QString(), vtoText(Tokens::Typography::title, Palette::textPrimary), false,
                        Qt::AlignLeft | Qt::AlignVCenter, header);
  name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  row->addWidget(name_, 0);
  rename_ =
      new VtoIconButton(QStringLiteral("Rename"), QString(Icons::pencil), ButtonVariant::ghost,
                        ButtonSize::sm, false, TooltipPlacement::bottom, header);
  connect(rename_, &VtoIconButton::clicked, this, &LeadListView::startRename);
  row->addWidget(rename_);
  count_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted), false,
                         Qt::AlignLeft | Qt::AlignVCenter, header);
  row->addWidget(count_);

  // One container holds the field and both buttons, so a single setVisible() switches the whole
  // editor.
  editor_ = new QWidget(header);
  auto *editRow = new QHBoxLayout(editor_);
  editRow->setContentsMargins(0, 0, 0, 0);
  editRow->setSpacing(listHeaderSpacing);
  field_ = new VtoTextField(QStringLiteral("List name"), QString(), std::nullopt, 36, true, true,
                            editor_);
  field_->setFixedWidth(renameWidth);
  field_->setAccessibleName(QStringLiteral("List name"));
  // The draft follows each keystroke, and commitRename() sends the draft rather than reading the
  // field.
  connect(field_, &VtoTextField::textChanged, this,
          [this](const QString &text) { draftName_ = text; });
  connect(field_, &VtoTextField::submitted, this, &LeadListView::commitRename);
  save_ = new VtoButton(QStringLiteral("Save"), std::nullopt, ButtonVariant::primary,
                        ButtonSize::sm, false, false, editor_);
  connect(save_, &VtoButton::clicked, this, &LeadListView::commitRename);
  auto *cancel = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::ghost,
                               ButtonSize::sm, false, false, editor_);
  connect(cancel, &VtoButton::clicked, this, &LeadListView::cancelRename);
  editRow->addWidget(field_);
  editRow->addWidget(save_);
  editRow->addWidget(cancel);
  row->addWidget(editor_);
  // The stretch pushes the columns menu and the export button to the right edge.
  row->addStretch(1);

  if (store_ && page_) {
    row->addWidget(new ColumnsMenu(store_, page_, header));
  }
  export_ = new VtoButton(QStringLiteral("Export CSV"), QString(Icons::download),
                          ButtonVariant::secondary, ButtonSize::md, false, false, header);
  connect(export_, &VtoButton::clicked, this, &LeadListView::exportCsv);
  row->addWidget(export_);
  column->addWidget(header);
}

void LeadListView::setupBody(QVBoxLayout *column) {
  auto *body = new QWidget(this);
  // Kept as a member because renderSelection() hands this layout on for the selection bar.
  body_ = new QVBoxLayout(body);
  body_->setContentsMargins(listPageInset, 0, listPageInset, listPageInset);
  body_->setSpacing(listBodySpacing);
  // Without a store or a result set there is no table; table_ stays null, and renderSelection()
  // and renderEmpty() return early on that.
  if (store_ && page_) {
    Clock &clock = model_ ? model_->clock() : Clock::system();
    table_ = new LeadsTable(store_, page_, nullptr, nullptr, clock);
    connect(table_, &LeadsTable::addToListAsked, this, [this](const QString &leadId) {
      presentAddToListPicker(store_, LeadTarget::ids({leadId}), model_);
    });
    connect(table_, &LeadsTable::leadCardAsked, this,
            [this](const Lead &lead) { presentLeadCard(store_, lead, model_); });
    body_->addWidget(table_, 1);
  }
  column->addWidget(body, 1);
}

// Chooses between three states: the editor while renaming, the name with its count when the list
// is held, the skeleton otherwise. Texts are set even on hidden widgets, so they are current when
// the editor closes.
void LeadListView::renderHeader() {
  const std::optional<LeadList> held = list();
  skeleton_->setVisible(!renaming_ && !held);
  name_->setVisible(!renaming_ && held.has_value());
  if (held) {
    name_->setText(held->name);
  }
  rename_->setVisible(!renaming_ && held.has_value() && LeadsTable::canEdit(store_));
  const LeadSearchPage *page = page_ ? page_->page().value() : nullptr;
  count_->setVisible(!renaming_ && held.has_value() && page != nullptr);
  // The singular needs an exact 1: a count of 0, 2 or an inexact 1 reads "leads".
  if (page != nullptr) {
    count_->setText(page->count.label() + (page->count.value == 1 && page->count.exact
                                               ? QStringLiteral(" lead")
                                               : QStringLiteral(" leads")));
  }
  editor_->setVisible(renaming_);
  save_->setLoading(renameBusy_);
  // Export stays disabled until a page with at least one row is held.
  export_->setEnabled(page != nullptr && !page->items.isEmpty());
}

void LeadListView::renderSelection() {
  if (table_ == nullptr) {
    return;
  }
  // The list id is read when the lambda runs, not when the page is built.
  SelectionBar::follow(bar_, page_ && page_->selectedCount() >= 1, body_, table_,
                       [this] { return new SelectionBar(store_, page_, listId(), model_); });
}

// Swaps the table's empty view only when it changes between "failed" and "empty". emptyError_
// starts without a value, which equals neither true nor false, so the first call installs a view
// in either case.
void LeadListView::renderEmpty() {
  if (table_ == nullptr || page_.isNull()) {
    return;
  }
  const std::optional<APIError> error = page_->page().error();
  // The kind is unchanged, so the view in place is kept and an error view merely learns whether a
  // retry is running.
  if (emptyError_ == error.has_value()) {
    if (auto *state = table_->findChild<VtoErrorState *>()) {
      state->setRetrying(page_->page().refreshing());
    }
    return;
  }
  emptyError_ = error.has_value();
  if (error) {
    auto *state = new VtoErrorState(QStringLiteral("Couldn\u2019t load the list"), *error,
                                    page_->page().refreshing());
    connect(state, &VtoErrorState::retry, this, [store = store_, page = page_] {
      if (store && page) {
        store->run([page](CancelToken cancel) -> QCoro::Task<> {
          if (page) {
            auto loading = page->refresh(cancel);
            co_await loading;
          }
        });
      }
    });
    table_->table()->setEmptyView(state);
    return;
  }
  auto *search = new VtoButton(QStringLiteral("Go to Search"), QString(Icons::search),
                               ButtonVariant::secondary, ButtonSize::md);
  connect(search, &VtoButton::clicked, this, &LeadListView::goToSearch);
  table_->table()->setEmptyView(new VtoEmptyState(
      QString(Icons::list), QStringLiteral("This list is empty"),
      QStringLiteral("Find leads in Search, tick them, then Add to list."), search));
}

void LeadListView::backToLists() {
  leave(true);
}

void LeadListView::goToSearch() {
  leave(false);
}

// Sets the tab and the direction before closing the page, so both are in place when the router
// changes. Direction -1 is the counterpart of the 1 that LeadListsTab::open() sets on the way in.
void LeadListView::leave(bool toLists) {
  if (store_) {
    const LeadsStore::Tab tab = toLists ? LeadsStore::Tab::lists : LeadsStore::Tab::search;
    if (store_->tab() != tab) {
      store_->setTab(tab);
    }
  }
  if (model_.isNull()) {
    return;
  }
  Router *router = model_->router();
  if (router->direction() != -1) {
    router->setDirection(-1);
  }
  router->closeLeadList();
}

// Checks the list and the right to edit again, because the method is public and can be called
// without the button. The draft starts from the held name, so text left from a cancelled edit does
// not return.
void LeadListView::startRename() {
  const std::optional<LeadList> held = list();
  if (!held || !LeadsTable::canEdit(store_)) {
    return;
  }
  draftName_ = held->name;
  field_->setText(draftName_);
  renaming_ = true;
  renderHeader();
}

void LeadListView::cancelRename() {
  if (!renaming_) {
    return;
  }
  renaming_ = false;
  renderHeader();
}

// Enter in the field and the Save button both end here; renameBusy_ turns the second of two quick
// calls away. The flag is set and rendered before the request starts, so Save shows its loading
// state at once.
void LeadListView::commitRename() {
  const std::optional<LeadList> held = list();
  if (!held || renameBusy_ || store_.isNull()) {
    return;
  }
  renameBusy_ = true;
  renderHeader();
  // The request is the store's: it ends even when the page has gone, and then touches nothing
  // here.
  QPointer<LeadListView> self(this);
  QPointer<LeadsStore> store = store_;
  // Name and list are copied now, so typing during the request does not change what is sent.
  const QString typed = draftName_;
  const LeadList target = *held;
  store->run([self, store, target, typed](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto renaming = store->renameList(target, typed, cancel);
    const bool done = co_await renaming;
    if (!self) {
      co_return;
    }
    // A failed rename leaves renaming_ set: the editor stays open with the typed name for another
    // try. The busy flag is cleared either way, or no later commit would get through.
    if (done) {
      self->renaming_ = false;
    }
    self->renameBusy_ = false;
    self->renderHeader();
  });
}

void LeadListView::exportCsv() {
  presentExportModal(store_, listId().value_or(QString()), page_, model_);
}

// Runs each time the page is shown, so a load still under way is not started twice.
void LeadListView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (store_.isNull() || page_.isNull() || load_.isRunning()) {
    return;
  }
  QPointer<LeadsStore> store = store_;
  QPointer<LeadResults> page = page_;
  load_ = TaskHandle::start([store, page](CancelToken cancel) -> QCoro::Task<> {
    // The lists come first because the header takes the name from them. They are skipped when
    // already held, already loading or without a session.
    if (store && store->lists().value() == nullptr && !store->lists().isLoading() &&
        store->session() != nullptr) {
      auto lists = store->loadListsInto(false, cancel);
      co_await lists;
    }
    // Tested after the await, so rows that arrived meanwhile, or were kept from an earlier visit,
    // cause no request.
    if (store && page && page->page().value() == nullptr) {
      auto rows = page->refresh(cancel);
      co_await rows;
    }
  });
}

} // namespace vto
