#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/Tokens.h"

#include <QPointer>

namespace vto {

class LoadingRing;

// The glass look of a round icon control, painted into `frame`: the icon (or nothing while a
// spinner stands in its place) on a pale circle ringed by the state's hairline.
struct GlassCircleFace {
  QString icon;
  double size = 0;
  double iconSize = 0;
  bool active = false;
  bool hover = false;
  bool spinning = false;

  void paint(QPainter &painter, const QRectF &frame, ColorScheme scheme) const;
};

// A round glass icon button with a tooltip above it. Not enabled it shows at 40 % and does not
// react, unless it spins, which keeps it fully drawn.
class GlassCircle final : public VtoControl {
  Q_OBJECT

public:
  GlassCircle(const QString &icon, double size, double iconSize, const QString &tip,
              QWidget *parent = nullptr);
  void setActive(bool active);
  void setSpinning(bool spinning);
  bool isSpinning() const { return spinning_; }
  QSize sizeHint() const override;

protected:
  bool hitButton(const QPoint &pos) const override;
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  GlassCircleFace face_;
  bool spinning_ = false;
  LoadingRing *ring_ = nullptr;
};

// A variant's letter: brand-filled while on show, dimmed while the variant is switched off.
class LetterButton final : public VtoControl {
  Q_OBJECT

public:
  explicit LetterButton(const QString &letter, QWidget *parent = nullptr);
  void setOn(bool on);
  void setOff(bool off);
  bool isOn() const { return on_; }
  QSize sizeHint() const override;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  QString letter_;
  bool on_ = false;
  bool off_ = false;
};

// A dashed square that adds or removes a variant.
class LetterAdd final : public VtoControl {
  Q_OBJECT

public:
  LetterAdd(const QString &icon, const QString &tip, QWidget *parent = nullptr);
  void setTip(const QString &tip);
  QSize sizeHint() const override;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  QString icon_;
};

// "Same thread" or "New thread" in a pill that switches it.
class ThreadToggle final : public VtoControl {
  Q_OBJECT

public:
  explicit ThreadToggle(QWidget *parent = nullptr);
  void setOn(bool on);
  bool isOn() const { return on_; }
  QSize sizeHint() const override;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  QString words() const;
  bool on_ = false;
};

// The wait before a step in a pale capsule: a clock and the wait text, its digits of equal width
// so that the pill keeps its size while the days count up or down.
class WaitCapsule final : public QWidget {
  Q_OBJECT

public:
  explicit WaitCapsule(QWidget *parent = nullptr);
  void setText(const QString &text);
  QString text() const { return text_; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_;
};

// One round item of the format tray, its label as the tooltip above it.
class TrayItem final : public VtoControl {
  Q_OBJECT

public:
  TrayItem(const QString &icon, const QString &label, QWidget *parent = nullptr);
  QSize sizeHint() const override;

protected:
  bool hitButton(const QPoint &pos) const override;
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  QString icon_;
};

} // namespace vto
