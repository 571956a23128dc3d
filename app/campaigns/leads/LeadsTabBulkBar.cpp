// The Leads tab's bar over the table while leads are ticked: its buttons, what they show while a
// change of leads runs, and the campaigns the ticked leads can move to.
#include "campaigns/leads/LeadsTab.h"

#include "campaigns/CampaignLeads.h"
#include "campaigns/CampaignListStore.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/CampaignsPageStore.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "models/campaigns/CampaignLead.h"
#include "models/campaigns/CampaignList.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int leadsTabBulkHeight = 44;
constexpr double leadsTabMoveMenuWidth = 240;

// The bar over the table while leads are ticked: a soft brand-coloured rounded band.
class LeadsTabBulkBand final : public QWidget {
public:
  // The row layout in setupBulkBar adds no vertical margins, so this fixed height is all the room
  // the buttons and the count line have.
  LeadsTabBulkBand() { setFixedHeight(leadsTabBulkHeight); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is resolved for this widget on each paint and not stored, so a repaint uses the
    // theme that applies at that moment.
    ControlPaint::fill(painter, rect(), Tokens::Radius::rxl, resolved(Palette::brandSoft, this));
  }
};

} // namespace

// Builds the bar once and keeps its parts; renderBulkBar later only shows, hides and relabels
// them. The tab's own layout must already exist and be a QVBoxLayout, because the last step casts
// it without a check and appends the bar to its end. Where the bar sits in the tab therefore
// depends on when this is called.
void LeadsTab::setupBulkBar() {
  bulk_ = new LeadsTabBulkBand;
  bulk_->setAccessibleName(QStringLiteral("Selected leads"));
  auto *row = new QHBoxLayout(bulk_);
  row->setContentsMargins(int(Tokens::Space::s4), 0, int(Tokens::Space::s4), 0);
  row->setSpacing(int(Tokens::Space::s2));
  selectedLine_ = new TextBlock(QString(), vtoText(Tokens::Typography::bodyStrong), false,
                                Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(selectedLine_);
  // Each call also appends the new button to the row, so the order of the calls below is the order
  // on screen.
  const auto button = [row](const QString &title, std::optional<QString> icon,
                            ButtonVariant variant) {
    auto *made = new VtoButton(title, std::move(icon), variant, ButtonSize::sm);
    row->addWidget(made);
    return made;
  };
  restore_ =
      button(QStringLiteral("Restore"), QString(Icons::archiveRestore), ButtonVariant::secondary);
  pause_ = button(QStringLiteral("Pause"), QString(Icons::pause), ButtonVariant::secondary);
  resume_ = button(QStringLiteral("Resume"), QString(Icons::play), ButtonVariant::secondary);
  moveLabel_ = new VtoButton(QStringLiteral("Move to\u2026"), QString(Icons::folderInput),
                             ButtonVariant::secondary, ButtonSize::sm);
  // The menu button takes the clicks; its label only shows.
  moveLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The items are given as a function, not a list, so the campaigns on offer are not frozen at the
  // moment the bar is built.
  move_ = new VtoMenuButton(
      MenuPlacement::bottom, leadsTabMoveMenuWidth, std::nullopt, [this] { return moveItems(); },
      moveLabel_);
  move_->setAccessibleName(QStringLiteral("Move to\u2026"));
  row->addWidget(move_);
  remove_ = button(QStringLiteral("Remove"), QString(Icons::trash), ButtonVariant::dangerOutline);
  // The stretch takes the spare width, which pushes "Select all on this page" and "Clear" to the
  // far end.
  row->addStretch(1);
  selectAll_ =
      button(QStringLiteral("Select all on this page"), std::nullopt, ButtonVariant::ghost);
  clear_ = button(QStringLiteral("Clear"), std::nullopt, ButtonVariant::ghost);

  connect(restore_, &VtoButton::clicked, this, [this] {
    // The work captures nothing of the tab and uses only the store it is handed, so it can run on
    // after the tab is gone. Keep `this` out of it.
    runChange([](CampaignStore &store) -> QCoro::Task<> {
      auto restoring = store.leads()->restoreSelected();
      co_await restoring;
    });
  });
  const auto bulk = [this](QString action) {
    // The captured action belongs to the lambda object, not to the coroutine, so code added after
    // the co_await may read it only while that object still lives.
    runChange([action](CampaignStore &store) -> QCoro::Task<> {
      auto running = store.leads()->runBulkAction(action);
      co_await running;
    });
  };
  connect(pause_, &VtoButton::clicked, this, [bulk] { bulk(QStringLiteral("pause")); });
  connect(resume_, &VtoButton::clicked, this, [bulk] { bulk(QStringLiteral("resume")); });
  connect(remove_, &VtoButton::clicked, this, [bulk] { bulk(QStringLiteral("remove")); });
  connect(selectAll_, &VtoButton::clicked, this, [this] {
    // The set is built from the loaded page alone and is not merged with the leads already ticked.
    // With no page loaded it stays empty, and the click then clears the selection.
    QSet<QString> all;
    if (const LeadPage *page = store_->leads()->page()->value()) {
      for (const CampaignLead &lead : page->items) {
        all.insert(lead.id);
      }
    }
    store_->leads()->setSelected(std::move(all));
  });
  connect(clear_, &VtoButton::clicked, this, [this] { store_->leads()->setSelected({}); });
  static_cast<QVBoxLayout *>(layout())->addWidget(bulk_);
}

// Reads everything from the store on each call and keeps no state of its own. Restore and the
// group of pause, resume, move and remove exclude each other: the archived view shows the first,
// the normal view the other four.
void LeadsTab::renderBulkBar() {
  const CampaignLeads *leads = store_->leads();
  const bool any = !leads->selected().isEmpty();
  bulk_->setVisible(any);
  selectedLine_->setText(Format::num(leads->selected().size()) + QStringLiteral(" selected"));
  const bool archived = leads->archived();
  restore_->setVisible(archived);
  pause_->setVisible(!archived);
  resume_->setVisible(!archived);
  move_->setVisible(!archived);
  remove_->setVisible(!archived);
}

// Leaves out this tab's own campaign and archived ones. Without a session, without a loaded list
// or with nothing left after that, the menu holds just the caption. For example, a list of this
// campaign, an archived one and a draft gives one item, the draft.
QList<VtoMenuItem> LeadsTab::moveItems() {
  QList<VtoMenuItem> items;
  if (const auto session = store_->session()) {
    if (const CampaignList *list = CampaignsPageStore::of(*session)->list()->list().value()) {
      for (const CampaignSummary &campaign : list->items) {
        if (campaign.id == campaignId_ || campaign.status == CampaignStatus::archived) {
          continue;
        }
        // Copies, because the click comes later, when the list that `campaign` refers to may have
        // been replaced.
        const QString id = campaign.id;
        const QString name = campaign.name;
        items << VtoMenuItem(id, name, std::nullopt, false, false, campaign.status.label(), false,
                             false, std::nullopt, [this, id, name] {
                               runChange([id, name](CampaignStore &store) -> QCoro::Task<> {
                                 auto moving = store.leads()->moveSelected(id, name);
                                 co_await moving;
                               });
                             });
      }
    }
  }
  if (items.isEmpty()) {
    items << VtoMenuItem::caption(QStringLiteral("No other campaign"));
  }
  return items;
}

} // namespace vto
