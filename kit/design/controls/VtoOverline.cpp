/*
 * Measures and paints one line of text through a single style, built on first use and shared by
 * all the headings. The accessible name keeps the text as it was given, whatever form the style
 * shows it in.
 */
#include "design/controls/VtoOverline.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {
const VtoTextStyle &overlineStyle() {
  static const VtoTextStyle style = vtoText(Tokens::Typography::overline, Palette::textMuted);
  return style;
}
} // namespace

VtoOverline::VtoOverline(const QString &text, QWidget *parent) : QWidget(parent), text_(text) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAccessibleName(text_);
}

void VtoOverline::setText(const QString &text) {
  if (text_ != text) {
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
  }
}

QSize VtoOverline::sizeHint() const {
  // The shown form is measured because its width can differ from that of the stored text.
  const QSizeF size = overlineStyle().measure(overlineStyle().shown(text_));
  return QSize(int(std::ceil(size.width())), int(std::ceil(overlineStyle().height())));
}

QSize VtoOverline::minimumSizeHint() const {
  // Zero width lets a layout squeeze the heading rather than widen its parent for it.
  return QSize(0, sizeHint().height());
}

void VtoOverline::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  overlineStyle().draw(painter, rect(), text_, schemeFor(this),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
}

} // namespace vto
