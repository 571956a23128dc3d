/*
 * Builds the leads page: a header with the tab switch and the action buttons, over a body that
 * swaps between search and lists. The store's tab is the one source of truth. A click on the
 * switch only sets it there, and the store's signal then redraws the header and the body. The
 * result set's signals redraw just the save button, whose title and state depend on the selection,
 * the filters and the loaded rows. Data is requested when the page is first shown, not when it is
 * built.
 */
#include "leads/LeadsPage.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"
#include "leads/TitleBarHeader.h"
#include "leads/import/CsvImportModal.h"
#include "leads/import/ImportHistoryModal.h"
#include "leads/lists/LeadListsTab.h"
#include "leads/lists/NewListModal.h"
#include "leads/pickers/ListPicker.h"
#include "leads/results/LeadsSearchBody.h"
#include "leads/results/LeadsTable.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSegmented.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/widgets/StepSwap.h"
#include "tables/table/RowActionsButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int leadsPageInset = 24;
constexpr int leadsHeaderSpacing = 16;
constexpr int leadsActionSpacing = 8;
constexpr int leadsInfoSize = 16;

// The swap gives its content the content's own height; a tab body fills the whole height the
// page has, so each sits in a holder as tall as the swap.
class LeadsPageFill final : public QWidget {
public:
  explicit LeadsPageFill(QWidget *content) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
  }

  // Makes layouts ask heightForWidth(), which ignores the width and answers with the parent's
  // height; the size hint serves only while there is no parent.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int) const override {
    return parentWidget() != nullptr ? parentWidget()->height() : sizeHint().height();
  }
};

// Holds the swap inset from its edges, sized by hand: the swap's height follows its content
// and must not size the page.
class LeadsPageFrame final : public QWidget {
public:
  explicit LeadsPageFrame(QWidget *parent) : QWidget(parent) { swap = new StepSwap(this); }

  StepSwap *swap;

protected:
  void resizeEvent(QResizeEvent *) override {
    // Insets the left, right and bottom but not the top: a frame of 1000 by 700 gives the swap 952
    // by 676 at x 24.
    swap->setGeometry(rect().adjusted(leadsPageInset, 0, -leadsPageInset, -leadsPageInset));
  }
};

} // namespace

