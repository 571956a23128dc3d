/*
 * Shows the store's campaigns in two columns and turns clicks into changes in the store. Data runs
 * one way: a state change in the store calls refresh(), which rebuilds the select and both columns
 * from scratch. A click goes the other way through move(), which edits no column and leaves the
 * result to the next refresh. Between the two, arrived_ carries the id of the moved campaign, so
 * that it fades in once.
 */
#include "inbox/agent/AgentCampaignsCard.h"

#include "inbox/agent/AgentCampaignColumn.h"
#include "inbox/agent/AgentSettingsStore.h"

#include "design/controls/VtoCard.h"
#include "design/controls/VtoSelect.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/VtoMenuItem.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

const QString agentCampaignsOff = QStringLiteral("off");
const QString agentCampaignsAuto = QStringLiteral("auto");

} // namespace

AgentCampaignsCard::AgentCampaignsCard(AgentSettingsStore *store, std::function<bool()> locked,
                                       QWidget *parent)
    : QWidget(parent), store_(store), locked_(std::move(locked)) {
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s4));
  select_ =
      new VtoSelect(QStringLiteral("New campaigns"), defaultLabel(nullptr), QVariant(), false);
  select_->setAccessibleName(QStringLiteral("New campaigns"));
  select_->setFixedWidth(selectWidth);
  column->addWidget(select_, 0, Qt::AlignLeft);

  auto *columns = new QHBoxLayout;
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(int(Tokens::Space::s4));
  active_ = new AgentCampaignColumn(true);
  inactive_ = new AgentCampaignColumn(false);
  columns->addWidget(active_, 1, Qt::AlignTop);
  columns->addWidget(inactive_, 1, Qt::AlignTop);
  column->addLayout(columns);
  // Each column reports only an id; the direction comes from which column sent it.
  connect(active_, &AgentCampaignColumn::pressed, this,
          [this](const QString &id) { move(id, false); });
  connect(inactive_, &AgentCampaignColumn::pressed, this,
          [this](const QString &id) { move(id, true); });

  auto *frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(new VtoCard(QStringLiteral("Campaigns"),
                               QStringLiteral("The AI replies and follows up only on campaigns in "
                                              "Active. Click a campaign to move it."),
                               false, Tokens::Space::s6, content));
  if (store_) {
    const auto redraw = [this] { refresh(); };
    connect(&store_->modes(), &ResourceBase::stateChanged, this, redraw);
    // The store may have no campaign list, so this resource is tested before connecting, as
    // refresh() and move() also do.
    if (Resource<CampaignList> *campaigns = store_->campaigns()) {
      connect(campaigns, &ResourceBase::stateChanged, this, redraw);
    }
    connect(&store_->settings(), &ResourceBase::stateChanged, this, redraw);
  }
  refresh();
}

// A missing record or any mode other than "off" reads as active, the same rule newCampaignsItems()
// uses for its two items.
QString AgentCampaignsCard::defaultLabel(const SetterSettings *record) {
  return record != nullptr && record->defaultMode == agentCampaignsOff
             ? QStringLiteral("Inactive by default")
             : QStringLiteral("Active by default");
}

QList<VtoMenuItem> AgentCampaignsCard::newCampaignsItems() const {
  const SetterSettings *record = store_ ? store_->settings().value() : nullptr;
  const bool off = record != nullptr && record->defaultMode == agentCampaignsOff;
  // The actions hold a guarded pointer to the store and nothing of the card, so a menu item can
  // outlive both. The pointer is tested when the item is picked and again when the task starts, as
  // the store may go away in between.
  QPointer<AgentSettingsStore> store = store_;
  const auto pick = [store](const QString &mode) {
    return [store, mode] {
      if (store) {
        store->run([store, mode](CancelToken) -> QCoro::Task<> {
          if (store) {
            auto sending = store->setDefaultMode(mode);
            co_await sending;
          }
        });
      }
    };
  };
  return {
      VtoMenuItem(agentCampaignsAuto, QStringLiteral("Active by default"), std::nullopt, false,
                  !off, std::nullopt, false, false, std::nullopt, pick(agentCampaignsAuto)),
      VtoMenuItem(agentCampaignsOff, QStringLiteral("Inactive by default"), std::nullopt, false,
                  off, std::nullopt, false, false, std::nullopt, pick(agentCampaignsOff)),
  };
}

void AgentCampaignsCard::refresh() {
  if (!store_) {
    return;
  }
  select_->setValue(defaultLabel(store_->settings().value()));
  // Rebuilt each time because the items carry which mode is current.
  select_->setItems(QVariant::fromValue(newCampaignsItems()));

  QList<AgentCampaignColumn::Row> active;
  QList<AgentCampaignColumn::Row> inactive;
  const Resource<CampaignList> *campaigns = store_->campaigns();
  // Without a loaded list, both columns are given no rows.
  if (const CampaignList *list = campaigns != nullptr ? campaigns->value() : nullptr) {
    for (const CampaignSummary &campaign : list->items) {
      if (campaign.status == CampaignStatus::archived) {
        continue;
      }
      // Rows are appended in list order, so each column keeps the order of the whole list.
      AgentCampaignColumn::Row row{campaign.id, campaign.name, campaign.status.label(),
                                   campaign.status.tone()};
      (store_->isActive(campaign.id) ? active : inactive).append(std::move(row));
    }
  }
  // Without a lock function the columns are disabled. The answer is read only here, so a change in
  // it shows at the next refresh().
  const bool disabled = !locked_ || locked_();
  // Taken and emptied in one step, so a later refresh does not repeat the fade. Both columns get
  // the id, but only the one that holds the row has something to fade.
  const QString arrived = std::exchange(arrived_, QString());
  active_->setRows(std::move(active), disabled, arrived);
  inactive_->setRows(std::move(inactive), disabled, arrived);
}

void AgentCampaignsCard::move(const QString &campaignId, bool toActive) {
  // The lock is asked again, because the columns show its answer from the last refresh, which may
  // be out of date.
  if (!store_ || (locked_ && locked_())) {
    return;
  }
  const Resource<CampaignList> *campaigns = store_->campaigns();
  const CampaignList *list = campaigns != nullptr ? campaigns->value() : nullptr;
  if (list == nullptr) {
    return;
  }
  // The store wants the whole summary, not the id, so it is looked up in the current list. An id
  // no longer there does nothing.
  for (const CampaignSummary &campaign : list->items) {
    if (campaign.id == campaignId) {
      // Set before the store call, since refresh() can run inside it and collects the id there.
      // That refresh can also replace the row that campaignId refers to, so the id is not read
      // after the call.
      arrived_ = campaignId;
      store_->setCampaign(campaign, toActive);
      // The store's change redraws the columns; a move it refused leaves nothing to fade in.
      arrived_.clear();
      return;
    }
  }
}

} // namespace vto
