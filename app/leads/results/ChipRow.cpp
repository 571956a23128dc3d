/*
 * Keeps a row of filter chips in step with the store's search by discarding them all and building
 * new ones at each searchChanged. The clear button is made once and outlives every rebuild, and
 * the flow layout answers for the height at a given width.
 */
#include "leads/results/ChipRow.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"
#include "leads/filters/FilterChip.h"
#include "leads/filters/LeadChips.h"

#include "design/controls/VtoButton.h"
#include "tables/layouts/FlowRow.h"

namespace vto {

ChipRow::ChipRow(LeadsStore *store, std::function<void()> clear, QWidget *parent)
    : QWidget(parent), store_(store) {
  setAccessibleName(QStringLiteral("Active filters"));
  flow_ = new FlowRow(spacing, this);
  flow_->setContentsMargins(0, 0, 0, 0);
  clear_ = new VtoButton(QStringLiteral("Clear filters"), std::nullopt, ButtonVariant::ghost,
                         ButtonSize::sm);
  flow_->addWidget(clear_);
  connect(clear_, &VtoButton::clicked, this, [this, clear = std::move(clear)] {
    if (clear) {
      clear();
    } else if (store_) {
      store_->clearFilters();
    }
  });
  if (store_) {
    connect(&store_->results(), &LeadResults::searchChanged, this, &ChipRow::rebuild);
  }
  rebuild();
}

QStringList ChipRow::chipIds() const {
  QStringList ids;
  for (const QWidget *chip : chips_) {
    ids << chip->objectName();
  }
  return ids;
}

int ChipRow::heightForWidth(int width) const {
  return flow_->heightForWidth(width);
}

void ChipRow::rebuild() {
  for (QWidget *chip : chips_) {
    flow_->removeWidget(chip);
    // A chip may be the one whose close button is being clicked now.
    chip->hide();
    chip->deleteLater();
  }
  chips_.clear();
  // Leaves while clear_ is still in the flow, so without a store the row holds just that button.
  if (store_.isNull()) {
    return;
  }
  // Taken out here and added again after the loop, so that the button stays behind the last chip.
  flow_->removeWidget(clear_);
  const QList<LeadChips::Chip> chips =
      LeadChips::chips(store_->results().search(), LeadChips::resultsOrder());
  for (const LeadChips::Chip &chip : chips) {
    FilterChip *view = filterChipFor(store_, chip, FilterChipPrefix::own, this);
    flow_->addWidget(view);
    chips_ << view;
  }
  flow_->addWidget(clear_);
  // Other chips may need more or fewer lines, so the parent's layout must ask for the height
  // again.
  updateGeometry();
}

} // namespace vto
