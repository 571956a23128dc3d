#include "design/controls/SelectableText.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include <cmath>

namespace vto {

namespace {

// From this length on a wrapped text takes its hints from one layout at a width: Qt's label
// lays it out several times to find them, once at no width at all, a line per word, which
// for a long text (a bio, a description) takes seconds.
constexpr qsizetype selectableTextLong = 2000;
constexpr int selectableTextLongWidth = 400;

} // namespace

SelectableText::SelectableText(const QString &text, const TypeSpec &type, ThemedColor color,
                               bool wraps, QWidget *parent)
    : QLabel(parent), color_(color) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFont(VtoType::font(type));
  setWordWrap(wraps);
  setText(text);
}

void SelectableText::paintEvent(QPaintEvent *event) {
  const ColorScheme scheme = schemeFor(this);
  if (applied_ != int(scheme)) {
    applied_ = int(scheme);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color_.resolved(scheme));
    colours.setColor(QPalette::Text, color_.resolved(scheme));
    colours.setColor(QPalette::Highlight, Palette::brandSoft.resolved(scheme));
    colours.setColor(QPalette::HighlightedText, Palette::textPrimary.resolved(scheme));
    setPalette(colours);
  }
  QLabel::paintEvent(event);
}

void SelectableText::setCopyHandler(CopyHandler handler) {
  copyHandler_ = std::move(handler);
}

void SelectableText::copy() {
  const QString chosen = hasSelectedText() ? selectedText() : text();
  if (copyHandler_) {
    copyHandler_(chosen);
  } else {
    applyCopy(chosen);
  }
}

void SelectableText::setMaxLines(int lines) {
  if (maxLines_ == lines) {
    return;
  }
  maxLines_ = std::max(0, lines);
  if (maxLines_ > 0) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  updateGeometry();
}

int SelectableText::capped(int height) const {
  if (maxLines_ <= 0 || !wordWrap()) {
    return height;
  }
  const double line = QFontMetricsF(font()).lineSpacing();
  return std::min(height, int(std::ceil(line * maxLines_)) + contentsMargins().top() +
                              contentsMargins().bottom());
}

bool SelectableText::isLong() const {
  return wordWrap() && text().size() >= selectableTextLong;
}

bool SelectableText::hasHeightForWidth() const {
  // Wrapped text is as tall as its width makes it, whatever size policy it was given.
  return wordWrap() || QLabel::hasHeightForWidth();
}

int SelectableText::heightForWidth(int width) const {
  if (!wordWrap()) {
    return capped(QLabel::heightForWidth(width));
  }
  const QString shown = text();
  if (!shown.isSharedWith(hfwText_) || hfwFont_ != font() || hfwMargins_ != contentsMargins() ||
      hfwIndent_ != indent() || hfwMargin_ != margin()) {
    hfw_.fill({});
    hfwText_ = shown;
    hfwFont_ = font();
    hfwMargins_ = contentsMargins();
    hfwIndent_ = indent();
    hfwMargin_ = margin();
  }
  for (const Measured &entry : hfw_) {
    if (entry.width == width) {
      return capped(entry.height);
    }
  }
  Measured &entry = hfw_[hfwNext_];
  hfwNext_ = (hfwNext_ + 1) % hfw_.size();
  entry = {width, QLabel::heightForWidth(width)};
  return capped(entry.height);
}

QSize SelectableText::sizeHint() const {
  if (isLong()) {
    const int width = this->width() > 0 ? this->width() : selectableTextLongWidth;
    return {width, heightForWidth(width)};
  }
  const QSize hint = QLabel::sizeHint();
  return {hint.width(), capped(hint.height())};
}

QSize SelectableText::minimumSizeHint() const {
  if (isLong()) {
    return {0, capped(int(std::ceil(QFontMetricsF(font()).lineSpacing())))};
  }
  const QSize hint = QLabel::minimumSizeHint();
  return {hint.width(), capped(hint.height())};
}

void SelectableText::keyPressEvent(QKeyEvent *event) {
  // The label's own copy also writes rich forms of the text.
  if (event->matches(QKeySequence::Copy)) {
    copy();
    event->accept();
    return;
  }
  QLabel::keyPressEvent(event);
}

void SelectableText::mouseReleaseEvent(QMouseEvent *event) {
  QLabel::mouseReleaseEvent(event);
  // Qt puts a mouse selection on the primary selection as plain text; a handled copy keeps it
  // off there.
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (copyHandler_ && clipboard != nullptr && clipboard->supportsSelection() &&
      clipboard->ownsSelection()) {
    clipboard->clear(QClipboard::Selection);
  }
}

void SelectableText::contextMenuEvent(QContextMenuEvent *event) {
  // The label's own menu copies rich forms of the text too: this one copies as Ctrl+C does.
  auto *menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  connect(menu->addAction(tr("Copy")), &QAction::triggered, this, &SelectableText::copy);
  connect(menu->addAction(tr("Select All")), &QAction::triggered, this,
          [this] { setSelection(0, int(text().size())); });
  menu->popup(event->globalPos());
  event->accept();
}

} // namespace vto
