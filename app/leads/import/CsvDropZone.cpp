/*
 * Paints the empty file area by hand, with its look driven by one animated value from 0 (at rest)
 * to 1 (a file is over the modal). follow() reads the form's hover state and sends that value to
 * its target; paintEvent() blends the colours and the tile's size from it. The form's error is
 * read during painting, so it shows only after a repaint, which follow() also asks for.
 */
#include "leads/import/CsvDropZone.h"

#include "leads/import/CsvImportForm.h"
#include "leads/import/CsvImportModal.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vto {

namespace {

constexpr int csvDropHeight = 148;
constexpr double csvDropStroke = 1.5;
constexpr double csvDash = 5;
constexpr double csvGap = 4;
constexpr double csvTileGrowth = 1.06;
constexpr double csvTileCorner = 10;

} // namespace

// Static, so it has no widget to resolve theme colours against: the caller passes finished
// colours. The icon is centred, so a 20 wide icon in a 40 wide tile leaves 10 on each side.
void CsvDropZone::paintTile(QPainter &painter, const QRectF &tile, const QColor &fill,
                            const QString &icon, double iconSize, double stroke,
                            const QColor &ink) {
  ControlPaint::fill(painter, tile, csvTileCorner, fill);
  const QRectF frame(tile.center().x() - iconSize / 2, tile.center().y() - iconSize / 2, iconSize,
                     iconSize);
  ControlPaint::icon(painter, frame, icon, ink, stroke);
}

// Changes the weight on a copy, so the shared small type token stays as it is.
TypeSpec CsvDropZone::strongSmall() {
  TypeSpec type = Tokens::Typography::small;
  type.weight = QFont::DemiBold;
  return type;
}

CsvDropZone::CsvDropZone(const CsvImportForm *form) : form_(form) {
  lit_.setOwner(this);
  // The title is painted and not a child label, so a screen reader gets it from this name.
  setAccessibleName(QStringLiteral("Drag your CSV here"));
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(csvDropHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CsvDropZone::sizeHint() const {
  return {int(CsvImportModal::modalWidth), csvDropHeight};
}

// Without a form the target is 0. A hidden zone jumps to its target, so it does not come on screen
// in the middle of a glide.
void CsvDropZone::follow() {
  const double target = form_ != nullptr && form_->over() ? 1 : 0;
  if (isVisible()) {
    lit_.animateTo(target, Motion::glide(Motion::glideDuration));
  } else {
    lit_.jumpTo(target);
  }
  // Repaints even when the target is unchanged, which is how a new or cleared error reaches the
  // outline.
  update();
}

void CsvDropZone::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Keeps the blends and the tile's growth between their two ends if the animated value ever
  // leaves that range.
  const double lit = std::clamp(lit_.value(), 0.0, 1.0);
  const bool error = form_ != nullptr && form_->error().has_value();
  // A pen is centred on its path, so half of the 1.5 stroke falls outside it. Moving the box in by
  // 0.75 keeps the outline from being cut off at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(csvDropStroke / 2, csvDropStroke / 2,
                                             -csvDropStroke / 2, -csvDropStroke / 2);
  ControlPaint::fill(painter, box, corner,
                     ControlPaint::mix(resolved(Palette::surfacePage, this),
                                       resolved(Palette::brandSoft.withOpacity(overFill), this),
                                       lit));
  QColor outline = ControlPaint::mix(resolved(Palette::borderDefault, this),
                                     resolved(Palette::brand, this), lit);
  // Replaces the blended outline, so an error shows in full even during a drag; the fill and the
  // tile still light up.
  if (error) {
    outline = resolved(Palette::danger, this);
  }
  QPen pen(outline, csvDropStroke);
  // Qt measures dashes in pen widths, so the lengths are divided by the stroke: 5 / 1.5 and 4 /
  // 1.5 give dashes of 5 and gaps of 4.
  pen.setDashPattern({csvDash / csvDropStroke, csvGap / csvDropStroke});
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(ControlPaint::roundedRect(box, corner));

  const VtoTextStyle title = vtoText(strongSmall(), Palette::textPrimary);
  const VtoTextStyle caption = vtoText(Tokens::Typography::caption, Palette::textMuted);
  const double spacing = Tokens::Space::s2;
  const double blockHeight = tileSide + spacing + title.height() + spacing + caption.height();
  double y = (height() - blockHeight) / 2;
  // Grows around its centre, from 40 at rest to 42.4 when fully lit. The layout keeps counting
  // with 40, so the text below does not move.
  const double side = tileSide * (1 + (csvTileGrowth - 1) * lit);
  const QRectF tile(width() / 2.0 - side / 2, y + tileSide / 2 - side / 2, side, side);
  paintTile(painter, tile,
            ControlPaint::mix(resolved(Palette::surfaceAlt, this),
                              resolved(Palette::brandSoft, this), lit),
            QString(Icons::upload), 20, 1.75,
            ControlPaint::mix(resolved(Palette::textSecondary, this),
                              resolved(Palette::brand, this), lit));
  y += tileSide + spacing;
  const ColorScheme scheme = schemeFor(this);
  title.draw(painter, QRectF(0, y, width(), title.height()), QStringLiteral("Drag your CSV here"),
             scheme, Qt::AlignHCenter | Qt::AlignTop);
  y += title.height() + spacing;

  // "or browse · up to 50 MB", with "browse" underlined.
  const QString before = QStringLiteral("or ");
  const QString link = QStringLiteral("browse");
  const QString after = QStringLiteral(" \u00b7 up to 50 MB");
  QFont font = caption.font();
  QFont underlined = font;
  underlined.setUnderline(true);
  const QFontMetricsF plain(font);
  const QFontMetricsF marked(underlined);
  // Each piece is measured in the font it is drawn in; the sum centres the line, and the same
  // widths then move x from piece to piece.
  const double total = plain.horizontalAdvance(before) + marked.horizontalAdvance(link) +
                       plain.horizontalAdvance(after);
  double x = (width() - total) / 2;
  // Centres the glyphs in the line's height: with height 20, ascent 12 and descent 4 the baseline
  // is at y + 14, leaving 2 above and 2 below.
  const double baseline = y + (caption.height() + plain.ascent() - plain.descent()) / 2;
  // Text is drawn in the pen's colour, and the pen set earlier in this method is the outline's.
  painter.setPen(resolved(Palette::textMuted, this));
  painter.setFont(font);
  painter.drawText(QPointF(x, baseline), before);
  x += plain.horizontalAdvance(before);
  painter.setFont(underlined);
  painter.drawText(QPointF(x, baseline), link);
  x += marked.horizontalAdvance(link);
  painter.setFont(font);
  painter.drawText(QPointF(x, baseline), after);
}

} // namespace vto
