/*
 * Shows a text that opens an address on a click or a key press. Callers use orText, which asks
 * linkTarget and returns either a link or a plain text block, so they need not know which they
 * got. A left click, Return, Enter and Space all go through open(). The inner text block answers
 * the size questions and is stretched over the whole widget at each resize.
 */
#include "settings/company/CompanyLink.h"

#include "settings/company/CompanyFindingsRules.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/ExternalLink.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

namespace vto {

CompanyLink::CompanyLink(const QString &label, QUrl target, QWidget *parent)
    : QWidget(parent), target_(std::move(target)) {
  // The text fills the link; a blog opened whole holds a thousand links, so it is placed on
  // resize rather than by a layout of its own.
  text_ = new TextBlock(label, vtoText(Tokens::Typography::small, Palette::brand), true,
                        Qt::AlignLeft | Qt::AlignTop, this);
  // The text covers the whole link, so without this it would be the widget under the pointer
  // instead of the link.
  text_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Reached by Tab only; a click opens the address without moving the focus here.
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(label);
  applyPointer(this, VtoCursor::link);
}

QString CompanyLink::label() const {
  return text_->text();
}

QWidget *CompanyLink::orText(const QString &label, const std::optional<QString> &target,
                             QWidget *parent) {
  if (const std::optional<QUrl> url = CompanyFindingsRules::linkTarget(target)) {
    return new CompanyLink(label, *url, parent);
  }
  return new TextBlock(label, vtoText(Tokens::Typography::small, Palette::textPrimary), true,
                       Qt::AlignLeft | Qt::AlignTop, parent);
}

bool CompanyLink::open() const {
  return openExternalLink(target_);
}

int CompanyLink::heightForWidth(int width) const {
  return text_->heightForWidth(width);
}

QSize CompanyLink::sizeHint() const {
  return text_->sizeHint();
}

QSize CompanyLink::minimumSizeHint() const {
  return text_->minimumSizeHint();
}

void CompanyLink::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  text_->setGeometry(rect());
}

void CompanyLink::mouseReleaseEvent(QMouseEvent *event) {
  // Qt sends the release to the widget that was pressed even if the pointer has left it, so the
  // test of the rectangle lets a user drag away to cancel.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    open();
  }
  QWidget::mouseReleaseEvent(event);
}

void CompanyLink::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Space) {
    open();
    // Returning without the base class keeps the key from travelling on to the parent, while other
    // keys do go there.
    return;
  }
  QWidget::keyPressEvent(event);
}

} // namespace vto
