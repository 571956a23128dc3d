#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

#include <QWidget>

#include <optional>

class QPainter;

namespace vto {

struct GlassColors;

// How a step's edge and card come and go: a fade with a scale from 0.97 about the centre.
// With reduce motion it jumps.
class FlowEntrance {
public:
  explicit FlowEntrance(QWidget *owner);
  // From nothing to fully there.
  void start();
  // Applies the fade and scale to `painter` for `bounds`.
  void apply(QPainter &painter, const QRectF &bounds) const;
  double value() const { return value_.value(); }

private:
  AnimatedValue value_{1};
};

// The round mark at either end of the flow: an icon in a small circle, with a tooltip below.
class FlowMark final : public QWidget {
  Q_OBJECT

public:
  FlowMark(const QString &icon, const QString &tip, QWidget *parent = nullptr);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  QString icon_;
  bool hover_ = false;
};

// What the wait pill on an edge says: the wait before the step and its thread.
struct WaitPillStep {
  qint64 delayMinutes = 0;
  bool sameThread = false;

  friend bool operator==(const WaitPillStep &, const WaitPillStep &) = default;
};

// The wait pill, painted by the edge that holds it.
namespace WaitPill {
QSizeF size(const WaitPillStep &step);
void paint(QPainter &painter, const QPointF &topLeft, const WaitPillStep &step,
           const GlassColors &glass);
} // namespace WaitPill

// The round "+" of an edge, on the line or just right of the wait pill. Only its circle
// takes clicks.
class FlowAddButton final : public VtoControl {
  Q_OBJECT

public:
  explicit FlowAddButton(QWidget *parent = nullptr);
  QSize sizeHint() const override;
  // Drawn at this opacity: the edge fades it in while hovered.
  void setShown(bool shown);
  double shownAmount() const { return shown_.value(); }

protected:
  bool hitButton(const QPoint &pos) const override;
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  AnimatedValue shown_{0};
};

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

// A key drawn as a small outlined cap, as in the flow's keyboard hint.
class SequenceKeyCap final : public QWidget {
  Q_OBJECT

public:
  explicit SequenceKeyCap(const QString &key, QWidget *parent = nullptr);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString key_;
};

} // namespace vto
