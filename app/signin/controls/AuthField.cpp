/*
 * Sets up the box's line editor for an address or a password and passes its signals on. QLineEdit
 * emits textEdited for the user's changes but not for setText, so an owner can write a value back
 * while handling `edited` without starting a loop.
 */
#include "signin/controls/AuthField.h"

#include "signin/SignInLook.h"

#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QLineEdit>

#include <cmath>

namespace vto {

namespace {

// Both kinds turn off automatic capitals and word prediction, which could alter an address or
// password as it is typed. A value outside the enumeration falls through to no hints.
Qt::InputMethodHints hintsFor(AuthField::ContentType type) {
  switch (type) {
  case AuthField::ContentType::userName:
    return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
  case AuthField::ContentType::password:
    return Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase |
           Qt::ImhNoPredictiveText;
  }
  return Qt::ImhNone;
}

} // namespace

AuthField::AuthField(const QString &placeholder, bool secure, ContentType contentType,
                     QWidget *parent)
    : FieldBox(SignInLook::controlHeight, Tokens::Radius::rpill, SignInLook::placeholder, parent) {
  editor()->setPlaceholderText(placeholder);
  editor()->setFont(VtoType::body());
  editor()->setInputMethodHints(hintsFor(contentType));
  editor()->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
  connect(editor(), &QLineEdit::textEdited, this, &AuthField::edited);
  connect(editor(), &QLineEdit::returnPressed, this, &AuthField::submitted);
}

QString AuthField::text() const {
  return editor()->text();
}

void AuthField::setText(const QString &text) {
  // QLineEdit::setText moves the caret to the end and clears the selection and the undo history,
  // so text that is already there is not written again.
  if (editor()->text() != text) {
    editor()->setText(text);
  }
}

bool AuthField::isSecure() const {
  return editor()->echoMode() == QLineEdit::Password;
}

void AuthField::setSecure(bool secure) {
  editor()->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

} // namespace vto
