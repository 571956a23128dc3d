#pragma once

#include "models/mailboxes/Mailbox.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace vto {

class RampupStripCard;

// The figures of the capacity strip over the listed mailboxes ("pool" ones left out by the
// caller). Sums of the service's counts stop at the ends of the 64-bit range.
struct StripFigures {
  qint64 total = 0;
  qint64 connected = 0;
  qint64 sent = 0;
  qint64 capacity = 0;
  qint64 healthy = 0;
  qint64 attention = 0;
  qint64 ready = 0;

  static StripFigures of(const QList<Mailbox> &rows);

  friend bool operator==(const StripFigures &, const StripFigures &) = default;
};

// The four cards at the top of the accounts page, on a grid of at most four columns at least
// 150 points wide with full rows only: four in a row, two by two, or one under another.
class CapacityStrip final : public QWidget {
  Q_OBJECT

public:
  explicit CapacityStrip(QWidget *parent = nullptr);
  ~CapacityStrip() override;

  void setFigures(const StripFigures &figures, bool loading);
  QList<RampupStripCard *> cards() const { return cards_; }

private:
  QList<RampupStripCard *> cards_;
};

} // namespace vto
