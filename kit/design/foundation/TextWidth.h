#pragma once

#include <QFont>
#include <QString>

namespace vto {

// The room one line of text takes in a font, for sizing a box around many texts at once (a
// menu over thousands of names): shaping each text in full costs far more than summing the
// advances of its characters, which are kept per font. The sum is used where the text is
// plain enough for it (no marks, joiners, surrogates, controls, line breaks, right-to-left
// letters or characters the font lacks); any other text is shaped. Kerning and ligatures draw a
// line a little narrower than its sum, so the room is never too small. Main thread only.
namespace TextWidth {

double fitting(const QFont &font, const QString &text);

} // namespace TextWidth

} // namespace vto
