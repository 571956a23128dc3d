/*
 * Wraps a frameless line edit in a painted box. The line edit holds the text and the masking, so
 * the accessors read and write it directly, and the widget around it keeps only the focus state.
 * An event filter turns the line edit's focus events into an animated value that runs to 1 or back
 * to 0, and painting draws the box from that value. Typing and Return leave as the field's own
 * signals.
 */
#include "signin/AuthField.h"

#include "signin/SignInLook.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/VtoType.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

Qt::InputMethodHints hintsFor(AuthField::ContentType type) {
  switch (type) {
  case AuthField::ContentType::userName:
    return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
  case AuthField::ContentType::password:
    return Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase |
           Qt::ImhNoPredictiveText;
  }
  // Reached only by a value outside the enumerators; with no default case the compiler can still
  // warn about an enumerator that has no case.
  return Qt::ImhNone;
}

} // namespace

AuthField::AuthField(const QString &placeholder, bool secure, ContentType contentType,
                     QWidget *parent)
    : QWidget(parent), editor_(new QLineEdit(this)) {
  focus_.setOwner(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(SignInLook::controlHeight));
  // Focus given to the field passes to the line edit, so the focus events arrive there and have to
  // be caught by the event filter.
  setFocusProxy(editor_);
  applyPointer(this, VtoCursor::text);

  editor_->setFrame(false);
  editor_->setPlaceholderText(placeholder);
  editor_->setFont(VtoType::body());
  editor_->setInputMethodHints(hintsFor(contentType));
  editor_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
  QPalette palette = editor_->palette();
  // Clear backgrounds let the box that this widget paints show through the line edit.
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Window, Qt::transparent);
  palette.setColor(QPalette::Text, SignInLook::white.color());
  palette.setColor(QPalette::PlaceholderText,
                   SignInLook::white.withOpacity(SignInLook::placeholder).color());
  palette.setColor(QPalette::Highlight,
                   SignInLook::white.withOpacity(SignInLook::strokeFocus).color());
  palette.setColor(QPalette::HighlightedText, SignInLook::white.color());
  editor_->setPalette(palette);
  editor_->installEventFilter(this);
  // textEdited fires for user input only, so a value the owner writes with setText is not reported
  // back as an edit.
  connect(editor_, &QLineEdit::textEdited, this, &AuthField::edited);
  connect(editor_, &QLineEdit::returnPressed, this, &AuthField::submitted);
}

QString AuthField::text() const {
  return editor_->text();
}

void AuthField::setText(const QString &text) {
  if (editor_->text() != text) {
    editor_->setText(text);
  }
}

bool AuthField::isSecure() const {
  return editor_->echoMode() == QLineEdit::Password;
}

void AuthField::setSecure(bool secure) {
  editor_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

bool AuthField::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editor_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    focused_ = event->type() == QEvent::FocusIn;
    focus_.animateTo(focused_ ? 1 : 0, SignInLook::lookChange());
    update();
  }
  // The base filter returns false, so the line edit still handles its own focus event.
  return QWidget::eventFilter(watched, event);
}

void AuthField::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const int inset = int(SignInLook::fieldInset);
  const int editorHeight = std::min(height(), editor_->sizeHint().height());
  // Centred vertically: a 20-high editor in a 48-high field sits at y = 14. The width stops at 0
  // when the field is narrower than its two insets.
  editor_->setGeometry(inset, (height() - editorHeight) / 2, std::max(0, width() - 2 * inset),
                       editorHeight);
}

QSize AuthField::sizeHint() const {
  return QSize(int(2 * SignInLook::fieldInset) + editor_->sizeHint().width(),
               int(SignInLook::controlHeight));
}

QSize AuthField::minimumSizeHint() const {
  return QSize(int(2 * SignInLook::fieldInset), int(SignInLook::controlHeight));
}

void AuthField::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  SignInLook::paintFieldBox(painter, rect(), Tokens::Radius::rpill, focus_.value());
}

} // namespace vto
