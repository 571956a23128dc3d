/*
 * Draws a lead source as an icon and label on a capsule, and measures it. The static methods do
 * the work from the raw source value alone, so painted tables can use them without a widget. The
 * widget adds only the stored source, its size hints and its accessible name. Measuring and
 * painting share one font and one set of paddings, which must change together or labels would be
 * cut at their natural size.
 */
#include "leads/results/SourceChip.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/leads/LeadWords.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double sourceChipIcon = 12;
constexpr double sourceChipStroke = 2;
constexpr double sourceChipGap = 4;
constexpr double sourceChipPadX = 8;
constexpr double sourceChipPadY = 3;
constexpr qsizetype sourceChipSizesAtMost = 1000;

// Made on the first call rather than at program start, since a font needs the application object
// to exist.
const QFont &sourceChipFont() {
  static const QFont font = VtoType::inter(11.5, QFont::DemiBold);
  return font;
}

} // namespace

SourceChip::SourceChip(const QString &source, QWidget *parent) : QWidget(parent), source_(source) {
  // The chip may be squeezed towards its minimum width but does not grow past its natural one; the
  // height is fixed.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(label(source_));
}

void SourceChip::setSource(const QString &source) {
  if (source_ == source) {
    return;
  }
  source_ = source;
  setAccessibleName(label(source_));
  // Another label has another width, so the layout must ask again; the repaint below is needed
  // even when the size stays the same.
  updateGeometry();
  update();
}

QString SourceChip::icon(const QString &source) {
  if (source == QLatin1String("linkedin")) {
    return QString(Icons::linkedin);
  }
  if (source == QLatin1String("instagram")) {
    return QString(Icons::instagram);
  }
  if (source == QLatin1String("csv")) {
    return QString(Icons::fileSpreadsheet);
  }
  // Any other value gets the person icon. The match is exact, so "LinkedIn" in capitals would end
  // here too.
  return QString(Icons::user);
}

QString SourceChip::label(const QString &source) {
  return LeadWords::label(LeadWords::source(), source);
}

QSizeF SourceChip::size(const QString &source) {
  // A table asks for it on every row it builds, and sources are few: the sizes are kept.
  static QHash<QString, QSizeF> sizes;
  if (const auto hit = sizes.constFind(source); hit != sizes.cend()) {
    return *hit;
  }
  // Tested before the insert, so the table can reach 1001 entries; the next new source then
  // empties it and starts again.
  if (sizes.size() > sourceChipSizesAtMost) {
    sizes.clear();
  }
  const QFontMetricsF metrics(sourceChipFont());
  // Rounded up so that a fraction of a pixel never cuts the label: 2 * 8 + 12 + 4 = 32, and a
  // label 50.3 wide gives 82.3, so 83.
  const QSizeF size(std::ceil(2 * sourceChipPadX + sourceChipIcon + sourceChipGap +
                              metrics.horizontalAdvance(label(source))),
                    std::ceil(metrics.height() + 2 * sourceChipPadY));
  sizes.insert(source, size);
  return size;
}

void SourceChip::paint(QPainter &painter, const QRectF &rect, const QString &source,
                       ColorScheme scheme) {
  // The painter may be a table's own, so its font, pen and hints are put back at the end.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, rect, rect.height() / 2, Palette::neutralSoft.resolved(scheme));
  const QColor color = Palette::textSecondary.resolved(scheme);
  const QRectF iconRect(rect.left() + sourceChipPadX, rect.center().y() - sourceChipIcon / 2,
                        sourceChipIcon, sourceChipIcon);
  Icon(icon(source), sourceChipIcon, sourceChipStroke).paint(painter, iconRect, color);
  painter.setFont(sourceChipFont());
  painter.setPen(color);
  // What is left between icon and right padding. In a chip 83 wide from 0, the icon ends at 20 and
  // the text runs from 24 to 75, 51 wide.
  const QRectF textRect(iconRect.right() + sourceChipGap, rect.top(),
                        rect.right() - sourceChipPadX - iconRect.right() - sourceChipGap,
                        rect.height());
  painter.drawText(
      textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
      QFontMetricsF(sourceChipFont()).elidedText(label(source), Qt::ElideRight, textRect.width()));
  painter.restore();
}

QSize SourceChip::sizeHint() const {
  return size(source_).toSize();
}

QSize SourceChip::minimumSizeHint() const {
  const QSize natural = sizeHint();
  // 2 * 8 + 12 = 28: the icon and its padding, with the label given up.
  return QSize(int(std::ceil(2 * sourceChipPadX + sourceChipIcon)), natural.height());
}

void SourceChip::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  paint(painter, QRectF(rect()), source_, schemeFor(this));
}

} // namespace vto
