#include "campaigns/sequence/editor/EmailField.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/TextInputLook.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// Puts every line on a fixed pitch: a block of n lines is n pitches tall, and each line sits at
// the foot of its pitch, so the scroll position (counted from line feet) stays exact. The last
// block also holds the bottom inset, which the text can scroll into.
class EmailFieldLineLayout final : public QPlainTextDocumentLayout {
public:
  using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

  void setPitch(double pitch, double bottomInset) {
    pitch_ = pitch;
    inset_ = bottomInset;
  }

  QRectF blockBoundingRect(const QTextBlock &block) const override {
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    QTextLayout *lines = block.layout();
    if (!block.isVisible() || lines == nullptr || lines->lineCount() == 0) {
      return rect;
    }
    // Every reader of line positions asks for the block's rectangle first, so placing the lines
    // here also covers blocks laid out again since.
    for (int i = 0; i < lines->lineCount(); ++i) {
      QTextLine line = lines->lineAt(i);
      line.setPosition(QPointF(line.position().x(), (i + 1) * pitch_ - line.height()));
    }
    rect.setHeight(lines->lineCount() * pitch_ + (block.next().isValid() ? 0 : inset_));
    return rect;
  }

  // The text's width with room for the caret after its last character, so that a line scrolled
  // to its end still shows the caret.
  QSizeF documentSize() const override {
    const QSizeF size = QPlainTextDocumentLayout::documentSize();
    return {size.width() + caretRoom, size.height()};
  }

private:
  static constexpr double caretRoom = Tokens::Space::s1;

  double pitch_ = 20;
  double inset_ = 0;
};

// Gives the whole text one colour outside the document, so a change of colour is no edit and
// leaves the undo history alone; the caret keeps the palette's text colour.
class EmailFieldInk final : public QSyntaxHighlighter {
public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

  void setColor(const QColor &color) {
    if (color_ == color) {
      return;
    }
    color_ = color;
    rehighlight();
  }

protected:
  void highlightBlock(const QString &text) override {
    QTextCharFormat format;
    format.setForeground(color_);
    setFormat(0, int(text.size()), format);
  }

private:
  QColor color_;
};

// The body's scroller: a thin bar in faint ink where the slider is, with no track or arrows, so
// it sits lightly at the text's edge.
class EmailFieldScrollBar final : public QScrollBar {
public:
  using QScrollBar::QScrollBar;

  QSize sizeHint() const override {
    return {int(barWidth + 2 * barInset), QScrollBar::sizeHint().height()};
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRectF slider =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    const QRectF bar(slider.center().x() - barWidth / 2, slider.top() + barInset, barWidth,
                     slider.height() - 2 * barInset);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::fill(
        painter, bar, barWidth / 2,
        ControlPaint::withAlpha(Palette::textPrimary.resolved(schemeFor(this)), barOpacity));
  }

private:
  static constexpr double barWidth = 5;
  static constexpr double barInset = Tokens::Space::s0_5;
  static constexpr double barOpacity = 0.18;
};

