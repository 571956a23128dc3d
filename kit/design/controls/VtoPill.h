#pragma once

#include "api/BadgeTone.h"
#include "design/foundation/Palette.h"

#include <QSizeF>
#include <QWidget>

class QPainter;
class QRectF;

namespace vto {

// A status word on a fully rounded tag in the colours of a tone; a little larger than a badge.
class VtoPill final : public QWidget {
  Q_OBJECT

public:
  explicit VtoPill(const QString &text, BadgeTone tone = BadgeTone::neutral,
                   QWidget *parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString &text);
  BadgeTone tone() const { return tone_; }
  void setTone(BadgeTone tone);

  // The pill's natural size for a text, and the pill drawn into `rect` (the text cut at its
  // tail when the rectangle is narrower), for painted cells.
  static QSizeF size(const QString &text);
  static void paint(QPainter &painter, const QRectF &rect, const QString &text, BadgeTone tone,
                    ColorScheme scheme);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_;
  BadgeTone tone_;
};

} // namespace vto
