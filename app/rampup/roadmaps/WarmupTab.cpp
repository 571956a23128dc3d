/*
 * Fills a scroll area with one column, top to bottom, entirely in the constructor: tiles, an
 * optional warning, then the chart or what stands in for it. The class keeps no fields and offers
 * no setter, so fresh figures need a new tab. The flags it draws from, such as `health.low`,
 * arrive already decided in the detail.
 */
#include "rampup/roadmaps/WarmupTab.h"

#include "rampup/roadmaps/DetailTabLayout.h"
#include "rampup/roadmaps/RoundedPercent.h"
#include "rampup/roadmaps/WarmupChart.h"

#include "api/Format.h"
#include "design/controls/Skeleton.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoBanner.h"
#include "design/foundation/VtoType.h"
#include "models/rampup/RampupWords.h"
#include "overlays/widgets/DetailTile.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

QString WarmupTab::inboxRate(std::optional<double> inboxPct7d) {
  if (!inboxPct7d) {
    // Only a missing rate gives the dash; a rate of 0 is still a rate and reads "0%".
    return QStringLiteral("-");
  }
  return QString::number(roundedPercent(*inboxPct7d)) + QLatin1Char('%');
}

WarmupTab::WarmupTab(RampupDetail detail, std::optional<WarmupStats> stats,
                     std::optional<QString> statsError, QWidget *parent)
    : QScrollArea(parent) {
  setAccessibleName(QStringLiteral("Warm-up"));
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 2, 0);
  column->setSpacing(20);
  DetailTabLayout::scrollOver(this, content);
  // These references point into the by-value `detail`, so they hold only until the constructor
  // returns; don't capture them in a callback.
  const RampupItem &item = detail.item;
  const MailboxHealth &health = item.health;

  QWidget *badge = nullptr;
  // The badge's colour follows `health.low`, not the score, so a change to the limit needs no edit
  // here. Without a score a muted dash takes the badge's place.
  if (health.score) {
    badge = new VtoBadge(QString::number(*health.score) + QLatin1Char('%'),
                         health.low ? BadgeTone::danger : BadgeTone::success, false);
  } else {
    badge = DetailTabLayout::text(QStringLiteral("-"), TypeSpec{20, 26, QFont::DemiBold},
                                  Palette::textMuted);
  }
  auto *tiles = new QHBoxLayout;
  tiles->setSpacing(12);
  // The tile gets no value text because the badge is handed over in its stead. With 45 in the
  // inbox out of 50 checked, the line below reads "45 of 50 checked reached the inbox".
  tiles->addWidget(new DetailTile(QStringLiteral("Health \u00b7 30d"), std::nullopt,
                                  health.checked >= 1
                                      ? Format::num(health.inbox) + QStringLiteral(" of ") +
                                            Format::num(health.checked) +
                                            QStringLiteral(" checked reached the inbox")
                                      : QStringLiteral("no checks yet"),
                                  badge));
  tiles->addWidget(new DetailTile(QStringLiteral("Inbox rate \u00b7 7d"),
                                  inboxRate(item.inboxPct7d),
                                  QStringLiteral("of checked warm-up emails")));
  tiles->addWidget(
      new DetailTile(QStringLiteral("Warm-up"),
                     item.settings.enabled ? QStringLiteral("On") : QStringLiteral("Off"),
                     RampupWords::settingsSummary(item.settings)));
  column->addLayout(tiles);
  if (health.low) {
    column->addWidget(new VtoBanner(
        VtoBanner::Tone::warning,
        QStringLiteral("Health under ") + QString::number(MailboxHealth::lowBelow) +
            QStringLiteral(". Too many warm-up emails land in spam. Keep warm-up running, send "
                           "fewer campaign emails from it, and check its domain records.")));
  }
  column->addWidget(DetailTabLayout::text(QStringLiteral("Warm-up \u00b7 last 30 days"),
                                          Tokens::Typography::heading, Palette::textPrimary));
  // The order matters: stats win even if an error came with them, and the placeholder is left for
  // when neither is there.
  if (stats) {
    column->addWidget(new WarmupChart(*stats));
  } else if (statsError) {
    column->addWidget(
        DetailTabLayout::text(QStringLiteral("Couldn\u2019t load the chart: ") + *statsError,
                              Tokens::Typography::small, Palette::dangerText, true));
  } else {
    auto *placeholder = new QVBoxLayout;
    placeholder->setSpacing(12);
    placeholder->addWidget(new SkeletonLine(0.6, 20));
    placeholder->addWidget(new SkeletonLine(1, 180));
    column->addLayout(placeholder);
  }
  // Takes up spare height, so the parts stay at the top of a tall window.
  column->addStretch(1);
}

} // namespace vto
