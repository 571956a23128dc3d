/*
 * Shows the store's totals in three cards of equal width and rewrites all of them on each change.
 * The constructor makes the cards once, and `showAll` fills them by index, so the order of the
 * labels and the order of the `set` calls must agree. Changes of the rows, the session and the
 * accounts list all lead to that one method.
 */
#include "rampup/RampupStrip.h"

#include "core/MailboxPageSource.h"
#include "rampup/RampupStore.h"

#include "api/Format.h"
#include "models/mailboxes/MailboxPage.h"
#include "models/rampup/RampupItem.h"
#include "overlays/widgets/RampupStripCard.h"

#include <QHBoxLayout>

namespace vto {

namespace {

constexpr int rampupStripSpacing = 12;

} // namespace

RampupStrip::RampupStrip(RampupStore *store, QWidget *parent) : QWidget(parent), store_(store) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(rampupStripSpacing);
  for (const char *label : {"Warm-up today", "Campaign today", "Health \u00b7 30d"}) {
    auto *card = new RampupStripCard(QString::fromUtf8(label), QString(), std::nullopt, QString(),
                                     true, false);
    cards_.append(card);
    row->addWidget(card, 1);
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (store_) {
    const auto refresh = [this] { showAll(); };
    connect(&store_->list(), &ResourceBase::stateChanged, this, refresh);
    connect(store_, &RampupStore::sessionChanged, this, refresh);
    // The accounts list feeds only the replies figure; without it that figure is 0 and the rest
    // comes from the rows.
    if (MailboxPageSource *source = store_->mailboxSource()) {
      connect(&source->page(), &ResourceBase::stateChanged, this, refresh);
    }
  }
  showAll();
}

void RampupStrip::showAll() {
  if (store_.isNull()) {
    return;
  }
  const Resource<RampupList> &list = store_->list();
  // Loading shows only while nothing is held, so a reload keeps the old figures in view until new
  // ones arrive.
  const bool loading = list.value() == nullptr && list.isLoading();
  const RampupStore::Totals totals = store_->totals();
  cards_[0]->set(Format::num(totals.warmupSent),
                 Format::num(totals.warmupPlanned) + QStringLiteral(" planned"),
                 Format::num(store_->receivedToday()) + QStringLiteral(" replies received"),
                 loading, false);
  cards_[1]->set(Format::num(totals.campaignSent),
                 Format::num(totals.campaignCap) + QStringLiteral(" suggested"),
                 QStringLiteral("the roadmap\u2019s guide, never a limit"), loading, false);
  const std::optional<qint64> average = totals.averageHealth;
  const qint64 low = totals.lowHealth;
  // Without a score the card shows a dash rather than 0%, which would read as a real result. One
  // low row is enough to set the last argument.
  cards_[2]->set(
      average ? QString::number(*average) + QLatin1Char('%') : QStringLiteral("-"), std::nullopt,
      Format::num(low) + QStringLiteral(" under ") + QString::number(MailboxHealth::lowBelow) +
          QStringLiteral(" \u00b7 ") + Format::num(totals.healthChecked) +
          QStringLiteral(" checked this week \u00b7 ") + Format::num(totals.healthSaved) +
          QStringLiteral(" saved from spam"),
      loading, low > 0);
}

} // namespace vto
