#include "overlays/widgets/MailTextView.h"

#include "overlays/images/Clipboard.h"
#include "overlays/images/ExternalLink.h"

#include "design/controls/TextInputLook.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <cmath>
#include <utility>

namespace vto {

namespace {

// One line break for a CR LF pair or a lone CR: the document would make an empty line of the
// CR of a pair.
QString mailTextViewLines(QStringView text) {
  QString out = text.toString();
  if (out.contains(u'\r')) {
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
  }
  return out;
}

// Mail is long running text, and shaping every word (kerning, ligatures) is most of what laying
// it out costs; scripts that need shaping to be read are still shaped.
QFont mailTextViewFont(const VtoTextStyle &style) {
  QFont font = style.font();
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
  return font;
}

QTextBlockFormat mailTextViewBlock(double lineSpacing) {
  QTextBlockFormat block;
  if (lineSpacing > 0) {
    block.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
  }
  return block;
}

} // namespace

MailTextHeight::MailTextHeight(const VtoTextStyle &style, double lineSpacing,
                               const MailText &text) {
  document_.setUndoRedoEnabled(false);
  document_.setDocumentMargin(0);
  const QFont font = mailTextViewFont(style);
  document_.setDefaultFont(font);
  // Held back until a width is asked for, as in the view.
  document_.setPageSize(QSizeF(0, 0));
  // Links are drawn in the text's own font: the plain text takes the room the view's does.
  QTextCursor cursor(&document_);
  cursor.beginEditBlock();
  cursor.setBlockFormat(mailTextViewBlock(lineSpacing));
  cursor.insertText(mailTextViewLines(text.text));
  cursor.endEditBlock();
  lines_ = int(text.text.count(u'\n')) + 1;
  lineHeight_ = QFontMetricsF(font).lineSpacing() + std::max(0.0, lineSpacing);
}

int MailTextHeight::heightForWidth(int width) const {
  const int textWidth = std::max(1, width);
  if (textWidth != measuredWidth_) {
    auto &document = const_cast<RefusingTextDocument &>(document_);
    document.setTextWidth(textWidth);
    measuredHeight_ = int(std::ceil(document.size().height()));
    measuredWidth_ = textWidth;
  }
  return measuredHeight_;
}

int MailTextHeight::guess() const {
  return int(std::ceil(double(lines_) * lineHeight_));
}

MailTextView::MailTextView(const VtoTextStyle &style, double lineSpacing, QWidget *parent)
    : QTextEdit(parent), style_(style), lineSpacing_(lineSpacing) {
  // Set up before the editor takes it: each change to a document the editor shows lays it out.
  auto *refusing = new RefusingTextDocument(this);
  refusing->setUndoRedoEnabled(false);
  refusing->setDocumentMargin(0);
  setDocument(refusing);
  setReadOnly(true);
  setAcceptRichText(false);
  setAcceptDrops(false);
  setTabChangesFocus(true);
  setUndoRedoEnabled(false);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                          Qt::LinksAccessibleByMouse);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setFocusPolicy(Qt::ClickFocus);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  const QFont font = mailTextViewFont(style_);
  setFont(font);
  document()->setDefaultFont(font);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The view is as tall as its text, so it never scrolls; while its owner clips it (a reveal)
  // the text stays anchored at its top rather than following the caret.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (value != 0) {
      verticalScrollBar()->setValue(0);
    }
  });
  applyScheme();
}

void MailTextView::setMailText(const MailText &text) {
  if (text == text_ && appliedScheme_ >= 0 && !document()->isEmpty()) {
    return;
  }
  text_ = text;
  rebuild();
}

void MailTextView::rebuild() {
  const ColorScheme scheme = schemeFor(this);
  QTextCharFormat plain;
  plain.setForeground(style_.color ? style_.color->resolved(scheme)
                                   : Palette::textPrimary.resolved(scheme));
  QTextCharFormat link = plain;
  link.setForeground(Palette::link.resolved(scheme));
  link.setAnchor(true);
  link.setFontUnderline(true);
  const QTextBlockFormat block = mailTextViewBlock(lineSpacing_);

  // A new view's document is empty already; clearing it would set it up a second time.
  if (!document()->isEmpty()) {
    document()->clear();
  }
  // Until a layout gives the view its width the text is not laid out at all: a page of no size
  // holds the document's layout back, and the width the view is then given lays it out once.
  const int width = viewport()->width();
  document()->setPageSize(isVisible() && width > 1 ? QSizeF(width, -1) : QSizeF(0, 0));
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  cursor.setBlockFormat(block);
  cursor.setBlockCharFormat(plain);
  // Text goes in through the cursor, never as markup: no tag, entity or image of the mail
  // can reach the document.
  const QStringView all(text_.text);
  qsizetype at = 0;
  for (const MailText::Link &item : text_.links) {
    if (item.start < at || item.start + item.length > all.size()) {
      continue;
    }
    if (item.start > at) {
      cursor.insertText(mailTextViewLines(all.mid(at, item.start - at)), plain);
    }
    QTextCharFormat anchor = link;
    anchor.setAnchorHref(item.url.toString(QUrl::FullyEncoded));
    cursor.insertText(mailTextViewLines(all.mid(item.start, item.length)), anchor);
    at = item.start + item.length;
  }
  if (at < all.size()) {
    cursor.insertText(mailTextViewLines(all.mid(at)), plain);
  }
  cursor.endEditBlock();
  measuredWidth_ = -1;
  updateGeometry();
}

