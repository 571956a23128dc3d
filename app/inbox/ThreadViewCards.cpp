// The conversation's column of cards: what it shows in which order, the blank cards that hold
// a message's place until its card is made near the view or while the app is idle, and the
// scroll kept where the reader was while cards are made.
#include "inbox/ThreadView.h"

#include "inbox/Composer.h"
#include "inbox/DraftBox.h"
#include "inbox/InboxStore.h"
#include "inbox/MessageCard.h"

#include "core/AppModel.h"

#include "design/controls/CardSurface.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/Skeleton.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/MailTextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// A card's height beyond its text until a made card tells: the padding, the header and a gap.
constexpr int threadViewCardChrome = 84;
// How long one turn of making cards in the background may take, so keys and scrolling go on.
constexpr int threadViewMakeBudgetMs = 8;

bool threadViewLiveDrafts(const ThreadDetail &detail) {
  return std::any_of(detail.drafts.begin(), detail.drafts.end(),
                     [](const Draft &draft) { return draft.needsReview(); });
}

// Three grey cards while this thread's messages are not there yet.
QWidget *threadViewSkeleton(QWidget *parent) {
  auto *stack = new QWidget(parent);
  auto *column = new QVBoxLayout(stack);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  for (int i = 0; i < 3; ++i) {
    auto *card = new QWidget(stack);
    vtoCardSurface(card, CardSurface{8, Palette::surfaceCard, Palette::borderSubtle, true});
    auto *lines = new QVBoxLayout(card);
    lines->setContentsMargins(ThreadView::padding, ThreadView::padding, ThreadView::padding,
                              ThreadView::padding);
    lines->setSpacing(8);
    lines->addWidget(new SkeletonLine(0.4, 12, card));
    lines->addWidget(new SkeletonLine(1.0, 14, card));
    lines->addWidget(new SkeletonLine(0.8, 14, card));
    lines->addWidget(new SkeletonLine(0.55, 14, card));
    column->addWidget(card);
  }
  return stack;
}

// A message's place in the column until its card is made: an empty card of about its height.
// Making a card lays out its whole mail, and a long conversation shows only a few at a time.
class ThreadViewPlaceholder final : public QWidget {
public:
  ThreadViewPlaceholder(InboxMessage message, std::optional<Draft> draft, int height,
                        QWidget *parent)
      : QWidget(parent), message(std::move(message)), draft(std::move(draft)), height_(height) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height_);
  }

  QSize sizeHint() const override { return QSize(200, height_); }

  const InboxMessage message;
  const std::optional<Draft> draft;

protected:
  void paintEvent(QPaintEvent *) override {
    const ColorScheme scheme = schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::fill(painter, QRectF(rect()), 8, Palette::surfaceCard.resolved(scheme));
    ControlPaint::strokeInside(painter, QRectF(rect()), 8, Palette::borderSubtle.resolved(scheme),
                               1);
  }

private:
  int height_;
};

std::optional<Draft> threadViewLinkedDraft(const ThreadDetail &detail,
                                           const InboxMessage &message) {
  if (!message.draftId) {
    return std::nullopt;
  }
  for (const Draft &draft : detail.drafts) {
    if (draft.id == *message.draftId) {
      return draft;
    }
  }
  return std::nullopt;
}

// Where `box` stands among the draft boxes of the column, as last laid out.
int threadViewBoxIndex(const QVBoxLayout *column, const QWidget *box) {
  int index = 0;
  for (int i = 0; i < column->count(); ++i) {
    QWidget *widget = column->itemAt(i)->widget();
    if (widget == box) {
      return index;
    }
    if (qobject_cast<DraftBox *>(widget) != nullptr) {
      ++index;
    }
  }
  return index;
}

} // namespace

