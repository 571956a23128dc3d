#include "design/controls/SelectableText.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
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

void SelectableText::setMaxLines(int lines) {
  if (maxLines_ == lines) {
    return;
  }
  maxLines_ = std::max(0, lines);
  setAlignment(maxLines_ > 0 ? Qt::AlignLeft | Qt::AlignTop : alignment());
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

bool SelectableText::hasHeightForWidth() const {
  // Wrapped text is as tall as its width makes it, whatever size policy it was given.
  return wordWrap() || QLabel::hasHeightForWidth();
}

bool SelectableText::isLong() const {
  return wordWrap() && text().size() >= selectableTextLong;
}

int SelectableText::heightForWidth(int width) const {
  if (!wordWrap()) {
    return capped(QLabel::heightForWidth(width));
  }
  const QString shown = text();
  if (hfwWidth_ != width || !shown.isSharedWith(hfwText_) || hfwFont_ != font()) {
    hfwHeight_ = QLabel::heightForWidth(width);
    hfwWidth_ = width;
    hfwText_ = shown;
    hfwFont_ = font();
  }
  return capped(hfwHeight_);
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

void SelectableText::copySelection() {
  const QString selected = selectedText();
  if (!selected.isEmpty()) {
    applyCopy(selected);
  }
}

void SelectableText::keyPressEvent(QKeyEvent *event) {
  // The label's own copy also writes rich forms of the text.
  if (event->matches(QKeySequence::Copy)) {
    copySelection();
    event->accept();
    return;
  }
  QLabel::keyPressEvent(event);
}

void SelectableText::contextMenuEvent(QContextMenuEvent *event) {
  QLabel::contextMenuEvent(event);
  // The label opens its standard menu as a popup; its Copy is sent here instead, where it
  // copies plain text only.
  QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
  if (menu == nullptr) {
    return;
  }
  for (QAction *action : menu->actions()) {
    if (action->objectName() == QLatin1String("edit-copy")) {
      action->disconnect();
      connect(action, &QAction::triggered, this, &SelectableText::copySelection);
    }
  }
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

} // namespace vto
