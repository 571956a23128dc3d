#pragma once

#include "design/controls/VtoControl.h"

namespace vto {

// The 20-point copy button beside the address: the copy icon, or the check in the success
// colour while the copy is confirmed.
class LeadCopyButton final : public VtoControl {
  Q_OBJECT

public:
  explicit LeadCopyButton(QWidget *parent = nullptr);
  bool isConfirming() const { return confirming_; }
  void setConfirming(bool confirming);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool confirming_ = false;
};

} // namespace vto
