/*
 * A multi-line text entry that grows with its content and saves when the focus leaves it. value_
 * holds the value last given from outside, edited_ tells whether the user has typed since the text
 * was last set, and settingText_ marks changes made by the code itself. setValue() brings in new
 * values without overwriting text in use, and save() compares the three to decide between sending,
 * showing the newer value and doing nothing. The editor and placeholder lie in the box without a
 * layout, so fitHeight() sizes the box and places them.
 */
#include "inboxsetup/project/fields/SetupArea.h"

#include "inboxsetup/project/fields/SetupErrorLine.h"
#include "inboxsetup/project/fields/SetupInputBox.h"

#include "design/controls/TextBlock.h"
#include "design/controls/TextInputLook.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr double areaPadX = Tokens::Space::s3;
constexpr double areaPadY = Tokens::Space::s2;
// The placeholder sits where the editor draws its first line, inside the editor's own
// document margin.
constexpr double placeholderPadX = 17;
constexpr double placeholderPadY = 9;

} // namespace

SetupArea::SetupArea(const QString &placeholder, const QString &value, double minHeight,
                     SetupCommit commit, QWidget *parent)
    : QWidget(parent), value_(value), minHeight_(minHeight), commit_(std::move(commit)),
      box_(new SetupInputBox(this)),
      placeholder_(new TextBlock(placeholder, vtoText(Tokens::Typography::body, Palette::textHint),
                                 true, Qt::AlignLeft | Qt::AlignTop, box_)),
      editor_(new QPlainTextEdit(box_)), errorLine_(new SetupErrorLine(false, box_, this)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(SetupInputBox::messageGap));
  column->addWidget(box_);
  column->addWidget(errorLine_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
  editor_->setFrameShape(QFrame::NoFrame);
  editor_->setFont(VtoType::body());
  editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor_->setTabChangesFocus(true);
  editor_->setAccessibleName(placeholder);
  editor_->viewport()->setAutoFillBackground(false);
  editor_->document()->setDocumentMargin(4);
  editor_->installEventFilter(this);
  {
    const QSignalBlocker blocker(editor_);
    editor_->setPlainText(value);
  }
  box_->addEditor(editor_);
  // This runs for typing and for setPlainText() alike. Placeholder and height follow both, but
  // only typing counts as an edit and clears the message.
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    placeholder_->setVisible(editor_->toPlainText().isEmpty());
    fitHeight();
    if (settingText_) {
      return;
    }
    edited_ = true;
    setError(std::nullopt);
  });
  placeholder_->setVisible(value.isEmpty());
  fitHeight();
}

SetupArea::~SetupArea() = default;

QString SetupArea::text() const {
  return editor_->toPlainText();
}

// isHidden() looks at the placeholder's own state, so the answer also holds while the page itself
// is not on screen.
bool SetupArea::showsPlaceholder() const {
  return !placeholder_->isHidden();
}

void SetupArea::setValue(const QString &value) {
  // The value is recorded even when the text is left alone, because a focused or refused text
  // belongs to the user. save() later compares against this newer value.
  value_ = value;
  if (focused_ || errorLine_->message() || text() == value) {
    return;
  }
  settingText_ = true;
  editor_->setPlainText(value);
  settingText_ = false;
  edited_ = false;
}

void SetupArea::save() {
  if (saving_ || text() == value_) {
    return;
  }
  // The text differs though nothing was typed, so the value changed while the field had the focus.
  // With "a" shown and "b" set meanwhile, leaving the field shows "b" rather than sending "a" back
  // over it.
  if (!edited_) {
    settingText_ = true;
    editor_->setPlainText(value_);
    settingText_ = false;
    return;
  }
  saving_ = true;
  emit committed();
  const QString sent = text();
  commitTask_ = TaskHandle::start([this, commit = commit_, sent]() -> QCoro::Task<> {
    QPointer self(this);
    auto saving = commit(sent);
    const SaveOutcome outcome = co_await saving;
    if (!self) {
      co_return;
    }
    saving_ = false;
    if (outcome.kind == SaveOutcome::Kind::refused) {
      setError(outcome.message);
    } else if (outcome.isSaved()) {
      // Typing may go on during the request, so the text counts as edited while it differs from
      // value_, which only setValue() moves. After an outcome neither saved nor refused, edited_
      // stays set and the next loss of focus tries again.
      edited_ = text() != value_;
    }
  });
}

void SetupArea::commitPending() {
  if (focused_) {
    save();
  }
}

const std::optional<QString> &SetupArea::error() const {
  return errorLine_->message();
}

void SetupArea::setError(std::optional<QString> error) {
  errorLine_->setMessage(std::move(error));
}

void SetupArea::fitHeight() {
  // A plain text document gives its height in lines, not pixels, hence the line spacing. Three
  // lines at a spacing of 20 make 60, to which twice areaPadY and twice the margin of 4 are added;
  // minHeight_ is the floor.
  const double content =
      editor_->document()->size().height() * editor_->fontMetrics().lineSpacing();
  const double wanted = std::max(minHeight_, std::ceil(content) + 2 * areaPadY +
                                                 2 * editor_->document()->documentMargin());
  // Resizing calls this method as well, so the layout is asked again only when the height really
  // changes. The children are placed in either case, since the width may be new.
  if (box_->height() != int(wanted) || box_->minimumHeight() != int(wanted)) {
    box_->setFixedHeight(int(wanted));
    updateGeometry();
  }
  placeChildren();
}

void SetupArea::placeChildren() {
  const QRect inner = box_->rect();
  const double margin = editor_->document()->documentMargin();
  // The editor starts one document margin further out than the padding, so that its text, drawn
  // inside that margin, begins exactly at areaPadX and areaPadY.
  editor_->setGeometry(int(areaPadX - margin), int(areaPadY - margin),
                       std::max(0, int(inner.width() - 2 * (areaPadX - margin))),
                       std::max(0, int(inner.height() - 2 * (areaPadY - margin))));
  placeholder_->setGeometry(int(placeholderPadX), int(placeholderPadY),
                            std::max(0, int(inner.width() - 2 * placeholderPadX)),
                            std::max(0, int(inner.height() - 2 * placeholderPadY)));
}

void SetupArea::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  fitHeight();
}

bool SetupArea::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editor_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // The flag is set before save() runs, so a value arriving from then on may replace the text
    // again.
    focused_ = event->type() == QEvent::FocusIn;
    box_->setFocused(focused_);
    if (!focused_) {
      save();
    }
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace vto
