/*
 * Replaces an editor's text with its filtered form, counting the digits left of the old caret to
 * place the new one.
 */
#include "design/controls/NumericText.h"

#include "api/Format.h"

#include <QLineEdit>

#include <algorithm>

namespace vto {

void showKeptNumbers(QLineEdit *editor, const QString &kept) {
  const QString typed = editor->text();
  if (kept == typed) {
    return;
  }
  const qsizetype before =
      Format::digitsOnly(QStringView(typed).left(editor->cursorPosition())).size();
  editor->setText(kept);
  // The minimum keeps the caret inside a shortened text: five digits before it, three kept, caret
  // at 3.
  editor->setCursorPosition(int(std::min(before, kept.size())));
}

} // namespace vto