LeadsPage::LeadsPage(LeadsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  setAccessibleName(QStringLiteral("Leads"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The setup calls add to the column made above, so they follow it, and their order puts the
  // header over the body. The render calls come last because they use the widgets created here.
  setupHeader();
  setupBody();
  if (store_) {
    connect(store_, &LeadsStore::tabChanged, this, [this] {
      renderHeader();
      renderBody();
    });
    // The session can change what canEdit() answers, and with it which buttons are shown.
    connect(store_, &LeadsStore::sessionChanged, this, &LeadsPage::renderHeader);
    LeadResults *set = &store_->results();
    connect(set, &LeadResults::selectedChanged, this, &LeadsPage::renderSave);
    connect(set, &LeadResults::firstNChanged, this, &LeadsPage::renderSave);
    connect(set, &LeadResults::searchChanged, this, &LeadsPage::renderSave);
    // Rows arriving or leaving matter too, since the button stays disabled without any.
    connect(&set->page(), &ResourceBase::stateChanged, this, &LeadsPage::renderSave);
  }
  renderHeader();
  renderBody();
}

LeadsPage::~LeadsPage() = default;

bool LeadsPage::canEdit() const {
  return LeadsTable::canEdit(store_);
}

QString LeadsPage::tabHint() const {
  return store_ && store_->tab() == LeadsStore::Tab::lists
             ? QStringLiteral(
                   "Saved lists of leads. Campaigns send to a list. Deleted lists go to Archived.")
             : QStringLiteral(
                   "Search the Leads Database, then save the matches as a list for a campaign.");
}

QWidget *LeadsPage::body() const {
  // Looks through the LeadsPageFill holder to the tab body inside it; null until a first step has
  // been set.
  QWidget *holder = swap_->content();
  return holder != nullptr && holder->layout() != nullptr && holder->layout()->count() > 0
             ? holder->layout()->itemAt(0)->widget()
             : nullptr;
}

void LeadsPage::setupHeader() {
  auto *header = new TitleBarHeader(this);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(leadsPageInset, 0, leadsPageInset, 0);
  row->setSpacing(leadsHeaderSpacing);
  row->addWidget(new TextBlock(QStringLiteral("Leads"),
                               vtoText(Tokens::Typography::title, Palette::textPrimary), false,
                               Qt::AlignLeft | Qt::AlignVCenter, header));
  info_ = new IconMark(QString(Icons::info), Palette::textHint, leadsInfoSize, header);
  row->addWidget(info_);
  tabs_ = new VtoSegmented({SegmentItem(QStringLiteral("search"), QStringLiteral("Search")),
                            SegmentItem(QStringLiteral("lists"), QStringLiteral("Lists"))},
                           QStringLiteral("search"), false, header);
  tabs_->setAccessibleName(QStringLiteral("Leads tab"));
  // The switch keeps its own width, centred in a slot of the switch's fixed width: stretched
  // to the slot, its track would run on past its two segments.
  auto *tabSlot = new QWidget(header);
  tabSlot->setFixedWidth(tabSwitchWidth);
  auto *tabRow = new QHBoxLayout(tabSlot);
  tabRow->setContentsMargins(0, 0, 0, 0);
  tabRow->addWidget(tabs_, 0, Qt::AlignCenter);
  connect(tabs_, &VtoSegmented::selectionChanged, this, [this](const QVariant &picked) {
    // Text that names no tab is ignored. Nothing is redrawn here: that follows from the store's
    // tabChanged signal.
    if (const auto tab = LeadsStore::tabFromRaw(picked.toString()); tab && store_) {
      store_->setTab(*tab);
    }
  });
  row->addWidget(tabSlot);
  row->addStretch(1);

  auto *actions = new QWidget(header);
  auto *actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  actionRow->setSpacing(leadsActionSpacing);
  save_ = new VtoButton(QStringLiteral("Save as list"), QString(Icons::listPlus),
                        ButtonVariant::primary, ButtonSize::md, false, false, actions);
  connect(save_, &VtoButton::clicked, this, &LeadsPage::saveAsList);
  newList_ = new VtoButton(QStringLiteral("New list"), QString(Icons::listPlus),
                           ButtonVariant::primary, ButtonSize::md, false, false, actions);
  connect(newList_, &VtoButton::clicked, this, [this] { presentNewListModal(model_); });
  importHistory_ = new VtoIconButton(QStringLiteral("Import history"), QString(Icons::history),
                                     ButtonVariant::secondary, ButtonSize::md, false,
                                     TooltipPlacement::bottom, actions);
  connect(importHistory_, &VtoIconButton::clicked, this,
          [this] { ImportHistoryModal::open(store_, model_); });
  import_ = new VtoButton(QStringLiteral("Import"), QString(Icons::upload),
                          ButtonVariant::secondary, ButtonSize::md, false, false, actions);
  connect(import_, &VtoButton::clicked, this, [this] { CsvImportModal::open(store_, model_); });
  actionRow->addWidget(save_);
  actionRow->addWidget(importHistory_);
  actionRow->addWidget(import_);
  actionRow->addWidget(newList_);
  row->addWidget(actions);
  // The cast holds because the constructor installs a QVBoxLayout before it calls this.
  static_cast<QVBoxLayout *>(layout())->addWidget(header);
}

void LeadsPage::setupBody() {
  auto *frame = new LeadsPageFrame(this);
  swap_ = frame->swap;
  // The stretch hands the frame all the height that the header leaves.
  static_cast<QVBoxLayout *>(layout())->addWidget(frame, 1);
}

void LeadsPage::renderHeader() {
  const bool lists = store_ && store_->tab() == LeadsStore::Tab::lists;
  vtoTooltip(info_, tabHint(), TooltipPlacement::bottom);
  // Set from the store, so the switch also follows tab changes made elsewhere.
  tabs_->setSelection(
      LeadsStore::rawValue(lists ? LeadsStore::Tab::lists : LeadsStore::Tab::search));
  const bool member = canEdit();
  // Saving belongs to the search tab, while creating and importing belong to the lists tab, and
  // all three need edit rights. The import history shows on the lists tab without them.
  save_->setVisible(member && !lists);
  newList_->setVisible(member && lists);
  importHistory_->setVisible(lists);
  import_->setVisible(member && lists);
  renderSave();
}

void LeadsPage::renderSave() {
  if (store_.isNull()) {
    return;
  }
  const LeadResults &set = store_->results();
  const qint64 ticked = set.selectedCount();
  save_->setTitle(ticked < 1
                      ? QStringLiteral("Save as list")
                      : QStringLiteral("Save ") + Format::num(ticked) + QStringLiteral(" as list"));
  // Either is enough: without ticks, a filtered search is saved as a whole. saveAsList() applies
  // the same test.
  const bool ready = ticked >= 1 || set.search().hasFilters();
  const LeadSearchPage *page = set.page().value();
  // Also needs a loaded page with rows, so the button stays disabled before the first page and for
  // a search without matches. The tooltip explains only missing ticks or filters.
  save_->setEnabled(ready && page != nullptr && !page->items.isEmpty());
  vtoTooltip(save_, ready ? QString() : QStringLiteral("Tick leads or set a filter first"),
             TooltipPlacement::bottom);
}

void LeadsPage::renderBody() {
  if (store_.isNull()) {
    return;
  }
  const LeadsStore::Tab tab = store_->tab();
  const QString step = LeadsStore::rawValue(tab);
  // Without this return, every call would replace the shown body with a new one. The content test
  // lets the very first call through.
  if (swap_->content() != nullptr && swap_->step().toString() == step) {
    return;
  }
  QWidget *content = tab == LeadsStore::Tab::lists
                         ? static_cast<QWidget *>(new LeadListsTab(store_, model_))
                         : new LeadsSearchBody(store_, model_);
  // Each switch of tabs builds its body anew, so what must outlast a switch has to be kept outside
  // the body, as the store's results are.
  swap_->setStep(step, tab == LeadsStore::Tab::lists, new LeadsPageFill(content));
}

void LeadsPage::saveAsList() {
  if (store_.isNull()) {
    return;
  }
  const LeadResults &set = store_->results();
  const qint64 ticked = set.selectedCount();
  if (ticked < 1 && !set.search().hasFilters()) {
    return;
  }
  // Without ticks the target is the whole search, with the held page's count when there is one and
  // no cap, where target() would pass its first N.
  if (ticked < 1) {
    const LeadSearchPage *page = set.page().value();
    presentAddToListPicker(
        store_,
        LeadTarget::filter(set.search(),
                           page != nullptr ? std::optional<LeadCount>(page->count) : std::nullopt,
                           std::nullopt),
        model_);
    return;
  }
  // Covers both remaining cases, as target() returns either the ticked ids or the search capped at
  // the first N.
  presentAddToListPicker(store_, set.target(), model_);
}

void LeadsPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Showing the page again neither starts a second load beside a running one nor repeats a
  // finished one, but it does try again while the store is still not loaded.
  if (store_ && !load_.isRunning() && !store_->loaded()) {
    // The task captures a guarded pointer to the store instead of the page, and tests it before
    // the load begins.
    QPointer<LeadsStore> store = store_;
    load_ = TaskHandle::start([store](CancelToken cancel) -> QCoro::Task<> {
      if (store) {
        auto loading = store->load(cancel);
        co_await loading;
      }
    });
  }
}

} // namespace vto
