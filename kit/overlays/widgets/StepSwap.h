#pragma once

#include "overlays/widgets/Tween.h"

#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace vto {

// A container that swaps one body for another as a multi-step panel moves between steps.
// When the step changes, the old body (drawn from a picture taken at that moment) slides 10
// away and fades out in 0.12 s while the new one slides in from 18 on the side the user moves
// toward and settles in 0.22 s; both share the top-left corner meanwhile. The same step again
// replaces the body in place; under reduce motion every change is immediate. The container
// takes the full width it is given, its content at the top-left.
class StepSwap final : public QWidget {
  Q_OBJECT

public:
  explicit StepSwap(QWidget *parent = nullptr);

  QVariant step() const { return step_; }
  QWidget *content() const { return content_; }
  // Shows `content` (the container takes it over) as `step`; `forward` says whether the
  // change moves to a later step. The body it replaces is deleted.
  void setStep(const QVariant &step, bool forward, QWidget *content);

  // A swap is under way: the old body is leaving or the new one still settling.
  bool isSwapping() const;
  // Where the entering body is drawn now, relative to its place, and how opaque.
  double enteringOffset() const;
  double enteringOpacity() const;
  // The same for the leaving body; its opacity is 0 once it is gone.
  double leavingOffset() const;
  double leavingOpacity() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  bool event(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void adopt(QWidget *content);
  void retire(QWidget *content);
  int contentHeight(int width) const;
  void placeContent();
  void onFrame();

  QVariant step_;
  QPointer<QWidget> content_;
  bool forward_ = true;
  QPixmap leaving_;
  Tween enter_;
  Tween leave_;
};

} // namespace vto
