#pragma once

#include "leads/card/LeadCard.h"

#include <QWidget>

namespace vto {

// A tile of the facts row: the overline label, the value in large tabular figures (or "-")
// with its unit, and one line of hint, on a faint rounded surface.
class FactTile final : public QWidget {
  Q_OBJECT

public:
  explicit FactTile(LeadCard::Fact fact, QWidget *parent = nullptr);
  const LeadCard::Fact &fact() const { return fact_; }
  // What the value and hint lines show, cut to the tile's width.
  QString shownValue() const;
  QString shownHint() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QRectF inner() const;
  LeadCard::Fact fact_;
};

} // namespace vto
