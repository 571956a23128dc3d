/*
 * Places a frameless line editor inside a painted shape that follows the editor's focus. The
 * editor is a child widget with its own focus events, so an event filter watches them and drives
 * the animated value that painting reads. Focus given to the box passes to the editor through the
 * focus proxy.
 */
#include "signin/controls/FieldBox.h"

#include "signin/SignInLook.h"

#include "design/controls/ControlHooks.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace vto {

FieldBox::FieldBox(double height, double radius, double placeholderOpacity, QWidget *parent)
    : QWidget(parent), editor_(new QLineEdit(this)), height_(height), radius_(radius) {
  focus_.setOwner(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(height));
  setFocusProxy(editor_);
  applyPointer(this, VtoCursor::text);

  editor_->setFrame(false);
  // Starts from the editor's own palette so that roles not set here keep their colours. The
  // transparent base and window let the shape painted by the parent show through.
  QPalette palette = editor_->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Window, Qt::transparent);
  palette.setColor(QPalette::Text, SignInLook::white.color());
  palette.setColor(QPalette::PlaceholderText,
                   SignInLook::white.withOpacity(placeholderOpacity).color());
  palette.setColor(QPalette::Highlight,
                   SignInLook::white.withOpacity(SignInLook::strokeFocus).color());
  palette.setColor(QPalette::HighlightedText, SignInLook::white.color());
  editor_->setPalette(palette);
  editor_->installEventFilter(this);
}

bool FieldBox::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editor_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    focused_ = event->type() == QEvent::FocusIn;
    focus_.animateTo(focused_ ? 1 : 0, SignInLook::lookChange());
    update();
  }
  // The focus events are only observed: handing them to the base class leaves the editor to
  // process them as usual.
  return QWidget::eventFilter(watched, event);
}

void FieldBox::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const int inset = int(SignInLook::fieldInset);
  // The editor keeps its preferred height unless the box is lower, and is centred: in a box of 40
  // an editor of 24 starts at (40 - 24) / 2 = 8. Its width stops at 0 when the insets take up the
  // whole box.
  const int editorHeight = std::min(height(), editor_->sizeHint().height());
  editor_->setGeometry(inset, (height() - editorHeight) / 2, std::max(0, width() - 2 * inset),
                       editorHeight);
}

QSize FieldBox::sizeHint() const {
  return QSize(int(2 * SignInLook::fieldInset) + editor_->sizeHint().width(), int(height_));
}

// Counts the two insets alone, so a layout may squeeze the editor itself down to no width.
QSize FieldBox::minimumSizeHint() const {
  return QSize(int(2 * SignInLook::fieldInset), int(height_));
}

void FieldBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  SignInLook::paintFieldBox(painter, rect(), radius_, focus_.value());
}

} // namespace vto
