/*
 * Fills the widget with a titled card and floats an optional actions widget over its top-right
 * corner, outside the layout. As no layout manages the actions, placeActions() has to follow a
 * resize of the widget and the layout, show and hide events that the filter sees on the actions.
 */
#include "settings/ActionCard.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoCard.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"

#include <QEvent>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double actionCardPadding = 24;
constexpr int actionCardActionsInset = 20;

} // namespace

ActionCard::ActionCard(const QString &title, std::optional<QString> description, QWidget *actions,
                       QWidget *content, QWidget *parent)
    : QWidget(parent),
      card_(new VtoCard(title, std::move(description), false, actionCardPadding, content)),
      actions_(actions) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(card_);
  if (actions_ != nullptr) {
    actions_->setParent(this);
    actions_->installEventFilter(this);
    actions_->raise();
    placeActions();
  }
}

void ActionCard::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeActions();
}

bool ActionCard::eventFilter(QObject *watched, QEvent *event) {
  if (watched == actions_ && (event->type() == QEvent::LayoutRequest ||
                              event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    placeActions();
  }
  // The event is only observed here, so the actions widget still handles it itself.
  return QWidget::eventFilter(watched, event);
}

// With a width of 600 and a hint of 150 by 32, the actions go to x 600 - 20 - 150 = 430 and y 20.
// Resizing calls this without actions too, hence the null check.
void ActionCard::placeActions() {
  if (actions_ == nullptr) {
    return;
  }
  const QSize size = actions_->sizeHint();
  actions_->setGeometry(width() - actionCardActionsInset - size.width(), actionCardActionsInset,
                        size.width(), size.height());
  actions_->raise();
}

TextBlock *mutedSmallText(const QString &text) {
  return new TextBlock(text, vtoText(Tokens::Typography::small, Palette::textMuted), true,
                       Qt::AlignLeft | Qt::AlignTop);
}

QString quoted(const QString &name) {
  return QStringLiteral("\u201C") + name + QStringLiteral("\u201D");
}

} // namespace vto
