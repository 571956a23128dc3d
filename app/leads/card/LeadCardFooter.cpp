/*
 * Builds the card's row of actions from the user's current rights. The constructor sets up the
 * layout, subscribes to the store and builds once; after that each session change, or the end of
 * the store, clears the row and builds it anew. The buttons read the weakly held store and model
 * when clicked, not when built.
 */
#include "leads/card/LeadCardFooter.h"

#include "leads/LeadsStore.h"
#include "leads/pickers/CampaignPicker.h"
#include "leads/pickers/ListPicker.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "models/workspace/Role.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>

namespace vto {

namespace {

constexpr int leadCardFooterGap = 8;

} // namespace

LeadCardFooter::LeadCardFooter(LeadsStore *store, Lead lead, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), lead_(std::move(lead)), model_(model) {
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(leadCardFooterGap);
  if (store_) {
    // A role can change with the session, so the buttons are chosen again each time. The queued
    // connection below runs after the store's destruction, when store_ is null and mayEdit() is
    // false.
    connect(store_, &LeadsStore::sessionChanged, this, &LeadCardFooter::rebuild);
    // Without its store the footer can only close the card.
    connect(store_, &QObject::destroyed, this, &LeadCardFooter::rebuild, Qt::QueuedConnection);
  }
  rebuild();
}

bool LeadCardFooter::mayEdit() const {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  return session != nullptr && session->workspace().role.atLeast(Role::member);
}

QList<VtoButton *> LeadCardFooter::buttons() const {
  return findChildren<VtoButton *>(QString(), Qt::FindDirectChildrenOnly);
}

void LeadCardFooter::rebuild() {
  // A layout item does not own its widget, so both are deleted. The stretch has no widget, and
  // deleting null does nothing.
  while (QLayoutItem *item = row_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // The leading stretch takes the spare width and pushes the buttons to the right.
  row_->addStretch(1);
  if (mayEdit()) {
    auto *list = new VtoButton(QStringLiteral("Add to list"), QString(Icons::listPlus),
                               ButtonVariant::secondary, ButtonSize::md);
    connect(list, &VtoButton::clicked, this,
            [this] { presentAddToListPicker(store_, LeadTarget::ids({lead_.id}), model_); });
    row_->addWidget(list);
    auto *campaign = new VtoButton(QStringLiteral("Add to campaign"), QString(Icons::campaigns),
                                   ButtonVariant::primary, ButtonSize::md);
    connect(campaign, &VtoButton::clicked, this,
            [this] { presentAddToCampaignPicker(store_, LeadTarget::ids({lead_.id}), model_); });
    row_->addWidget(campaign);
    return;
  }
  auto *done =
      new VtoButton(QStringLiteral("Done"), std::nullopt, ButtonVariant::secondary, ButtonSize::md);
  connect(done, &VtoButton::clicked, this, [this] {
    // The model may be gone before the click.
    if (model_) {
      model_->overlays()->dismiss();
    }
  });
  row_->addWidget(done);
}

} // namespace vto
