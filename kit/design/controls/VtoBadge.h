#pragma once

#include "api/BadgeTone.h"
#include "design/foundation/TextLine.h"

#include <QWidget>

class QPainter;
class QRectF;
class QSizeF;

namespace vto {

class RepeatingAnimation;

// A short status word on a tinted, slightly rounded tag in the colours of a tone, optionally
// led by a status dot in the text's colour that can pulse (the pulse needs the dot).
class VtoBadge final : public QWidget {
  Q_OBJECT

public:
  explicit VtoBadge(const QString &text, BadgeTone tone = BadgeTone::neutral, bool dot = false,
                    bool pulse = false, QWidget *parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString &text);
  BadgeTone tone() const { return tone_; }
  void setTone(BadgeTone tone);
  bool dot() const { return dot_; }
  void setDot(bool dot);
  bool pulse() const { return pulse_; }
  void setPulse(bool pulse);

  // Whether a pulse ring is drawn now: dot and pulse on, motion not reduced.
  bool isPulsing() const;

  // The size and the drawing of a badge without a dot, for lists that paint their rows: the
  // same look as the widget, in the colours of `context`'s appearance.
  static QSizeF plainSize(const QString &text);
  static void paintPlain(QPainter &painter, const QRectF &bounds, const QString &text,
                         BadgeTone tone, const QWidget *context);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void changed();

  QString text_;
  BadgeTone tone_;
  bool dot_;
  bool pulse_;
  RepeatingAnimation *pulseAnimation_;
  // The size measured for the text and dot shown now: layouts ask for it again and again, and
  // each answer otherwise shapes the text anew.
  mutable QSize hint_;
  // The label keeps its shaping from paint to paint.
  TextLine label_;
};

} // namespace vto
