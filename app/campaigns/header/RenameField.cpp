/*
 * Draws a line edit on a painted plate that shares its padding and corner radius with TitleButton.
 * QLineEdit does the editing, while this class paints the plate beneath it and reports Escape and
 * focus loss as signals. Nothing is renamed or closed here; whoever listens to the signals decides
 * that.
 */
#include "campaigns/header/RenameField.h"

#include "campaigns/header/TitleButton.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace vto::campaignview {

namespace {

constexpr int renameMaxWidth = 480;

} // namespace

RenameField::RenameField(QWidget *parent) : QLineEdit(parent) {
  setFrame(false);
  setFont(VtoType::title());
  setPlaceholderText(QStringLiteral("Campaign name"));
  setTextMargins(int(TitleButton::padX), int(TitleButton::padY), int(TitleButton::padX),
                 int(TitleButton::padY));
  setMaximumWidth(renameMaxWidth);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  applyColors();
}

void RenameField::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    emit escaped();
    // Escape stops here and never reaches QLineEdit. If a listener hides the focused field in
    // answer, focusLost follows as well.
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void RenameField::focusOutEvent(QFocusEvent *event) {
  QLineEdit::focusOutEvent(event);
  // The focus reason is not looked at, so switching to another window emits this too.
  emit focusLost();
}

void RenameField::paintEvent(QPaintEvent *event) {
  {
    // The inner block ends this painter before QLineEdit::paintEvent starts its own, since a
    // widget can have only one active painter at a time.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::fill(painter, rect(), TitleButton::plateRadius,
                       resolved(Palette::textPrimary.withOpacity(0.06), this));
    ControlPaint::strokeInside(painter, rect(), TitleButton::plateRadius,
                               resolved(Palette::textPrimary.withOpacity(0.10), this), 1);
  }
  applyColors();
  QLineEdit::paintEvent(event);
}

void RenameField::applyColors() {
  QPalette colors = palette();
  const QColor ink = resolved(Palette::textPrimary, this);
  // This runs on every paint and setPalette can ask for a new paint, so it returns early when the
  // colours already match.
  if (colors.color(QPalette::Text) == ink && colors.color(QPalette::Base) == Qt::transparent) {
    return;
  }
  colors.setColor(QPalette::Base, Qt::transparent);
  colors.setColor(QPalette::Text, ink);
  colors.setColor(QPalette::PlaceholderText, resolved(Palette::textMuted, this));
  setPalette(colors);
}

} // namespace vto::campaignview