QString MailTextView::shownText() const {
  return document()->toPlainText();
}

std::optional<QUrl> MailTextView::linkAt(const QPoint &point) const {
  const QString href = anchorAt(point);
  if (href.isEmpty()) {
    return std::nullopt;
  }
  return QUrl(href, QUrl::StrictMode);
}

QRect MailTextView::linkRect(qsizetype index) const {
  if (index < 0 || index >= text_.links.size()) {
    return {};
  }
  // Positions in the document differ from those of the text where a CR LF pair became one
  // break: find the link's anchor by its order instead.
  qsizetype seen = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().isAnchor()) {
        continue;
      }
      if (seen++ == index) {
        QTextCursor cursor(document());
        cursor.setPosition(fragment.position());
        const QRect first = cursorRect(cursor);
        cursor.setPosition(fragment.position() + 1);
        const QRect second = cursorRect(cursor);
        return QRect(first.topLeft(),
                     QPoint(std::max(second.left(), first.left() + 1), first.bottom()));
      }
    }
  }
  return {};
}

int MailTextView::heightForWidth(int width) const {
  const int textWidth = std::max(1, width - 2 * frameWidth());
  if (textWidth != measuredWidth_) {
    // Laid out at the asked width and left there: the width a layout asks for is the one it
    // then gives the view, so the view's own resize finds the text already laid out.
    QTextDocument *doc = document();
    if (doc->textWidth() != textWidth) {
      doc->setTextWidth(textWidth);
    }
    measuredHeight_ = int(std::ceil(doc->size().height())) + 2 * frameWidth();
    measuredWidth_ = textWidth;
  }
  return measuredHeight_;
}

QSize MailTextView::sizeHint() const {
  if (measuredWidth_ > 0) {
    return QSize(measuredWidth_ + 2 * frameWidth(), measuredHeight_);
  }
  if (isVisible() && width() > 1) {
    return QSize(width(), heightForWidth(width()));
  }
  // Not placed yet: a guess of one line per line break, so that asking for a hint lays nothing
  // out. Layouts ask for the height at the width they give.
  const qsizetype lines = text_.text.count(u'\n') + 1;
  const double line = QFontMetricsF(font()).lineSpacing() + std::max(0.0, lineSpacing_);
  return QSize(200, int(std::ceil(double(lines) * line)) + 2 * frameWidth());
}

QSize MailTextView::minimumSizeHint() const {
  return QSize(0, 0);
}

QMimeData *MailTextView::createMimeDataFromSelection() const {
  return Clipboard::plainText(textCursor().selection().toPlainText(), false);
}

bool MailTextView::canInsertFromMimeData(const QMimeData *) const {
  return false;
}

void MailTextView::insertFromMimeData(const QMimeData *) {}

void MailTextView::keyPressEvent(QKeyEvent *event) {
  if (event->matches(QKeySequence::Copy)) {
    if (textCursor().hasSelection()) {
      copyPlainText(textCursor().selection().toPlainText());
    }
    event->accept();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void MailTextView::mousePressEvent(QMouseEvent *event) {
  pressedLink_ =
      event->button() == Qt::LeftButton ? linkAt(event->position().toPoint()) : std::nullopt;
  pressedAt_ = event->position().toPoint();
  QTextEdit::mousePressEvent(event);
}

void MailTextView::mouseReleaseEvent(QMouseEvent *event) {
  QTextEdit::mouseReleaseEvent(event);
  const std::optional<QUrl> pressed = std::exchange(pressedLink_, std::nullopt);
  if (!pressed || event->button() != Qt::LeftButton) {
    return;
  }
  // A press that became a selection drag opens nothing.
  const QPoint at = event->position().toPoint();
  if ((at - pressedAt_).manhattanLength() > 4 || linkAt(at) != pressed) {
    return;
  }
  openExternalLink(*pressed, MailText::linkSchemes());
}

void MailTextView::resizeEvent(QResizeEvent *event) {
  // The text is usually laid out at this width already (a layout asked for its height first);
  // the editor would lay it all out again on every change of width.
  if (document()->textWidth() == qreal(viewport()->width())) {
    QAbstractScrollArea::resizeEvent(event);
    return;
  }
  QTextEdit::resizeEvent(event);
}

bool MailTextView::viewportEvent(QEvent *event) {
  if (event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    if (const std::optional<QUrl> url = linkAt(help->pos())) {
      QToolTip::showText(help->globalPos(), url->toDisplayString(), viewport());
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QTextEdit::viewportEvent(event);
}

void MailTextView::paintEvent(QPaintEvent *event) {
  applyScheme();
  QTextEdit::paintEvent(event);
}

QSize mailSizeHint(const QWidget &widget) {
  QLayout *layout = widget.layout();
  if (layout == nullptr) {
    return widget.QWidget::sizeHint();
  }
  QSize hint = layout->sizeHint();
  if (widget.isVisible() && widget.width() > 1) {
    hint.setHeight(widget.heightForWidth(widget.width()));
  }
  return hint;
}

void MailTextView::applyScheme() {
  const ColorScheme scheme = schemeFor(this);
  if (appliedScheme_ == int(scheme)) {
    return;
  }
  const bool first = appliedScheme_ < 0;
  appliedScheme_ = int(scheme);
  TextInputLook::applyEditorColors(this, scheme);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Text, style_.color ? style_.color->resolved(scheme)
                                                : Palette::textPrimary.resolved(scheme));
  setPalette(palette);
  if (!first) {
    rebuild();
  }
}

} // namespace vto
