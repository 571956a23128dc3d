#pragma once

#include "models/rampup/RampupItem.h"

#include <QScrollArea>
#include <QString>

#include <optional>

namespace vto {

// The Warm-up tab of a mailbox's roadmap detail: health over 30 days, the inbox rate over 7,
// whether warm-up is on and how, a warning while health is low, and the chart of the last 30
// days (or why it is missing, or its placeholder while it loads). A pure view.
class WarmupTab final : public QScrollArea {
  Q_OBJECT

public:
  WarmupTab(RampupDetail detail, std::optional<WarmupStats> stats,
            std::optional<QString> statsError, QWidget *parent = nullptr);

  // The rate rounded half away from zero with "%", or "-" without one.
  static QString inboxRate(std::optional<double> inboxPct7d);
};

} // namespace vto
