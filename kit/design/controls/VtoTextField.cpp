/*
 * Puts a frameless line edit inside a painted box and keeps the box in step with it. The editor
 * holds the text and the real keyboard focus, so the field watches it through an event filter;
 * focus and hover both end in stateChanged(), which starts two animations that paintEvent() reads
 * back. Text changes and resizes run placeChildren(), which shares the width between icon, editor
 * and clear button. homing_ and caretAwaited_ track a caret parked at the start for display, which
 * goes to the end before the next key is handled.
 */
#include "design/controls/VtoTextField.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextInputLook.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace vto {

namespace {

constexpr double fieldPadX = Tokens::Space::s3;
constexpr double fieldGap = Tokens::Space::s2;
constexpr double fieldIconSide = Tokens::Size::iconSm;
constexpr double fieldIconStroke = 2;
constexpr double clearSize = Tokens::Space::s3_5;
constexpr double clearStroke = 2;
// The autofocus request waits for the field to settle on screen.
constexpr int autofocusDelayMs = 50;

// The clear button: an "x" with no chrome; it never takes focus from the field.
class ClearButton final : public VtoControl {
public:
  explicit ClearButton(QWidget *parent) : VtoControl(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Clear"));
    const int side = int(clearSize);
    setFixedSize(side, side);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::icon(painter, rect(), QStringLiteral("x"), resolved(Palette::textHint, this),
                       clearStroke);
  }
};

} // namespace

VtoTextField::VtoTextField(const QString &placeholder, const QString &text,
                           std::optional<QString> icon, double height, bool autofocus,
                           bool clearable, QWidget *parent)
    : QWidget(parent), icon_(std::move(icon)), height_(height), autofocus_(autofocus),
      editor_(new QLineEdit(text, this)), border_(TextInputLook::borderRest), focus_(0) {
  border_.setOwner(this);
  focus_.setOwner(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(std::round(height_)));
  setFocusProxy(editor_);
  applyPointer(this, VtoCursor::text);

  editor_->setFrame(false);
  editor_->setPlaceholderText(placeholder);
  editor_->setFont(VtoType::body());
  editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
  editor_->installEventFilter(this);
  // textEdited fires for the user's edits but not for QLineEdit::setText(), which is how setText()
  // here stays silent.
  connect(editor_, &QLineEdit::textEdited, this, &VtoTextField::textChanged);
  connect(editor_, &QLineEdit::returnPressed, this, &VtoTextField::submitted);
  connect(editor_, &QLineEdit::textChanged, this, [this] { placeChildren(); });
  // A caret the caller places is where the next key goes.
  connect(editor_, &QLineEdit::cursorPositionChanged, this, [this] {
    if (!homing_) {
      caretAwaited_ = false;
    }
  });

  if (clearable) {
    auto *clear = new ClearButton(this);
    clear_ = clear;
    connect(clear, &QAbstractButton::clicked, this, [this] {
      editor_->clear();
      // clear() counts as a change made in code and emits no textEdited, so the report to the
      // caller is sent by hand.
      emit textChanged(QString());
    });
  }
  applyScheme();
  placeChildren();
}

VtoTextField::~VtoTextField() {
  // The editor still reports its caret and focus while it is taken down with the other
  // children, after this field has ended.
  disconnect(editor_, nullptr, this, nullptr);
  editor_->removeEventFilter(this);
}

QString VtoTextField::text() const {
  return editor_->text();
}

void VtoTextField::setText(const QString &text) {
  // Setting equal text would still reset the caret, the selection and the undo history; the check
  // lets a caller echo textChanged back while the user types.
  if (editor_->text() != text) {
    editor_->setText(text);
    // A line edit puts the caret after the new text and scrolls to it; a field no one is
    // typing in shows where its text begins instead.
    if (!editor_->hasFocus()) {
      showStart();
    }
  }
}

void VtoTextField::showStart() {
  // home() reports its caret move at once, while homing_ is set, so the constructor's handler does
  // not take it for a caller's. caretAwaited_ is then raised even if the caret was already at 0
  // and nothing moved.
  homing_ = true;
  editor_->home(false);
  homing_ = false;
  caretAwaited_ = true;
}

QString VtoTextField::placeholder() const {
  return editor_->placeholderText();
}

void VtoTextField::setPlaceholder(const QString &placeholder) {
  editor_->setPlaceholderText(placeholder);
}

double VtoTextField::borderOpacity() const {
  return border_.value();
}

