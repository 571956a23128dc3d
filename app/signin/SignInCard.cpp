/*
 * Lays out a column of widgets inside a fixed-width card and animates the change from one set of
 * rows to the next. setRows() compares the new rows with items_, sets a target for each row's y
 * and for the card's height, and turns rows that go into fading pictures. Each tick of the shared
 * frame clock then runs onFrame(), and place() carries the current values over to the real
 * widgets. Rows that are fading in are parked, and paintEvent() draws their pictures instead.
 */
#include "signin/SignInCard.h"

#include "design/controls/CardSurface.h"
#include "design/controls/FocusRing.h"
#include "design/foundation/FrameClock.h"
#include "overlays/host/Snapshot.h"
#include "overlays/widgets/WidgetPicture.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double cardRadius = 20;
constexpr double cardTop = 32;
constexpr double cardSide = 24;
constexpr double cardBottom = 24;
constexpr double cardSpacing = 16;

int rowHeight(const QWidget *widget, int width) {
  if (widget->hasHeightForWidth()) {
    return widget->heightForWidth(width);
  }
  // A plain QWidget without a layout has no valid size hint and reports -1; its minimum height,
  // which a fixed height sets, then counts.
  const int hint = widget->sizeHint().height();
  return hint >= 0 ? hint : widget->minimumHeight();
}

} // namespace

SignInCard::SignInCard(std::function<void()> resized, QWidget *parent)
    : QWidget(parent), resized_(std::move(resized)) {
  height_.setOwner(this);
  vtoGlass(this, cardRadius);
  setFixedWidth(int(cardWidth));
  connect(&FrameClock::shared(), &FrameClock::frame, this, [this] { onFrame(); });
}

SignInCard::~SignInCard() = default;

QList<QWidget *> SignInCard::rows() const {
  QList<QWidget *> shown;
  for (const auto &item : items_) {
    if (item->row.widget != nullptr) {
      shown << item->row.widget;
    }
  }
  return shown;
}

bool SignInCard::isAnimating() const {
  if (height_.isMoving() || !leaving_.empty()) {
    return true;
  }
  return std::ranges::any_of(
      items_, [](const auto &item) { return item->y.isMoving() || item->fadeIn.isRunning(); });
}

int SignInCard::shownHeight() const {
  return int(std::round(height_.value()));
}

void SignInCard::setRows(const QList<Row> &rows, bool animate) {
  const std::optional<Animation> animation = animate ? std::optional(change) : std::nullopt;
  const int content = contentWidth();
  std::vector<std::unique_ptr<Item>> next;
  double y = cardTop;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const Row &row = rows.at(i);
    std::unique_ptr<Item> item;
    const auto found = std::ranges::find_if(
        items_, [&](const auto &candidate) { return candidate->row.widget == row.widget; });
    // Taking the match out of items_ means that what is left there after the loop is just the rows
    // that go.
    if (found != items_.end()) {
      item = std::move(*found);
      items_.erase(found);
      item->row = row;
      // A change without animation moves only what it changes: a glide or a fade still
      // under way toward the same place goes on.
      if (animation) {
        item->y.animateTo(y, animation);
      } else if (item->y.target() != y) {
        item->y.jumpTo(y);
      }
    } else {
      item = std::make_unique<Item>();
      item->row = row;
      item->y.setOwner(this);
      item->fadeIn.setOwner(this);
      // A new row starts at its final place, so it fades in there instead of gliding in.
      item->y.jumpTo(y);
      if (row.widget->parentWidget() != this) {
        row.widget->setParent(this);
      }
      row.widget->show();
      if (animation) {
        item->fadeIn.start(animation);
      } else {
        item->fadeIn.finish();
      }
    }
    // For rows 24 and 40 high with no extra space, y runs 32, 56, 72, 112, and the card becomes
    // 112 + 24 = 136 high. The gap is left out after the last row.
    y += rowHeight(row.widget, widthOf(row, content));
    if (i + 1 < rows.size()) {
      y += cardSpacing + row.after;
    }
    next.push_back(std::move(item));
  }
  // What is not shown any more goes; animated, it fades out where it stood.
  for (const auto &gone : items_) {
    QWidget *widget = gone->row.widget;
    if (widget == nullptr) {
      continue;
    }
    // A row that is still parked had not finished fading in; it goes at once, without a picture.
    if (animation && widget->isVisible() && !WidgetPicture::isParked(widget)) {
      Leaving leaving;
      leaving.picture = snapshotOf(widget);
      leaving.at = widget->pos();
      leaving.fade.setOwner(this);
      leaving.fade.start(animation);
      leaving_.push_back(std::move(leaving));
    }
    widget->hide();
  }
  items_ = std::move(next);
  for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    // A row's focus ring follows that row on its own.
    if (qobject_cast<FocusRing *>(child) != nullptr) {
      continue;
    }
    if (std::ranges::none_of(items_,
                             [child](const auto &item) { return item->row.widget == child; })) {
      child->hide();
    }
  }
  // An unanimated change must not stop a motion under way, so the flag is kept if it was set.
  animating_ = animating_ || animation.has_value();
  const double height = y + cardBottom;
  if (animation) {
    height_.animateTo(height, animation);
  } else if (height_.target() != height) {
    height_.jumpTo(height);
  }
  place();
}

