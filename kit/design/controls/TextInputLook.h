#pragma once

#include "design/foundation/Tokens.h"

class QPainter;
class QRectF;
class QWidget;

namespace vto {

// What the text field and the text area share: a lightly filled rounded box in the primary
// text colour whose border strengthens with hover and focus, and the colours of the editor
// that sits in it.
namespace TextInputLook {

// The border's opacity at rest, under the pointer and with focus (focus wins).
inline constexpr double borderRest = 0.09;
inline constexpr double borderHover = 0.14;
inline constexpr double borderFocus = 0.22;

// The filled box with its border at `borderOpacity`, drawn inside `rect`.
void paintBox(QPainter &painter, const QRectF &rect, ColorScheme scheme, double borderOpacity);

// Gives `editor` the text, placeholder and selection colours of `scheme` over a clear base.
void applyEditorColors(QWidget *editor, ColorScheme scheme);

} // namespace TextInputLook

} // namespace vto
