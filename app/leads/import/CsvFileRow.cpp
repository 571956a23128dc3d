/*
 * Draws the box and icon tile of the chosen file's row, and the file name as one line shortened to
 * the width at hand. The row stores no drag state: each paint asks the form for it, so a change of
 * the form needs an update() on the row from outside. The name widget keeps its full text and asks
 * for its own repaint when that text changes.
 */
#include "leads/import/CsvFileRow.h"

#include "leads/import/CsvDropZone.h"
#include "leads/import/CsvImportForm.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

CsvFileRow::CsvFileRow(const CsvImportForm *form) : form_(form) {
  setAccessibleName(QStringLiteral("Chosen file"));
}

void CsvFileRow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The form is held weakly; once it is gone the row paints its resting colours.
  const bool over = form_ != nullptr && form_->over();
  const QRectF box = QRectF(rect());
  ControlPaint::fill(painter, box, CsvDropZone::corner,
                     over ? resolved(Palette::brandSoft.withOpacity(CsvDropZone::overFill), this)
                          : resolved(Palette::surfacePage, this));
  ControlPaint::strokeInside(painter, box, CsvDropZone::corner,
                             resolved(over ? Palette::brand : Palette::borderSubtle, this));
  // The left edge equals the row's padding, so the tile falls in the spacing the modal's layout
  // leaves free before the name.
  const QRectF tile(padding, (height() - CsvDropZone::tileSide) / 2, CsvDropZone::tileSide,
                    CsvDropZone::tileSide);
  CsvDropZone::paintTile(painter, tile, resolved(Palette::brandSoft, this),
                         QString(Icons::fileSpreadsheet), 18, 1.6, resolved(Palette::brand, this));
}

CsvFileName::CsvFileName() {
  // Ignored across, so that a long name is cut instead of widening the modal.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void CsvFileName::setText(const QString &text) {
  if (text != text_) {
    text_ = text;
    setAccessibleName(text);
    // A repaint is enough, with no new layout: the height comes from the style alone and the
    // policy ignores the width.
    update();
  }
}

QSize CsvFileName::sizeHint() const {
  const VtoTextStyle style = vtoText(CsvDropZone::strongSmall());
  return {int(std::ceil(style.measure(text_).width())), int(std::ceil(style.height()))};
}

QSize CsvFileName::minimumSizeHint() const {
  return {0, sizeHint().height()};
}

void CsvFileName::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const VtoTextStyle style = vtoText(CsvDropZone::strongSmall(), Palette::textPrimary);
  const QFont font = style.font();
  const QString shown = QFontMetricsF(font).elidedText(text_, Qt::ElideMiddle, width());
  painter.setFont(font);
  painter.setPen(resolved(Palette::textPrimary, this));
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace vto