bool SignInCard::event(QEvent *event) {
  // A row's size changed by itself (a text grew): follow it at once, unless an animation
  // is moving the rows.
  if (event->type() == QEvent::LayoutRequest && !isAnimating()) {
    // The same rows in the same order go in again, so nothing comes or goes; just the heights are
    // measured anew.
    QList<Row> rows;
    for (const auto &item : items_) {
      rows << item->row;
    }
    setRows(rows, false);
  }
  return QWidget::event(event);
}

void SignInCard::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  for (const Leaving &leaving : leaving_) {
    painter.setOpacity(1 - leaving.fade.value());
    painter.drawPixmap(leaving.at, leaving.picture);
  }
  for (const auto &item : items_) {
    QWidget *widget = item->row.widget;
    if (widget != nullptr && WidgetPicture::isParked(widget)) {
      painter.setOpacity(item->fadeIn.value());
      painter.drawPixmap(QPointF(rowLeft(item->row, contentWidth()), item->y.value()),
                         snapshotOf(widget));
    }
  }
}

int SignInCard::contentWidth() {
  return int(cardWidth - 2 * cardSide);
}

int SignInCard::widthOf(const Row &row, int content) {
  if (row.align == Align::fill) {
    return content;
  }
  return std::min(content, row.widget->sizeHint().width());
}

double SignInCard::rowLeft(const Row &row, int content) {
  if (row.align == Align::centre) {
    // Both operands are whole, so the half is rounded down: a row 101 wide in the 332 of content
    // starts at 24 + 231 / 2 = 139.
    return cardSide + (content - widthOf(row, content)) / 2;
  }
  return cardSide;
}

void SignInCard::place() {
  const int content = contentWidth();
  for (const auto &item : items_) {
    QWidget *widget = item->row.widget;
    if (widget == nullptr) {
      continue;
    }
    const int width = widthOf(item->row, content);
    const QRect frame(int(rowLeft(item->row, content)), int(std::round(item->y.value())), width,
                      rowHeight(widget, width));
    if (item->fadeIn.isRunning()) {
      // The picture painted for a parked row is taken from the widget, so it needs its final size
      // first.
      widget->resize(frame.size());
      WidgetPicture::park(widget);
    } else if (widget->geometry() != frame) {
      widget->setGeometry(frame);
    }
  }
  if (height() != shownHeight()) {
    // The height is set before resized_ runs, so the callback reads the new one.
    setFixedHeight(shownHeight());
    if (resized_) {
      resized_();
    }
  }
  update();
}

void SignInCard::onFrame() {
  if (!animating_) {
    return;
  }
  // Finished pictures go first, since isAnimating() counts them. place() still runs on the tick
  // that finds the motion ended, which brings the rows to their final places.
  std::erase_if(leaving_, [](const Leaving &leaving) { return !leaving.fade.isRunning(); });
  animating_ = isAnimating();
  place();
}

} // namespace vto
