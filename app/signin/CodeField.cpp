/*
 * Takes a one-time code through a line edit and keeps only its digits, up to a fixed length. Typed
 * or pasted text and values set by the owner both run through the same step, which cleans the
 * value, writes it back if cleaning altered it, reports it and submits once the length is reached.
 * The owner therefore needs no separate confirmation for a complete code, though Return submits
 * too, at whatever length the text has.
 */
#include "signin/CodeField.h"

#include "signin/SignInLook.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/VtoType.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace vto {

CodeField::CodeField(QWidget *parent) : QWidget(parent), editor_(new QLineEdit(this)) {
  focus_.setOwner(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(SignInLook::codeHeight));
  setFocusProxy(editor_);
  applyPointer(this, VtoCursor::text);

  editor_->setFrame(false);
  editor_->setAlignment(Qt::AlignCenter);
  editor_->setPlaceholderText(QStringLiteral("000000"));
  editor_->setFont(VtoType::inter(SignInLook::codeFontSize, QFont::DemiBold));
  editor_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
  QPalette palette = editor_->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Window, Qt::transparent);
  palette.setColor(QPalette::Text, SignInLook::white.color());
  palette.setColor(QPalette::PlaceholderText,
                   SignInLook::white.withOpacity(SignInLook::codePlaceholder).color());
  palette.setColor(QPalette::Highlight,
                   SignInLook::white.withOpacity(SignInLook::strokeFocus).color());
  palette.setColor(QPalette::HighlightedText, SignInLook::white.color());
  editor_->setPalette(palette);
  editor_->installEventFilter(this);
  connect(editor_, &QLineEdit::textEdited, this, &CodeField::changed);
  connect(editor_, &QLineEdit::returnPressed, this, &CodeField::submitted);
}

// Walks code points rather than UTF-16 units, so a digit stored as a surrogate pair is kept whole
// and counts once. Digits of any script pass, not just 0 to 9; everything else is dropped, and
// digits beyond the length are cut off.
QString CodeField::clean(const QString &text) {
  QString kept;
  int count = 0;
  for (const char32_t c : text.toUcs4()) {
    if (count == length) {
      break;
    }
    if (QChar::isDigit(c)) {
      kept += QString::fromUcs4(&c, 1);
      ++count;
    }
  }
  return kept;
}

QString CodeField::code() const {
  return editor_->text();
}

void CodeField::setCode(const QString &code) {
  // An equal value stops here, so setting the same complete code again does not submit it twice.
  if (editor_->text() == code) {
    return;
  }
  editor_->setText(code);
  // setText does not emit textEdited, so the cleaning and the signals have to be started by hand.
  changed(code);
}

// Runs on every change of the value. Writing the cleaned value back is a change too; it
// cleans to itself and so changes nothing more.
void CodeField::changed(const QString &value) {
  const QString cleaned = clean(value);
  if (cleaned != value) {
    // The caret stays after the characters that were kept before it.
    const int caret = int(clean(value.left(editor_->cursorPosition())).size());
    editor_->setText(cleaned);
    editor_->setCursorPosition(std::min(caret, int(cleaned.size())));
  }
  emit edited(cleaned);
  // Counted in code points, as in clean, since size() would count a surrogate pair as two.
  if (cleaned.toUcs4().size() == length) {
    emit submitted();
  }
}

bool CodeField::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editor_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    focused_ = event->type() == QEvent::FocusIn;
    focus_.animateTo(focused_ ? 1 : 0, SignInLook::lookChange());
    update();
  }
  return QWidget::eventFilter(watched, event);
}

void CodeField::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const int inset = int(SignInLook::fieldInset);
  const int editorHeight = std::min(height(), editor_->sizeHint().height());
  editor_->setGeometry(inset, (height() - editorHeight) / 2, std::max(0, width() - 2 * inset),
                       editorHeight);
}

QSize CodeField::sizeHint() const {
  return QSize(int(2 * SignInLook::fieldInset) + editor_->sizeHint().width(),
               int(SignInLook::codeHeight));
}

QSize CodeField::minimumSizeHint() const {
  return QSize(int(2 * SignInLook::fieldInset), int(SignInLook::codeHeight));
}

void CodeField::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  SignInLook::paintFieldBox(painter, rect(), SignInLook::codeRadius, focus_.value());
}

} // namespace vto
