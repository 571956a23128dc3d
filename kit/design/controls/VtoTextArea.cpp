#include "design/controls/VtoTextArea.h"

#include "design/controls/TextInputLook.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <cmath>

namespace vto {

namespace {

// The editor's insets, and the placeholder's: a little deeper, as the editor keeps its text
// that far inside its own frame, so the placeholder sits exactly where typed text starts.
constexpr double editorPadX = Tokens::Space::s3;
constexpr double editorPadY = Tokens::Space::s2;
constexpr double placeholderPadX = 17;
constexpr double placeholderPadY = Tokens::Space::s2_5;

// The plain-text editor with its text held inside a margin of its own frame. The margin lies
// outside the scrolled area, the way a text view pads its lines, so the scroll bar still runs
// along the frame's edge.
class Editor final : public QPlainTextEdit {
public:
  explicit Editor(QWidget *parent) : QPlainTextEdit(parent) {
    const int x = int(placeholderPadX - editorPadX);
    const int y = int(placeholderPadY - editorPadY);
    setViewportMargins(x, y, x, y);
  }
};

} // namespace

VtoTextArea::VtoTextArea(const QString &placeholder, const QString &text, double minHeight,
                         QWidget *parent)
    : QWidget(parent), placeholder_(placeholder), minHeight_(minHeight), editor_(new Editor(this)),
      border_(TextInputLook::borderRest) {
  border_.setOwner(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setMinimumHeight(int(std::ceil(minHeight_)));
  setFocusProxy(editor_);

  editor_->setFrameShape(QFrame::NoFrame);
  // Lines wrap at the editor's width: a horizontal bar, left from a moment the editor was
  // narrower, would only take a line's room.
  editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor_->setFont(VtoType::body());
  editor_->setAutoFillBackground(false);
  editor_->viewport()->setAutoFillBackground(false);
  editor_->document()->setDocumentMargin(0);
  editor_->setTabChangesFocus(true);
  editor_->setPlainText(text);
  editor_->installEventFilter(this);
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    update();
    if (!settingText_) {
      emit textChanged(editor_->toPlainText());
    }
  });
  applyScheme();
}

QString VtoTextArea::text() const {
  return editor_->toPlainText();
}

void VtoTextArea::setText(const QString &text) {
  if (editor_->toPlainText() == text) {
    return;
  }
  settingText_ = true;
  editor_->setPlainText(text);
  settingText_ = false;
}

bool VtoTextArea::showsPlaceholder() const {
  return editor_->document()->isEmpty();
}

bool VtoTextArea::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editor_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    focused_ = event->type() == QEvent::FocusIn;
    border_.animateTo(focused_ ? TextInputLook::borderFocus : TextInputLook::borderRest,
                      Motion::resolved(Motion::standard, reduceMotion()));
    update();
  }
  return QWidget::eventFilter(watched, event);
}

void VtoTextArea::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  editor_->setGeometry(
      QRect(QPoint(0, 0), size())
          .adjusted(int(editorPadX), int(editorPadY), -int(editorPadX), -int(editorPadY)));
}

void VtoTextArea::applyScheme() {
  const ColorScheme scheme = schemeFor(this);
  if (appliedScheme_ == int(scheme)) {
    return;
  }
  appliedScheme_ = int(scheme);
  TextInputLook::applyEditorColors(editor_, scheme);
}

QSize VtoTextArea::sizeHint() const {
  return QSize(240, int(std::ceil(minHeight_)));
}

QSize VtoTextArea::minimumSizeHint() const {
  return QSize(int(2 * editorPadX), int(std::ceil(minHeight_)));
}

void VtoTextArea::paintEvent(QPaintEvent *) {
  applyScheme();
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  TextInputLook::paintBox(painter, rect(), scheme, border_.value());
  if (showsPlaceholder()) {
    const QRectF area = QRectF(rect()).adjusted(placeholderPadX, placeholderPadY, -placeholderPadX,
                                                -placeholderPadY);
    vtoText(Tokens::Typography::body, Palette::textHint)
        .draw(painter, area, placeholder_, scheme, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
  }
}

} // namespace vto
