#pragma once

#include "models/credits/MonthlyPlan.h"

#include <QWidget>

namespace vto {

class CreditsPill;
class VtoButton;

// One monthly plan's card: name, "YOUR PLAN" on the current one (which also has the gold
// border), credits, price and saving, and the button at the bottom.
class CreditsPlanCard final : public QWidget {
public:
  explicit CreditsPlanCard(const MonthlyPlan &plan, QWidget *parent = nullptr);
  const MonthlyPlan &plan() const { return plan_; }
  VtoButton *button() const { return button_; }
  bool isCurrent() const { return current_; }
  void setCurrent(bool current);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  MonthlyPlan plan_;
  bool current_ = false;
  CreditsPill *yours_;
  VtoButton *button_;
};

} // namespace vto
