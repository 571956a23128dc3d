#include "tables/layouts/RowColumns.h"

#include "tables/layouts/LayoutMath.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

Q_DECLARE_METATYPE(vto::RowColumn)

namespace vto {

namespace {

const char *const rowColumnProperty = "vtoRowColumn";

// A flexible column while the left-over width is shared out.
struct Flexible {
  qsizetype child = 0;
  double width = 0;
  double max = 0;
};

// The width a trailing child takes: its own, offered at most `max`, within its limits.
double trailingWidth(const QLayoutItem *item, std::optional<double> max) {
  double width = item->sizeHint().width();
  if (max) {
    width = std::min(width, *max);
  }
  width = std::max(width, double(item->minimumSize().width()));
  return std::min(width, double(item->maximumSize().width()));
}

// The height a child takes in a row `available` high: all of it when it grows vertically,
// else its own height up to that, within its limits.
int childHeight(const QLayoutItem *item, int width, int available) {
  int height = available;
  if (!(item->expandingDirections() & Qt::Vertical)) {
    const int own =
        item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    height = std::min(available, own);
  }
  return std::clamp(height, item->minimumSize().height(),
                    std::max(item->minimumSize().height(), item->maximumSize().height()));
}

} // namespace

void rowColumn(QWidget *widget, const RowColumn &column) {
  widget->setProperty(rowColumnProperty, QVariant::fromValue(column));
  widget->updateGeometry();
}

RowColumn rowColumnOf(const QWidget *widget) {
  const QVariant value = widget != nullptr ? widget->property(rowColumnProperty) : QVariant();
  return value.canConvert<RowColumn>() ? value.value<RowColumn>() : RowColumn::fixed(0);
}

QList<RowColumns::Span>
RowColumns::place(const QList<RowColumn> &columns,
                  const std::function<double(qsizetype, std::optional<double>)> &measure,
                  double left, double right, double spacing, double padding, double reserve) {
  spacing = LayoutMath::finiteOr(spacing, 0);
  padding = LayoutMath::finiteOr(padding, 0);
  reserve = LayoutMath::finiteOr(reserve, 0);
  QList<Span> spans(columns.size());

  // Right to left: trailing columns against the right end, reserved ones in the slot.
  const double slot = right - padding - reserve;
  double cursor = reserve > 0 ? slot - spacing : slot;
  for (qsizetype i = columns.size() - 1; i >= 0; --i) {
    const RowColumn &column = columns.at(i);
    if (column.kind == RowColumn::Kind::trailing) {
      std::optional<double> offered = column.max;
      if (offered && !std::isfinite(*offered)) {
        offered.reset(); // an unbounded offer lets the child take its own width
      }
      const double width = std::max(0.0, LayoutMath::finiteOr(measure(i, offered), 0));
      spans[i] = {cursor - width, width};
      cursor -= width + spacing;
    } else if (column.kind == RowColumn::Kind::reserved) {
      spans[i] = {slot, std::max(0.0, reserve)};
    }
  }

  // What the fixed columns and the flexible ones at their minimum leave, one spacing after
  // each of them.
  double remaining = cursor - (left + padding);
  QList<Flexible> flexible;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    const RowColumn &column = columns.at(i);
    const double min = LayoutMath::finiteOr(column.min, 0);
    if (column.kind == RowColumn::Kind::fixed) {
      remaining -= min + spacing;
    } else if (column.kind == RowColumn::Kind::flex) {
      flexible.append({i, min, column.max.value_or(min)});
      remaining -= min + spacing;
    }
  }

  // Share the rest out evenly among the columns that may still grow; a column that reaches
  // its maximum gives what it cannot take to the next pass.
  for (qsizetype pass = 0; pass < flexible.size(); ++pass) {
    if (!(remaining > 0)) {
      break;
    }
    const auto growable = qsizetype(std::count_if(
        flexible.cbegin(), flexible.cend(), [](const Flexible &f) { return f.max > f.width; }));
    if (growable == 0) {
      break;
    }
    const double share = remaining / double(growable);
    for (Flexible &f : flexible) {
      if (f.max > f.width) {
        const double add = std::min(f.max - f.width, share);
        remaining -= add;
        f.width += add;
      }
    }
  }

  // Left to right: fixed and flexible columns, one spacing apart.
  double x = left + padding;
  auto nextFlexible = flexible.cbegin();
  for (qsizetype i = 0; i < columns.size(); ++i) {
    const RowColumn &column = columns.at(i);
    double width = 0;
    if (column.kind == RowColumn::Kind::fixed) {
      width = LayoutMath::finiteOr(column.min, 0);
    } else if (column.kind == RowColumn::Kind::flex) {
      width = (nextFlexible++)->width;
      if (!(width >= 0)) {
        width = 0; // negative, or not a number
      }
    } else {
      continue;
    }
    spans[i] = {x, width};
    x += width + spacing;
  }
  return spans;
}

RowColumns::RowColumns(double spacing, double padding, double reserve, QWidget *parent)
    : QLayout(parent), spacing_(spacing), padding_(padding), reserve_(reserve) {
  setContentsMargins(0, 0, 0, 0);
}

RowColumns::~RowColumns() {
  while (QLayoutItem *item = takeAt(0)) {
    delete item;
  }
}

void RowColumns::addItem(QLayoutItem *item) {
  items_.append(item);
  invalidate();
}

QLayoutItem *RowColumns::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem *RowColumns::takeAt(int index) {
  if (index < 0 || index >= items_.size()) {
    return nullptr;
  }
  QLayoutItem *item = items_.takeAt(index);
  invalidate();
  return item;
}

Qt::Orientations RowColumns::expandingDirections() const {
  return Qt::Horizontal;
}

void RowColumns::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  const QRect bounds = contentsRect();

  // Hidden children take no column.
  QList<QLayoutItem *> shown;
  QList<RowColumn> columns;
  for (QLayoutItem *item : std::as_const(items_)) {
    if (!item->isEmpty()) {
      shown.append(item);
      columns.append(rowColumnOf(item->widget()));
    }
  }
  const auto measure = [&shown](qsizetype i, std::optional<double> max) {
    return trailingWidth(shown.at(i), max);
  };
  const QList<Span> spans = place(columns, measure, bounds.left(), bounds.left() + bounds.width(),
                                  spacing_, padding_, reserve_);

  const double middle = bounds.top() + bounds.height() / 2.0;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const int left = LayoutMath::pixel(spans.at(i).x);
    const int width = std::max(0, LayoutMath::pixel(spans.at(i).x + spans.at(i).width) - left);
    const int height = childHeight(shown.at(i), width, bounds.height());
    shown.at(i)->setGeometry(QRect(left, LayoutMath::pixel(middle - height / 2.0), width, height));
  }
}

} // namespace vto
