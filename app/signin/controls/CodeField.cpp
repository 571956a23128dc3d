#include "signin/controls/CodeField.h"

#include "signin/SignInLook.h"

#include "api/Format.h"
#include "design/controls/NumericText.h"
#include "design/foundation/VtoType.h"

#include <QLineEdit>

namespace vto {

CodeField::CodeField(QWidget *parent)
    : FieldBox(SignInLook::codeHeight, SignInLook::codeRadius, SignInLook::codePlaceholder,
               parent) {
  editor()->setAlignment(Qt::AlignCenter);
  editor()->setPlaceholderText(QStringLiteral("000000"));
  editor()->setFont(VtoType::inter(SignInLook::codeFontSize, QFont::DemiBold));
  editor()->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
  connect(editor(), &QLineEdit::textEdited, this, &CodeField::changed);
  connect(editor(), &QLineEdit::returnPressed, this, &CodeField::submitted);
}

QString CodeField::clean(const QString &text) {
  return Format::digitsOnly(text, length);
}

QString CodeField::code() const {
  return editor()->text();
}

void CodeField::setCode(const QString &code) {
  if (editor()->text() == code) {
    return;
  }
  editor()->setText(code);
  changed(code);
}

// Runs on every change of the value. Writing the cleaned value back is a change too; it
// cleans to itself and so changes nothing more.
void CodeField::changed(const QString &value) {
  const QString cleaned = clean(value);
  showKeptNumbers(editor(), cleaned);
  emit edited(cleaned);
  if (cleaned.toUcs4().size() == length) {
    emit submitted();
  }
}

} // namespace vto