void ThreadView::refreshMessages() {
  const ThreadDetail *detail = store_ ? store_->detail().value() : nullptr;
  const bool shown = detail != nullptr && detail->thread.id == thread_.id &&
                     (!detail->messages.isEmpty() || !store_->detail().isLoading());
  QWidget *content = scroll_->widget();
  QList<QWidget *> order;
  QList<QWidget *> made;
  QHash<QString, MessageCard *> cards;
  QHash<QString, DraftBox *> boxes;
  QHash<QString, QWidget *> placeholders;
  if (shown) {
    for (const InboxMessage &message : detail->messages) {
      const std::optional<Draft> linked = threadViewLinkedDraft(*detail, message);
      MessageCard *card = cardsById_.take(message.id);
      if (card != nullptr && (card->message() != message || card->draft() != linked)) {
        card->hide();
        card->deleteLater();
        card = nullptr;
      }
      if (card != nullptr) {
        cards.insert(message.id, card);
        order << card;
        continue;
      }
      auto *placeholder = static_cast<ThreadViewPlaceholder *>(placeholdersById_.take(message.id));
      if (placeholder != nullptr &&
          (placeholder->message != message || placeholder->draft != linked)) {
        placeholder->hide();
        placeholder->deleteLater();
        placeholder = nullptr;
      }
      if (placeholder == nullptr) {
        placeholder =
            new ThreadViewPlaceholder(message, linked, estimatedCardHeight(message), content);
        made << placeholder;
      }
      placeholders.insert(message.id, placeholder);
      order << placeholder;
    }
    for (const Draft &draft : detail->drafts) {
      if (!draft.needsReview() || boxes.contains(draft.id)) {
        continue;
      }
      DraftBox *box = boxesById_.take(draft.id);
      // A box being edited or sending keeps its state; others show the newest draft.
      if (box != nullptr && box->draft() != draft && !box->editing() && !box->busy()) {
        box->hide();
        box->deleteLater();
        box = nullptr;
      }
      if (box == nullptr) {
        box = new DraftBox(store_, draft, content);
        made << box;
      }
      boxes.insert(draft.id, box);
      order << box;
    }
  }
  // A draft box that goes with the keyboard in it (rejected, approved): the keyboard moves to
  // the draft that takes its place, else to the conversation.
  std::optional<int> focusedBox;
  for (auto it = boxesById_.cbegin(); it != boxesById_.cend(); ++it) {
    const QWidget *focus = QApplication::focusWidget();
    if (focus != nullptr && (focus == it.value() || it.value()->isAncestorOf(focus))) {
      focusedBox = threadViewBoxIndex(messages_, it.value());
    }
  }
  for (QWidget *gone : std::as_const(cardsById_)) {
    gone->hide();
    gone->deleteLater();
  }
  for (QWidget *gone : std::as_const(boxesById_)) {
    gone->hide();
    gone->deleteLater();
  }
  for (QWidget *gone : std::as_const(placeholdersById_)) {
    gone->hide();
    gone->deleteLater();
  }
  cardsById_ = std::move(cards);
  boxesById_ = std::move(boxes);
  placeholdersById_ = std::move(placeholders);

  if (!shown && skeleton_ == nullptr) {
    skeleton_ = threadViewSkeleton(content);
  } else if (shown && skeleton_ != nullptr) {
    skeleton_->hide();
    skeleton_->deleteLater();
    skeleton_ = nullptr;
  }
  if (skeleton_ != nullptr) {
    order << skeleton_;
  }
  if (shown && mayAct()) {
    if (composer_ == nullptr) {
      composer_ = new Composer(store_, detail->thread, threadViewLiveDrafts(*detail), model_);
      connect(composer_, &Composer::grew, this, &ThreadView::scrollToComposer);
      composer_->installEventFilter(this);
    } else {
      composer_->setThread(detail->thread);
      composer_->setHasLiveDraft(threadViewLiveDrafts(*detail));
    }
    order << composer_;
  } else if (composer_ != nullptr) {
    // Kept, with what is typed, while the conversation shows its placeholder.
    composer_->hide();
  }
  placeNewCards(order, made);
  // The column is laid out again in order, the same widgets moved rather than made anew.
  while (QLayoutItem *item = messages_->takeAt(0)) {
    delete item;
  }
  for (QWidget *widget : std::as_const(order)) {
    widget->setParent(content);
    messages_->addWidget(widget);
    // A new card in a column not on screen shows with it, laid out at the column's width; shown
    // now it would be laid out at the size a new widget starts with.
    if (content->isVisible() || !made.contains(widget)) {
      widget->show();
    }
  }
  messages_->addStretch(1);
  if (focusedBox) {
    QList<DraftBox *> shownBoxes;
    for (QWidget *widget : std::as_const(order)) {
      if (auto *box = qobject_cast<DraftBox *>(widget)) {
        shownBoxes << box;
      }
    }
    if (!shownBoxes.isEmpty()) {
      shownBoxes[std::min<qsizetype>(*focusedBox, shownBoxes.size() - 1)]->takeFocus();
    } else {
      scroll_->setFocus(Qt::OtherFocusReason);
    }
  }
  makeCardsNearView();
}

