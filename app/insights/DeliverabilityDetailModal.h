#pragma once

#include "api/BadgeTone.h"
#include "api/TaskHandle.h"
#include "models/deliverability/DeliverabilityReport.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>
#include <utility>

class QVBoxLayout;

namespace vto {

class Clock;
class DeliverabilityStore;
class Sparkline;
class TextBlock;
class VtoBadge;

// The body of one inbox's detail modal: its stage and last scan, the agent's reason, eight
// figures, the 14-day trend and the agent's decisions about it. It opens on the clicked
// row's figures and asks once for the inbox's detail; a fresher record from that answer
// replaces the row's. A failed answer changes nothing and shows nothing.
class DeliverabilityDetailModal final : public QWidget {
  Q_OBJECT

public:
  DeliverabilityDetailModal(DeliverabilityStore *store, DeliverabilityInbox inbox, Clock &clock,
                            QWidget *parent = nullptr);
  ~DeliverabilityDetailModal() override;

  const std::optional<DeliverabilityInboxDetail> &detail() const { return detail_; }
  // The detail if held, else the clicked row.
  const DeliverabilityInbox &shown() const { return detail_ ? detail_->inbox : inbox_; }

  VtoBadge *stageBadge() const { return badge_; }
  TextBlock *lastScanText() const { return lastScan_; }
  TextBlock *reasonText() const { return reason_; }
  // The eight figures' values, in tile order.
  TextBlock *tileValue(int index) const { return values_.at(std::size_t(index)); }
  // Null while no trend of two days or more is held.
  Sparkline *trend() const;
  // The decisions' lines, in the detail's order.
  QStringList decisionLines() const;

  // The figures' texts for an inbox, in tile order.
  static std::array<QString, 8> tileTexts(const DeliverabilityInbox &inbox);
  // The sparkline's values: each rate held to 0–100, times 10, halves away from zero.
  static QList<qint64> trendValues(const QList<DeliverabilityInboxDetail::Day> &trend);
  // A percent with one decimal, or "–" when absent.
  static QString percent(const std::optional<double> &rate);
  // The stage badge's word and tone: the stage's, or "Not scanned" before the first scan.
  static std::pair<QString, BadgeTone> stageWords(const std::optional<QString> &stage);
  // "+1.3σ", "-0.7σ", or "–" without a standing.
  static QString standing(const std::optional<double> &z);

private:
  void redraw();

  QPointer<DeliverabilityStore> store_;
  DeliverabilityInbox inbox_;
  Clock &clock_;
  std::optional<DeliverabilityInboxDetail> detail_;
  VtoBadge *badge_ = nullptr;
  TextBlock *lastScan_ = nullptr;
  TextBlock *reason_ = nullptr;
  std::array<TextBlock *, 8> values_{};
  QWidget *trendBox_ = nullptr;
  Sparkline *sparkline_ = nullptr;
  QWidget *decisions_ = nullptr;
  QVBoxLayout *decisionLines_ = nullptr;
  TaskHandle load_;
};

} // namespace vto
