/*
 * Sums up the listed mailboxes and shows the result on four cards. StripFigures::of makes the
 * figures in one pass, and setFigures writes them to the cards the constructor has put on the
 * grid.
 */
#include "accounts/CapacityStrip.h"

#include "api/Format.h"
#include "api/Saturating.h"
#include "overlays/widgets/RampupStripCard.h"
#include "overlays/widgets/TileGrid.h"

namespace vto {

namespace {

// The accounts' cards say in two lines what each figure counts.
constexpr int detailLines = 2;
constexpr int maxColumns = 4;
constexpr double minColumn = 150;
constexpr double gridSpacing = 16;

} // namespace

// An empty list gives all zeros. A mailbox can count towards several figures, for the checks do
// not exclude one another.
StripFigures StripFigures::of(const QList<Mailbox> &rows) {
  StripFigures f;
  for (const Mailbox &m : rows) {
    ++f.total;
    if (m.status == MailboxStatus::active) {
      ++f.connected;
    }
    f.sent = saturatingAdd(f.sent, m.campaign ? m.campaign->sentToday : 0);
    // The mailbox's own send limit goes before its daily cap: a limit of 30 with a cap of 50 adds
    // 30, and without a limit 50 is added.
    f.capacity = saturatingAdd(f.capacity, m.sendLimit.value_or(m.dailyCap));
    // Missing or other health values count as neither healthy nor needing attention, so those two
    // can add up to less than the total.
    if (m.health) {
      if (*m.health == QLatin1String("healthy")) {
        ++f.healthy;
      } else if (*m.health == QLatin1String("warning") || *m.health == QLatin1String("error")) {
        ++f.attention;
      }
    }
    if (m.sendReady && m.sendReady->ready) {
      ++f.ready;
    }
  }
  return f;
}

CapacityStrip::CapacityStrip(QWidget *parent) : QWidget(parent) {
  auto *grid = new TileGrid(maxColumns, minColumn, gridSpacing, true, this);
  grid->setContentsMargins(0, 0, 0, 0);
  // setFigures finds the cards by position, so this order and its indexes 0 to 3 must change
  // together.
  const QStringList labels{QStringLiteral("Accounts"), QStringLiteral("Sent today"),
                           QStringLiteral("Healthy"), QStringLiteral("Ready to send")};
  for (const QString &label : labels) {
    auto *card =
        new RampupStripCard(label, QString(), std::nullopt, QString(), true, false, detailLines);
    cards_.append(card);
    grid->addWidget(card);
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

CapacityStrip::~CapacityStrip() = default;

void CapacityStrip::setFigures(const StripFigures &f, bool loading) {
  cards_[0]->set(Format::num(f.total), std::nullopt,
                 Format::num(f.connected) + QStringLiteral(" connected"), loading, false);
  cards_[1]->set(Format::num(f.sent), Format::num(f.capacity),
                 QStringLiteral("campaign emails of today\u2019s limit"), loading, false);
  cards_[2]->set(Format::num(f.healthy), Format::num(f.total),
                 Format::num(f.attention) + QStringLiteral(" need attention"), loading,
                 f.attention != 0);
  cards_[3]->set(Format::num(f.ready), std::nullopt,
                 QStringLiteral("accounts campaigns can use today"), loading, false);
}

} // namespace vto
