/*
 * A row that paints its own rounded box and border, with a frameless line editor and a text switch
 * laid out on top. The editor holds the text: user edits leave through `textChanged`, Enter
 * through `submitted`. A click on the switch goes through `setShown`, which changes the echo mode,
 * the caption and the accessible name together. The border depends on the editor's focus, so an
 * event filter on the editor repaints the row. Editor colours are applied from the paint, when the
 * scheme differs from the last one applied.
 */
#include "design/controls/PasswordField.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextInputLook.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr int passwordFieldHeight = 36;
constexpr int passwordFieldPadX = 12;
constexpr int passwordFieldGap = 8;
constexpr double passwordFieldRadius = 8;

VtoTextStyle passwordSwitchStyle() {
  VtoTextStyle style = vtoText(Tokens::Typography::caption, Palette::textMuted);
  style.type.weight = QFont::Medium;
  return style;
}

// "Show" or "Hide" as plain text that flips the field.
class PasswordSwitch final : public QAbstractButton {
public:
  explicit PasswordSwitch(QWidget *parent) : QAbstractButton(parent) {
    // Tab can reach the switch but a click does not focus it, so the caret stays in the editor
    // while the text is shown or hidden.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyPointer(this, VtoCursor::link);
  }

  QSize sizeHint() const override {
    // As wide as the wider word, so the input does not move when it flips.
    const VtoTextStyle style = passwordSwitchStyle();
    const double width = std::max(style.measure(QStringLiteral("Show")).width(),
                                  style.measure(QStringLiteral("Hide")).width());
    return QSize(int(std::ceil(width)), passwordFieldHeight - 8);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    passwordSwitchStyle().draw(painter, QRectF(rect()), text(), schemeFor(this),
                               Qt::AlignRight | Qt::AlignVCenter);
  }
};

} // namespace

PasswordField::PasswordField(const QString &text, QWidget *parent)
    : QWidget(parent), editor_(new QLineEdit(text, this)), switch_(new PasswordSwitch(this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(passwordFieldHeight);
  // Focus given to the row goes on to the editor, so callers can call `setFocus` on the field
  // itself.
  setFocusProxy(editor_);
  applyPointer(this, VtoCursor::text);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(passwordFieldPadX, 0, passwordFieldPadX, 0);
  row->setSpacing(passwordFieldGap);
  editor_->setFrame(false);
  editor_->setFont(VtoType::body());
  editor_->setEchoMode(QLineEdit::Password);
  editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
  // Focus events arrive at the editor, not at this row, which has to repaint its border when they
  // do.
  editor_->installEventFilter(this);
  row->addWidget(editor_, 1);
  row->addWidget(switch_, 0, Qt::AlignVCenter);
  switch_->setText(QStringLiteral("Show"));
  switch_->setAccessibleName(QStringLiteral("Show password"));
  // `textEdited` fires for user edits but not for `QLineEdit::setText`, which is what keeps
  // `setText` below silent.
  connect(editor_, &QLineEdit::textEdited, this, &PasswordField::textChanged);
  connect(editor_, &QLineEdit::returnPressed, this, &PasswordField::submitted);
  connect(switch_, &QAbstractButton::clicked, this, [this] { setShown(!shown_); });
}

QString PasswordField::text() const {
  return editor_->text();
}

void PasswordField::setText(const QString &text) {
  // Writing an equal text would still move the caret to the end and drop the undo history, so a
  // caller echoing `textChanged` back must not reach the editor.
  if (editor_->text() != text) {
    editor_->setText(text);
  }
}

void PasswordField::setShown(bool shown) {
  if (shown_ == shown) {
    return;
  }
  shown_ = shown;
  editor_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
  switch_->setText(shown ? QStringLiteral("Hide") : QStringLiteral("Show"));
  // The accessible name has to change with the caption, or a screen reader would announce the
  // opposite of what a click does.
  switch_->setAccessibleName(shown ? QStringLiteral("Hide password")
                                   : QStringLiteral("Show password"));
  switch_->update();
}

QSize PasswordField::sizeHint() const {
  return QSize(200, passwordFieldHeight);
}

QSize PasswordField::minimumSizeHint() const {
  return QSize(80, passwordFieldHeight);
}

bool PasswordField::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editor_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    update();
  }
  // The event is only observed: the base filter lets it through, and the editor still handles its
  // own focus change.
  return QWidget::eventFilter(watched, event);
}

void PasswordField::mousePressEvent(QMouseEvent *event) {
  // Reached for presses on the row's padding and gaps, where no child takes the press.
  editor_->setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(event);
}

void PasswordField::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  // `appliedScheme_` starts at -1, so the first paint sets the editor's colours; later paints skip
  // this until the scheme changes.
  if (appliedScheme_ != int(scheme)) {
    appliedScheme_ = int(scheme);
    TextInputLook::applyEditorColors(editor_, scheme);
  }
  const QRectF box(rect());
  ControlPaint::fill(painter, box, passwordFieldRadius, Palette::surfaceCard.resolved(scheme));
  const ThemedColor &border = editor_->hasFocus() ? Palette::focusBorder : Palette::borderControl;
  ControlPaint::strokeInside(painter, box, passwordFieldRadius, border.resolved(scheme));
}

} // namespace vto