void VtoTextField::stateChanged() {
  // Focus wins over hover: a focused field keeps the focus border while the pointer comes and
  // goes.
  const double target = focused_   ? TextInputLook::borderFocus
                        : hovered_ ? TextInputLook::borderHover
                                   : TextInputLook::borderRest;
  border_.animateTo(target, Motion::resolved(Motion::standard, reduceMotion()));
  focus_.animateTo(focused_ ? 1 : 0, Motion::resolved(Motion::standard, reduceMotion()));
  update();
}

bool VtoTextField::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editor_) {
    // The caret moved to the start only for the look goes back after the text, where the line
    // edit keeps it, before the field takes the keyboard.
    if (caretAwaited_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress ||
                          event->type() == QEvent::InputMethod)) {
      // The filter runs before the line edit handles the event, so with the caret parked at 0 of
      // "abc" it moves to 3 and a typed "d" makes "abcd", not "dabc".
      caretAwaited_ = false;
      editor_->end(false);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      focused_ = event->type() == QEvent::FocusIn;
      stateChanged();
    }
    // Leaving the field shows its text from the start again; a menu over it or another
    // window taking the keyboard is no end of the editing.
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      // In these two cases focused_ is already false and the border fades back, but the caret
      // stays where the user left it.
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        showStart();
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void VtoTextField::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  hovered_ = true;
  stateChanged();
}

void VtoTextField::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  hovered_ = false;
  stateChanged();
}

void VtoTextField::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeChildren();
}

void VtoTextField::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (autofocus_) {
    // The editor may be destroyed before the delay runs out; the guarded pointer then reads null
    // and the call does nothing.
    QPointer<QLineEdit> editor(editor_);
    deferWork(this, autofocusDelayMs, [editor] {
      if (editor) {
        editor->setFocus(Qt::OtherFocusReason);
      }
    });
  }
}

void VtoTextField::placeChildren() {
  double left = fieldPadX;
  if (icon_) {
    left += fieldIconSide + fieldGap;
  }
  double right = width() - fieldPadX;
  if (clear_ != nullptr) {
    const bool shown = !editor_->text().isEmpty();
    clear_->setVisible(shown);
    if (shown) {
      right -= clearSize;
      clear_->move(int(std::round(right)), int(std::round((height() - clearSize) / 2)));
      right -= fieldGap;
    }
  }
  // The editor takes its natural height, capped by the field, and is centred in whole pixels: a
  // hint of 21 in a field of 36 gives a top of (36 - 21) / 2 = 7. In a field too narrow for its
  // padding the width stops at 0 instead of going negative.
  const int editorHeight = std::min(height(), editor_->sizeHint().height());
  editor_->setGeometry(int(std::round(left)), (height() - editorHeight) / 2,
                       std::max(0, int(std::round(right - left))), editorHeight);
}

void VtoTextField::applyScheme() {
  const ColorScheme scheme = schemeFor(this);
  // Checked on each paint, so a theme switch is picked up at the next one and an unchanged scheme
  // costs only this comparison.
  if (appliedScheme_ == int(scheme)) {
    return;
  }
  appliedScheme_ = int(scheme);
  TextInputLook::applyEditorColors(editor_, scheme);
}

QSize VtoTextField::sizeHint() const {
  return QSize(int(std::ceil(2 * fieldPadX + (icon_ ? fieldIconSide + fieldGap : 0) +
                             editor_->sizeHint().width())),
               int(std::round(height_)));
}

// Leaves the editor's width out: a layout may squeeze the text away but not the padding and the
// icon.
QSize VtoTextField::minimumSizeHint() const {
  return QSize(int(std::ceil(2 * fieldPadX + (icon_ ? fieldIconSide + fieldGap : 0))),
               int(std::round(height_)));
}

void VtoTextField::paintEvent(QPaintEvent *) {
  applyScheme();
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  TextInputLook::paintBox(painter, rect(), scheme, border_.value());
  if (icon_) {
    // Only focus_ drives the blend, so hovering strengthens the border and leaves the icon as it
    // is.
    const QColor iconColor =
        ControlPaint::mix(Palette::textHint.resolved(scheme),
                          Palette::textSecondary.resolved(scheme), focus_.value());
    const QRectF iconRect(fieldPadX, (height() - fieldIconSide) / 2, fieldIconSide, fieldIconSide);
    ControlPaint::icon(painter, iconRect, *icon_, iconColor, fieldIconStroke);
  }
}

} // namespace vto
