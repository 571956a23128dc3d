#pragma once

#include "design/foundation/Palette.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;
class QRectF;

namespace vto {

// The chip naming the database a lead came from ("LinkedIn", "Instagram", "CSV", "Manual" or
// the raw value): the database's icon and label on a neutral capsule. Painted tables draw it
// through `paint`; the widget is the same chip for views built of widgets. It takes no clicks.
class SourceChip final : public QWidget {
  Q_OBJECT

public:
  explicit SourceChip(const QString &source, QWidget *parent = nullptr);

  const QString &source() const { return source_; }
  void setSource(const QString &source);

  // The icon name and the label of a source value.
  static QString icon(const QString &source);
  static QString label(const QString &source);
  // The chip's natural size for a source value.
  static QSizeF size(const QString &source);
  // Draws the chip into `rect`; the label is cut at its tail when the rectangle is narrower
  // than the natural size.
  static void paint(QPainter &painter, const QRectF &rect, const QString &source,
                    ColorScheme scheme);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString source_;
};

} // namespace vto
