#pragma once

#include <QString>

class QMimeData;

namespace vto {

// Puts plain text on the clipboard. A secret (an API key) is also marked with
// "x-kde-passwordManagerHint: secret", so that clipboard managers keep no history of it; its
// text is never logged.
void copyPlainText(const QString &text, bool secret = false);

namespace Clipboard {

// The clipboard content copyPlainText puts there.
QMimeData *plainText(const QString &text, bool secret);

} // namespace Clipboard

} // namespace vto
