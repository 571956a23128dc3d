#include "design/controls/SelectableText.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

namespace vto {

SelectableText::SelectableText(const QString &text, const TypeSpec &type, ThemedColor color,
                               bool wraps, QWidget *parent)
    : QLabel(parent), color_(color) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFont(VtoType::font(type));
  setWordWrap(wraps);
  setText(text);
}

void SelectableText::paintEvent(QPaintEvent *event) {
  const ColorScheme scheme = schemeFor(this);
  if (applied_ != int(scheme)) {
    applied_ = int(scheme);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color_.resolved(scheme));
    colours.setColor(QPalette::Text, color_.resolved(scheme));
    colours.setColor(QPalette::Highlight, Palette::brandSoft.resolved(scheme));
    colours.setColor(QPalette::HighlightedText, Palette::textPrimary.resolved(scheme));
    setPalette(colours);
  }
  QLabel::paintEvent(event);
}

} // namespace vto
