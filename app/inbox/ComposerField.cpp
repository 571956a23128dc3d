#include "inbox/ComposerField.h"

#include "design/controls/TextInputLook.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>

#include <cmath>

namespace vto {

namespace {

constexpr double composerFieldPadX = Tokens::Space::s3;
constexpr double composerFieldPadY = Tokens::Space::s2;
// The placeholder sits where the editor's first line begins, a little inside its frame.
constexpr double composerFieldHintPadX = 17;
constexpr double composerFieldHintPadY = 10;
constexpr double composerFieldShort = 44;
constexpr double composerFieldTall = 120;

// The editor with its text held inside a margin of its own frame, so the scroll bar still runs
// along the frame's edge.
class ComposerFieldEditor final : public QPlainTextEdit {
public:
  explicit ComposerFieldEditor(QWidget *parent) : QPlainTextEdit(parent) {
    const int x = int(composerFieldHintPadX - composerFieldPadX);
    const int y = int(composerFieldHintPadY - composerFieldPadY);
    setViewportMargins(x, y, x, y);
  }
};

bool composerFieldSends(const QKeyEvent &key) {
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
         key.modifiers().testFlag(Qt::ControlModifier);
}

} // namespace

ComposerField::ComposerField(const QString &placeholder, QWidget *parent)
    : QWidget(parent), placeholder_(placeholder), editor_(new ComposerFieldEditor(this)),
      border_(TextInputLook::borderRest), height_(composerFieldShort) {
  border_.setOwner(this);
  height_.setOwner(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(composerFieldShort));
  setFocusProxy(editor_);
  setAttribute(Qt::WA_Hover);
  setAccessibleName(QStringLiteral("Reply"));

  editor_->setFrameShape(QFrame::NoFrame);
  editor_->setFont(VtoType::body());
  editor_->setAutoFillBackground(false);
  editor_->viewport()->setAutoFillBackground(false);
  editor_->document()->setDocumentMargin(0);
  editor_->setTabChangesFocus(true);
  editor_->setAccessibleName(QStringLiteral("Reply"));
  editor_->installEventFilter(this);
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    follow(false);
    if (!settingText_) {
      emit textChanged(editor_->toPlainText());
    }
  });
  // The height moves on the shared clock's frames; the layout hears each step.
  connect(&FrameClock::shared(), &FrameClock::frame, this, &ComposerField::applyHeight);
  applyScheme();
}

QString ComposerField::text() const {
  return editor_->toPlainText();
}

void ComposerField::setText(const QString &text) {
  if (editor_->toPlainText() == text) {
    return;
  }
  settingText_ = true;
  editor_->setPlainText(text);
  settingText_ = false;
}

void ComposerField::setPlaceholder(const QString &placeholder) {
  if (placeholder_ == placeholder) {
    return;
  }
  placeholder_ = placeholder;
  height_.jumpTo(targetHeight());
  applyHeight();
  update();
}

int ComposerField::targetHeight() const {
  return focused_ || !editor_->document()->isEmpty() ? int(composerFieldTall) : shortHeight();
}

int ComposerField::shortHeight() const {
  const double room = width() - 2 * composerFieldHintPadX;
  if (room <= 0) {
    return int(composerFieldShort);
  }
  const double lines =
      vtoText(Tokens::Typography::body, Palette::textHint).measure(placeholder_, room).height();
  return int(std::max(composerFieldShort, std::ceil(lines + 2 * composerFieldHintPadY)));
}

QSize ComposerField::sizeHint() const {
  return QSize(240, height());
}

QSize ComposerField::minimumSizeHint() const {
  return QSize(int(2 * composerFieldPadX), height());
}

bool ComposerField::eventFilter(QObject *watched, QEvent *event) {
  if (watched != editor_) {
    return QWidget::eventFilter(watched, event);
  }
  switch (event->type()) {
  case QEvent::ShortcutOverride:
    // Ctrl+Return belongs to the field while it has the focus, before any window shortcut.
    if (composerFieldSends(*static_cast<QKeyEvent *>(event))) {
      event->accept();
      return true;
    }
    break;
  case QEvent::KeyPress:
    if (composerFieldSends(*static_cast<QKeyEvent *>(event))) {
      emit sendRequested();
      return true;
    }
    break;
  case QEvent::FocusIn:
  case QEvent::FocusOut:
    focused_ = event->type() == QEvent::FocusIn;
    follow(true);
    emit focusChanged(focused_);
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

void ComposerField::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  hovered_ = true;
  follow(false);
}

void ComposerField::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  hovered_ = false;
  follow(false);
}

void ComposerField::follow(bool byFocus) {
  const double border = focused_   ? TextInputLook::borderFocus
                        : hovered_ ? TextInputLook::borderHover
                                   : TextInputLook::borderRest;
  const Animation animation = byFocus ? Motion::emphasized(Motion::medium) : Motion::standard;
  border_.animateTo(border, Motion::resolved(animation, reduceMotion()));
  height_.animateTo(targetHeight(),
                    Motion::resolved(Motion::emphasized(Motion::medium), reduceMotion()));
  applyHeight();
  update();
}

void ComposerField::applyHeight() {
  const int now = int(std::round(height_.value()));
  if (now != height()) {
    setFixedHeight(now);
  }
}

void ComposerField::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // A new width may wrap the placeholder onto another line: the short field follows at once.
  if (event->size().width() != event->oldSize().width() && !height_.isMoving()) {
    height_.jumpTo(targetHeight());
    applyHeight();
  }
  editor_->setGeometry(QRect(QPoint(0, 0), size())
                           .adjusted(int(composerFieldPadX), int(composerFieldPadY),
                                     -int(composerFieldPadX), -int(composerFieldPadY)));
}

void ComposerField::applyScheme() {
  const ColorScheme scheme = schemeFor(this);
  if (appliedScheme_ == int(scheme)) {
    return;
  }
  appliedScheme_ = int(scheme);
  TextInputLook::applyEditorColors(editor_, scheme);
}

void ComposerField::paintEvent(QPaintEvent *) {
  applyScheme();
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  TextInputLook::paintBox(painter, rect(), scheme, border_.value());
  if (editor_->document()->isEmpty()) {
    const QRectF area = QRectF(rect()).adjusted(composerFieldHintPadX, composerFieldHintPadY,
                                                -composerFieldHintPadX, -composerFieldHintPadY);
    // The short field is as tall as the placeholder's lines: it shows whole.
    vtoText(Tokens::Typography::body, Palette::textHint)
        .draw(painter, area, placeholder_, scheme, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
  }
}

} // namespace vto
