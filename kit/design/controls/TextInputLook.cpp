/*
 * Paints the box behind a text editor and sets the editor's palette, both for a colour scheme the
 * caller passes in.
 */
#include "design/controls/TextInputLook.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"

#include <QPainter>
#include <QWidget>

namespace vto::TextInputLook {

namespace {

constexpr double radius = Tokens::Radius::rmd;
constexpr double fillOpacity = 0.025;

} // namespace

// Fill and border use one ink at two opacities, so the caller shows hover or focus by changing
// `borderOpacity` alone. The painter's state is saved and restored because the painter belongs to
// the caller.
void paintBox(QPainter &painter, const QRectF &rect, ColorScheme scheme, double borderOpacity) {
  const QColor ink = Palette::textPrimary.resolved(scheme);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, rect, radius, ControlPaint::withAlpha(ink, fillOpacity));
  ControlPaint::strokeInside(painter, rect, radius, ControlPaint::withAlpha(ink, borderOpacity));
  painter.restore();
}

// Starts from the editor's own palette, so roles not set here keep their colours. Each colour is
// set for the active, inactive and disabled groups alike. The colours are resolved now, so this
// has to be called again when the scheme changes.
void applyEditorColors(QWidget *editor, ColorScheme scheme) {
  QPalette palette = editor->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Window, Qt::transparent);
  palette.setColor(QPalette::Text, Palette::textPrimary.resolved(scheme));
  palette.setColor(QPalette::PlaceholderText, Palette::textHint.resolved(scheme));
  palette.setColor(QPalette::Highlight, Palette::brandSoft.resolved(scheme));
  palette.setColor(QPalette::HighlightedText, Palette::textPrimary.resolved(scheme));
  editor->setPalette(palette);
}

} // namespace vto::TextInputLook