int ThreadView::estimatedCardHeight(const InboxMessage &message) const {
  const int viewWidth = scroll_->viewport()->width();
  const double width = std::max(200, (viewWidth > 1 ? viewWidth : 720) - 4 * padding);
  const QFontMetricsF metrics(VtoType::body());
  const double perLine = width / std::max(1.0, double(metrics.averageCharWidth()));
  // The shown text only, the quoted history folded; an HTML-only mail by its markup's length.
  const QStringView body(message.body);
  const MessageCard::SplitRanges ranges = MessageCard::splitRanges(body);
  qsizetype lines = 0;
  if (body.trimmed().isEmpty()) {
    lines = 1 + qsizetype(double(message.html.value_or(QString()).size()) / 4 / perLine);
  } else {
    for (const QStringView line : body.mid(ranges.textStart, ranges.textLength).split(u'\n')) {
      lines += 1 + qsizetype(double(line.size()) / perLine);
    }
  }
  const double lineHeight = metrics.lineSpacing() + 4;
  return cardChrome_.value_or(threadViewCardChrome) + int(std::ceil(double(lines) * lineHeight));
}

void ThreadView::makeCardsNearView() {
  // A view put away (another thread opened) makes nothing more; it makes its cards when shown.
  if (makingCards_ || nearing_ || placeholdersById_.isEmpty() ||
      (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))) {
    return;
  }
  // Laying the column out resizes the view, which asks again: one pass at a time.
  const QScopedValueRollback nearing(nearing_, true);
  // The view and a screen's height above and below it, by where the column's widgets stand or,
  // before it is laid out, by their hints.
  const int viewHeight =
      scroll_->viewport()->height() > 1
          ? scroll_->viewport()->height()
          : (screen() != nullptr ? screen()->availableGeometry().height() : 1080);
  for (int round = 0; round < 4; ++round) {
    const int top = scroll_->verticalScrollBar()->value() - viewHeight;
    const int bottom = scroll_->verticalScrollBar()->value() + 2 * viewHeight;
    const bool laidOut = scroll_->widget()->isVisible();
    if (laidOut) {
      QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    QList<QWidget *> near;
    int y = padding;
    for (int i = 0; i < messages_->count(); ++i) {
      QWidget *widget = messages_->itemAt(i)->widget();
      if (widget == nullptr) {
        continue;
      }
      const int at = laidOut ? widget->y() : y;
      const int height = laidOut ? widget->height() : widget->sizeHint().height();
      y = at + height + messages_->spacing();
      if (at + height >= top && at <= bottom &&
          dynamic_cast<ThreadViewPlaceholder *>(widget) != nullptr) {
        near << widget;
      }
    }
    if (near.isEmpty() || !makeCards(near)) {
      break;
    }
  }
  if (!placeholdersById_.isEmpty()) {
    makeMore_->start();
  }
}

void ThreadView::makeMoreCards() {
  // Off screen the rest waits: the view's showing starts it again.
  if (placeholdersById_.isEmpty() || !isVisible()) {
    return;
  }
  // Nearest to the view first: what the reader scrolls to next is made before the rest.
  const int middle = scroll_->verticalScrollBar()->value() + scroll_->viewport()->height() / 2;
  QList<QWidget *> waiting = placeholdersById_.values();
  std::sort(waiting.begin(), waiting.end(), [middle](const QWidget *a, const QWidget *b) {
    return std::abs(a->y() + a->height() / 2 - middle) <
           std::abs(b->y() + b->height() / 2 - middle);
  });
  QElapsedTimer spent;
  spent.start();
  // A few at a time: the column is laid out again after each batch.
  constexpr qsizetype batch = 4;
  for (qsizetype at = 0;
       at < waiting.size() && (at == 0 || spent.elapsed() < threadViewMakeBudgetMs); at += batch) {
    if (!makeCards(waiting.mid(at, batch))) {
      return;
    }
  }
  if (!placeholdersById_.isEmpty()) {
    makeMore_->start();
  }
}

