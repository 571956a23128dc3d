#include "design/controls/SelectableText.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace vto {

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
  } else if (QClipboard *clipboard = QGuiApplication::clipboard()) {
    clipboard->setText(chosen);
  }
}

void SelectableText::keyPressEvent(QKeyEvent *event) {
  if (copyHandler_ && event->matches(QKeySequence::Copy)) {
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
  if (!copyHandler_) {
    QLabel::contextMenuEvent(event);
    return;
  }
  auto *menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  connect(menu->addAction(tr("Copy")), &QAction::triggered, this, &SelectableText::copy);
  connect(menu->addAction(tr("Select All")), &QAction::triggered, this,
          [this] { setSelection(0, int(text().size())); });
  menu->popup(event->globalPos());
  event->accept();
}

} // namespace vto
