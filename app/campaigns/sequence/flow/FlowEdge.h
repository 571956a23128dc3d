#pragma once

#include "campaigns/sequence/flow/FlowEntrance.h"
#include "campaigns/sequence/flow/WaitPill.h"

#include <QWidget>

#include <optional>

namespace vto {

class FlowAddButton;

// The stretch of line above a step (or the closing one): the wait pill for a step after the
// first, and the "+" that adds a step there while adding is possible.
class FlowEdge final : public QWidget {
  Q_OBJECT

public:
  // Short for the first step's edge.
  explicit FlowEdge(bool isShort, QWidget *parent = nullptr);

  void setStep(std::optional<WaitPillStep> step);
  const std::optional<WaitPillStep> &step() const { return step_; }
  void setShort(bool isShort);
  void setCanAdd(bool canAdd);
  FlowAddButton *addButton() const { return add_; }
  FlowEntrance &entrance() { return entrance_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

signals:
  void addRequested();

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void placeAdd();

  std::optional<WaitPillStep> step_;
  bool short_;
  bool hover_ = false;
  FlowAddButton *add_;
  FlowEntrance entrance_;
};

} // namespace vto
