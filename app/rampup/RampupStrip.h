#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace vto {

class RampupStore;
class RampupStripCard;

// The three cards over the ramp-up table: today's warm-up against the plan with the replies
// received, today's campaign sends against the roadmap's suggestion, and the 30-day health
// with how many mailboxes are low, checked and saved from spam. The figures cover every row
// whatever the filter; placeholders stand in while nothing is held yet.
class RampupStrip final : public QWidget {
  Q_OBJECT

public:
  explicit RampupStrip(RampupStore *store, QWidget *parent = nullptr);

  const QList<RampupStripCard *> &cards() const { return cards_; }

  // Reads the store again.
  void showAll();

private:
  QPointer<RampupStore> store_;
  QList<RampupStripCard *> cards_;
};

} // namespace vto
