#pragma once

#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Tokens.h"

#include <QAbstractButton>
#include <QPointer>

class QColor;
class QPainter;
class QRectF;

namespace vto {

class CsvImportForm;

// The empty file area of the import modal: a dashed, rounded zone whose whole area opens the
// panel. It lights up while a file is dragged over the modal and is outlined in the danger
// colour while the form holds an error.
class CsvDropZone final : public QAbstractButton {
public:
  // What the chosen file's row keeps of the zone it stands in for: the corner, the fill while a
  // file is over the modal, and the tile both lead with.
  static constexpr double corner = 12;
  static constexpr double overFill = 0.5;
  static constexpr double tileSide = 40;
  static void paintTile(QPainter &painter, const QRectF &tile, const QColor &fill,
                        const QString &icon, double iconSize, double stroke, const QColor &ink);
  // The strong small type of the zone's title and the file's name, which the modal's headings
  // share.
  static TypeSpec strongSmall();

  explicit CsvDropZone(const CsvImportForm *form);

  QSize sizeHint() const override;
  // Follows the form's hover state: the look glides there.
  void follow();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QPointer<const CsvImportForm> form_;
  AnimatedValue lit_;
};

} // namespace vto