bool ThreadView::makeCards(const QList<QWidget *> &placeholders) {
  const ThreadDetail *detail = store_ ? store_->detail().value() : nullptr;
  if (detail == nullptr || detail->thread.id != thread_.id) {
    return false;
  }
  makingCards_ = true;
  QWidget *content = scroll_->widget();
  QScrollBar *bar = scroll_->verticalScrollBar();
  // What the reader sees stays where it is: the first widget in view keeps its place in the
  // view, or the column's end stays at the view's bottom.
  const bool shown = content->isVisible() && !scrolling_;
  const bool atEnd = shown && bar->maximum() > 0 && bar->value() >= bar->maximum();
  QWidget *anchor = nullptr;
  int anchorOffset = 0;
  if (shown) {
    for (int i = 0; i < messages_->count(); ++i) {
      QWidget *widget = messages_->itemAt(i)->widget();
      if (widget != nullptr && widget->isVisible() &&
          widget->y() + widget->height() > bar->value()) {
        anchor = widget;
        anchorOffset = widget->y() - bar->value();
        break;
      }
    }
  }
  const int width = std::max(1, scroll_->viewport()->width() - 2 * padding);
  for (QWidget *widget : placeholders) {
    auto *placeholder = static_cast<ThreadViewPlaceholder *>(widget);
    auto *card = new MessageCard(placeholder->message, detail->thread, placeholder->draft, content);
    placeholdersById_.remove(placeholder->message.id);
    cardsById_.insert(placeholder->message.id, card);
    delete messages_->replaceWidget(placeholder, card);
    if (anchor == placeholder) {
      anchor = card;
    }
    placeholder->hide();
    placeholder->deleteLater();
    if (content->isVisible()) {
      card->resize(width, card->heightForWidth(width));
      card->show();
      if (!cardChrome_) {
        const QMargins pad = card->layout()->contentsMargins();
        cardChrome_ =
            card->height() - card->textView()->heightForWidth(width - pad.left() - pad.right());
      }
    }
  }
  if (shown) {
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (atEnd) {
      bar->setValue(bar->maximum());
    } else if (anchor != nullptr) {
      bar->setValue(anchor->y() - anchorOffset);
    }
  }
  makingCards_ = false;
  return true;
}

void ThreadView::placeNewCards(const QList<QWidget *> &order, const QList<QWidget *> &made) {
  // A mail's text is laid out anew for every width it is given, and a column that outgrows the
  // view narrows when its scroll bar appears. The bar is settled first from a guess of the
  // column's height (nothing laid out), and new cards are given the column's width before they
  // show, so that each text is laid out once.
  int guess = 2 * padding;
  for (const QWidget *widget : order) {
    guess += widget->sizeHint().height() + messages_->spacing();
  }
  scroll_->setVerticalScrollBarPolicy(
      guess > scroll_->viewport()->height() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  if (!scroll_->widget()->isVisible()) {
    return;
  }
  const int width = std::max(1, scroll_->viewport()->width() - 2 * padding);
  for (QWidget *widget : made) {
    widget->resize(width, widget->heightForWidth(width));
  }
}

QList<MessageCard *> ThreadView::cards() const {
  QList<MessageCard *> out;
  for (int i = 0; i < messages_->count(); ++i) {
    if (auto *card = qobject_cast<MessageCard *>(messages_->itemAt(i)->widget())) {
      out << card;
    }
  }
  return out;
}

QList<DraftBox *> ThreadView::boxes() const {
  QList<DraftBox *> out;
  for (int i = 0; i < messages_->count(); ++i) {
    if (auto *box = qobject_cast<DraftBox *>(messages_->itemAt(i)->widget())) {
      out << box;
    }
  }
  return out;
}

} // namespace vto
