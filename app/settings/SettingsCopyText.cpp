/*
 * Keeps the full string in text_ and shortens it only while painting, so a click copies the whole
 * value even when its middle is cut. The live control picks its colour by hover; paintShell and
 * shellWidth need no widget, so a caller can draw and size the same look with only a painter and a
 * colour scheme.
 */
#include "settings/SettingsCopyText.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/Clipboard.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

SettingsCopyText::SettingsCopyText(QWidget *parent) : VtoControl(parent) {
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(height);
  connect(this, &QAbstractButton::clicked, this, [this] { copyPlainText(text_); });
}

void SettingsCopyText::setText(const QString &text) {
  text_ = text;
  setAccessibleName(text);
  setToolTip(text);
  update();
}

void SettingsCopyText::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setFont(VtoType::body());
  painter.setPen(resolved(isHovered() ? Palette::link : Palette::textPrimary, this));
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(text_, Qt::ElideMiddle, width()));
}

void SettingsCopyText::paintShell(QPainter &painter, const QRectF &bounds, const QString &text,
                                  ColorScheme scheme) {
  const QFontMetricsF metrics(VtoType::body());
  painter.save();
  painter.setFont(VtoType::body());
  painter.setPen(Palette::textPrimary.resolved(scheme));
  const QRectF room = bounds.adjusted(0, 0, -markRoom, 0);
  // Bounds narrower than markRoom leave a negative width, which is raised to zero before eliding.
  painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   metrics.elidedText(text, Qt::ElideMiddle, std::max(0.0, room.width())));
  painter.restore();
}

double SettingsCopyText::shellWidth(const QString &text) {
  return std::ceil(QFontMetricsF(VtoType::body()).horizontalAdvance(text)) + markRoom;
}

} // namespace vto