// "{{" and the word typed after it, ending at the end of the text (never before a final line
// break). The word characters are spelled out: letters, marks, decimal digits and connector
// punctuation.
const QRegularExpression &variableTrigger() {
  static const QRegularExpression pattern(QStringLiteral(R"(\{\{([\p{L}\p{M}\p{Nd}\p{Pc}]*)\z)"),
                                          QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

// A line break, "\r\n" counting as one.
const QRegularExpression &lineBreak() {
  static const QRegularExpression pattern(
      QStringLiteral("\\r\\n|[\\n\\x{0B}\\x{0C}\\r\\x{85}\\x{2028}\\x{2029}]"));
  return pattern;
}

// The text as one line: every line break becomes a single space.
QString asOneLine(const QString &text) {
  if (!text.contains(lineBreak())) {
    return text;
  }
  return text.split(lineBreak()).join(QLatin1Char(' '));
}

bool isNewlineKey(const QKeyEvent *event) {
  const auto key = event->key();
  return (key == Qt::Key_Return || key == Qt::Key_Enter) &&
         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

enum class MenuKey { none, down, up, choose, cancel };

MenuKey menuKeyOf(const QKeyEvent *event) {
  const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
  switch (event->key()) {
  case Qt::Key_Down:
    return held == Qt::NoModifier ? MenuKey::down : MenuKey::none;
  case Qt::Key_Up:
    return held == Qt::NoModifier ? MenuKey::up : MenuKey::none;
  case Qt::Key_Tab:
    return held == Qt::NoModifier ? MenuKey::choose : MenuKey::none;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return isNewlineKey(event) ? MenuKey::choose : MenuKey::none;
  case Qt::Key_Escape:
    return MenuKey::cancel;
  default:
    return MenuKey::none;
  }
}

} // namespace

EmailField::EmailField(EmailFieldsModel::Field field, EmailFieldsModel *model,
                       EmailFieldStyle style, QWidget *parent)
    : QPlainTextEdit(parent), field_(field), model_(model), style_(std::move(style)) {
  auto *document = new QTextDocument(this);
  document->setDocumentLayout(new EmailFieldLineLayout(document));
  document->setDocumentMargin(0);
  document->setUndoRedoEnabled(true);
  setDocument(document);
  ink_ = new EmailFieldInk(document);

  setFrameShape(QFrame::NoFrame);
  setContentsMargins(0, 0, 0, 0);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  setBackgroundVisible(false);
  setTabChangesFocus(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (field_ == EmailFieldsModel::Field::subject) {
    // One line that scrolls sideways instead of wrapping.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The line's width counts trailing spaces, so scrolling sideways follows a caret after them.
    QTextOption option = document->defaultTextOption();
    option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
    document->setDefaultTextOption(option);
  } else {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBar(new EmailFieldScrollBar(Qt::Vertical, this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }

  connect(this, &QPlainTextEdit::textChanged, this, &EmailField::onTextChanged);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &EmailField::onCaretMoved);
  connect(this, &QPlainTextEdit::selectionChanged, this, &EmailField::onCaretMoved);
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::schemeChanged, this,
          &EmailField::syncScheme);
  syncScheme();
  if (model_) {
    model_->setView(field_, this);
  }
}

EmailField::~EmailField() = default;

QString EmailField::text() const {
  QString text = document()->toRawText();
  for (QChar &c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
      c = QLatin1Char('\n');
    }
  }
  return text;
}

void EmailField::setText(const QString &text) {
  if (text == bound_) {
    return;
  }
  bound_ = text;
  if (this->text() == text) {
    return;
  }
  settingText_ = true;
  setPlainText(text);
  settingText_ = false;
}

void EmailField::setStyle(const EmailFieldStyle &style) {
  if (style == style_) {
    return;
  }
  style_ = style;
  scheme_ = schemeFor(this);
  applyStyle();
}

void EmailField::replace(qsizetype from, qsizetype to, const QString &text) {
  const qsizetype size = document()->characterCount() - 1;
  from = std::clamp<qsizetype>(from, 0, size);
  to = std::clamp<qsizetype>(to, from, size);
  QTextCursor cursor(document());
  cursor.setPosition(int(from));
  cursor.setPosition(int(to), QTextCursor::KeepAnchor);
  cursor.beginEditBlock();
  cursor.insertText(field_ == EmailFieldsModel::Field::subject ? asOneLine(text) : text);
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
}

bool EmailField::takesKey(const QKeyEvent *event) const {
  if (field_ == EmailFieldsModel::Field::subject && isNewlineKey(event)) {
    return true;
  }
  return model_ && model_->menu() && menuKeyOf(event) != MenuKey::none &&
         !model_->filteredVariables().isEmpty();
}

bool EmailField::event(QEvent *event) {
  switch (event->type()) {
  case QEvent::ShortcutOverride:
    // Keys that work the menu must reach the field before any shortcut of the window.
    if (takesKey(static_cast<QKeyEvent *>(event))) {
      event->accept();
      return true;
    }
    break;
  case QEvent::ApplicationPaletteChange:
    syncScheme();
    break;
  default:
    break;
  }
  return QPlainTextEdit::event(event);
}

void EmailField::changeEvent(QEvent *event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
    syncScheme();
  }
}

void EmailField::focusInEvent(QFocusEvent *event) {
  QPlainTextEdit::focusInEvent(event);
  // Moved here by the user or the editor, the caret now stands in this field: what the editor
  // inserts next belongs here, even before the first keystroke (Return in the subject hands the
  // caret to the body without moving it). A window that activates and focuses its first field
  // on its own says nothing about where the user works.
  const Qt::FocusReason reason = event->reason();
  if (model_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
    model_->setLast(field_);
  }
}

void EmailField::keyPressEvent(QKeyEvent *event) {
  if (field_ == EmailFieldsModel::Field::subject && isNewlineKey(event)) {
    if (model_ && model_->body()) {
      model_->body()->setFocus(Qt::OtherFocusReason);
    }
    event->accept();
    return;
  }
  const MenuKey key = menuKeyOf(event);
  if (model_ && model_->menu() && key != MenuKey::none) {
    const QStringList entries = model_->filteredVariables();
    const int count = int(entries.size());
    if (count > 0) {
      EmailFieldsModel::VariableMenu menu = *model_->menu();
      switch (key) {
      case MenuKey::down:
        menu.pick = (menu.pick + 1) % count;
        model_->setMenu(menu);
        break;
      case MenuKey::up:
        menu.pick = (menu.pick + count - 1) % count;
        model_->setMenu(menu);
        break;
      case MenuKey::choose:
        model_->pickVariable(entries.at(std::clamp(menu.pick, 0, count - 1)));
        break;
      case MenuKey::cancel:
        model_->setMenu(std::nullopt);
        break;
      case MenuKey::none:
        break;
      }
      event->accept();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(event);
}

void EmailField::insertFromMimeData(const QMimeData *source) {
  if (field_ == EmailFieldsModel::Field::subject && source->hasText()) {
    const QTextCursor cursor = textCursor();
    replace(cursor.selectionStart(), cursor.selectionEnd(), source->text());
    return;
  }
  QPlainTextEdit::insertFromMimeData(source);
}

void EmailField::onTextChanged() {
  // Also fires when only the colours are laid out again; only a new text counts.
  const QString now = text();
  if (settingText_ || now == shown_) {
    shown_ = now;
    return;
  }
  shown_ = now;
  if (model_) {
    model_->setLast(field_);
  }
  if (now != bound_) {
    bound_ = now;
    emit textEdited(now);
  }
  if (field_ == EmailFieldsModel::Field::body) {
    updateMenu();
  }
}

void EmailField::onCaretMoved() {
  // A caret moved in a field without the focus (by the editor's own commands) leaves `last`.
  if (model_ && hasFocus()) {
    model_->setLast(field_);
  }
}

void EmailField::updateMenu() {
  if (!model_) {
    return;
  }
  // "{{" and a word hold no line break, so a match lies within the caret's own line.
  const int caret = textCursor().selectionStart();
  const QTextBlock block = document()->findBlock(caret);
  const QString before = block.text().left(caret - block.position());
  const QRegularExpressionMatch match = variableTrigger().match(before);
  if (!match.hasMatch()) {
    if (model_->menu()) {
      model_->setMenu(std::nullopt);
    }
    return;
  }
  model_->setMenu(EmailFieldsModel::VariableMenu{block.position() + match.capturedStart(0),
                                                 match.captured(1), 0});
}

void EmailField::syncScheme() {
  const ColorScheme now = schemeFor(this);
  if (scheme_ == now) {
    return;
  }
  scheme_ = now;
  applyStyle();
}

void EmailField::applyStyle() {
  const ColorScheme scheme = scheme_.value_or(schemeFor(this));
  setFont(style_.font);
  document()->setDefaultFont(style_.font);
  // The caret in the primary text colour over a clear background, the kit's selection colours.
  TextInputLook::applyEditorColors(this, scheme);
  static_cast<EmailFieldInk *>(ink_)->setColor(style_.color.resolved(scheme));

  auto *layout = static_cast<EmailFieldLineLayout *>(document()->documentLayout());
  layout->setPitch(style_.lineHeight,
                   field_ == EmailFieldsModel::Field::body ? style_.bottomInset : 0);
  // Lines stand at the foot of their pitch; the whole view then moves up by a quarter of the
  // spare height, lifting the glyphs off the foot.
  const QFontMetricsF metrics(style_.font);
  const int lift = int(std::lround((style_.lineHeight - metrics.ascent() - metrics.descent()) / 4));
  setViewportMargins(0, -lift, 0, lift);
  document()->markContentsDirty(0, document()->characterCount());
  viewport()->update();
}

} // namespace vto
