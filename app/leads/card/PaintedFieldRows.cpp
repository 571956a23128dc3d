/*
 * Paints a long list of label and value rows in one widget instead of a widget per row. The row
 * geometry comes from layoutFor, which the height, hit testing, painting and accessibility code
 * share and which keeps its result for the last width. A press finds its row, lays one reusable
 * selectable text over that value and passes the event on; the drag and the release then follow it
 * there. Assistive tools reach the rows in view through a factory installed with the first widget.
 */
#include "leads/card/PaintedFieldRows.h"

#include "design/controls/SelectableText.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/PaintedRowsAccessible.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vto {

namespace {

constexpr double fieldLabelWidth = 110;
constexpr double fieldGap = 8;
constexpr double fieldRowGap = 6;
constexpr int fieldLinesAtMost = 3;

// The extra fields on screen, as assistive tools read them: one text per row in view.
QList<PaintedRow> paintedFieldRowsOf(const QPointer<PaintedFieldRows> &rows) {
  QList<PaintedRow> out;
  if (rows.isNull()) {
    return out;
  }
  const QRect seen = rows->visibleRegion().boundingRect();
  for (qsizetype i = 0; i < rows->fields().size(); ++i) {
    const QRect value = rows->valueRect(i);
    // Rows run from top to bottom, so those above the view are skipped and the first one below it
    // ends the loop.
    if (value.bottom() < seen.top()) {
      continue;
    }
    if (value.top() > seen.bottom()) {
      break;
    }
    const LeadCard::Field &field = rows->fields().at(i);
    PaintedRow row;
    // The index tells apart rows that share a label.
    row.key = field.label + QString::number(i);
    row.name = field.label + QStringLiteral(": ") + field.value;
    row.rect =
        QRect(rows->mapToGlobal(QPoint(0, value.top())), QSize(rows->width(), value.height()));
    out.append(std::move(row));
  }
  return out;
}

QAccessibleInterface *leadCardAccessible(const QString &className, QObject *object) {
  if (className == QLatin1String("vto::PaintedFieldRows")) {
    QPointer rows(static_cast<PaintedFieldRows *>(object));
    return new PaintedRowsAccessible(rows, QAccessible::List, QStringLiteral("Extra fields"),
                                     QAccessible::StaticText,
                                     [rows] { return paintedFieldRowsOf(rows); });
  }
  // A null answer lets Qt ask the other installed factories about the object.
  return nullptr;
}

} // namespace

PaintedFieldRows::PaintedFieldRows(QList<LeadCard::Field> fields, QWidget *parent)
    : QWidget(parent), fields_(std::move(fields)) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // Without tracking, moves with no button held would not arrive and the cursor could not change
  // over a value.
  setMouseTracking(true);
  setAccessibleName(QStringLiteral("Extra fields"));
  // The static's initialiser runs once, so further widgets do not install the factory again.
  static const bool readable = [] {
    QAccessible::installFactory(leadCardAccessible);
    return true;
  }();
  Q_UNUSED(readable);
}

const PaintedFieldRows::Layout &PaintedFieldRows::layoutFor(int width) const {
  // The fields are set only in the constructor, so the width alone decides whether the kept layout
  // still holds. The returned reference is to that one layout, and a call with another width
  // overwrites it.
  if (layout_.width == width) {
    return layout_;
  }
  layout_ = Layout();
  layout_.width = width;
  const QFontMetricsF metrics(VtoType::small());
  const double line = metrics.lineSpacing();
  const double room = std::max(1.0, width - fieldLabelWidth - fieldGap);
  // Each value is measured once, whatever widths the layouts ask about: shaping 10 000 texts
  // again for each width takes a second.
  if (advances_.size() != fields_.size()) {
    advances_.clear();
    advances_.reserve(fields_.size());
    for (const LeadCard::Field &field : fields_) {
      // Infinity is greater than whatever room there is, which sends a value with a line break to
      // the wrapping branch below.
      advances_ << (field.value.contains(u'\n') ? std::numeric_limits<double>::infinity()
                                                : metrics.horizontalAdvance(field.value));
    }
  }
  layout_.tops.reserve(fields_.size());
  layout_.heights.reserve(fields_.size());
  double y = 0;
  for (qsizetype i = 0; i < fields_.size(); ++i) {
    const LeadCard::Field &field = fields_.at(i);
    int lines = 1;
    // Most values fit one line; only the others are wrapped to count their lines.
    if (advances_.at(i) > room) {
      const QRectF wrapped = metrics.boundingRect(
          QRectF(0, 0, room, line * 100), Qt::TextWordWrap | Qt::TextWrapAnywhere, field.value);
      // The wrapped height is turned back into a line count: with lines of 16, a height of 32
      // gives 2 and a height of 80 gives 5, cut to 3.
      lines = std::clamp(int(std::round(wrapped.height() / line)), 1, fieldLinesAtMost);
    }
    // Whole heights keep the row tops on whole pixels: two lines of 16.4 take 33, so the next row
    // starts 39 below this one.
    const double height = std::ceil(line * lines);
    layout_.tops << y;
    layout_.heights << height;
    y += height + fieldRowGap;
  }
  // The loop adds a gap after the last row too, which is taken off here; with no fields that would
  // give -6, hence the separate case.
  layout_.height = fields_.isEmpty() ? 0 : y - fieldRowGap;
  return layout_;
}

int PaintedFieldRows::heightForWidth(int width) const {
  return int(std::ceil(layoutFor(width).height));
}

QSize PaintedFieldRows::sizeHint() const {
  const int width = std::max(this->width(), 400);
  return {width, heightForWidth(width)};
}

QSize PaintedFieldRows::minimumSizeHint() const {
  return {int(fieldLabelWidth + fieldGap), 0};
}

QRect PaintedFieldRows::valueRect(qsizetype index) const {
  const Layout &layout = layoutFor(width());
  const double left = fieldLabelWidth + fieldGap;
  return QRectF(left, layout.tops.at(index), width() - left, layout.heights.at(index))
      .toAlignedRect();
}

qsizetype PaintedFieldRows::rowAt(double y) const {
  const Layout &layout = layoutFor(width());
  // Finds the first row starting below y and steps back one. With tops 0 and 23 and heights of 17,
  // y = 25 gives row 1, while y = 20 gives row 0 but lies past its end at 17, in the gap, so the
  // answer is -1.
  const auto after = std::upper_bound(layout.tops.cbegin(), layout.tops.cend(), y);
  const qsizetype index = qsizetype(after - layout.tops.cbegin()) - 1;
  if (index < 0 || y > layout.tops.at(index) + layout.heights.at(index)) {
    return -1;
  }
  return index;
}

void PaintedFieldRows::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  const Layout &layout = layoutFor(width());
  const QFont font = VtoType::small();
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const QColor label = resolved(Palette::textMuted, this);
  const QColor value = resolved(Palette::textPrimary, this);
  // A row is up to three lines tall, so one that starts that far above the exposed area can still
  // reach into it. Starting the search at the area's own top could leave such a row undrawn.
  const auto first = std::upper_bound(layout.tops.cbegin(), layout.tops.cend(),
                                      double(event->rect().top()) - 3 * metrics.lineSpacing());
  for (qsizetype i = std::max<qsizetype>(0, qsizetype(first - layout.tops.cbegin()) - 1);
       i < fields_.size() && layout.tops.at(i) <= event->rect().bottom(); ++i) {
    const QRectF labelRect(0, layout.tops.at(i), fieldLabelWidth, metrics.lineSpacing());
    painter.setPen(label);
    painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText(fields_.at(i).label, Qt::ElideRight, fieldLabelWidth));
    if (i == selected_ && selector_ && selector_->isVisible()) {
      continue; // the real text stands over the value
    }
    painter.setPen(value);
    painter.save();
    const QRect valueArea = valueRect(i);
    // The value is drawn whole, without an ellipsis, so the clip is what keeps its further lines
    // out of the rows below.
    painter.setClipRect(valueArea);
    painter.drawText(valueArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     fields_.at(i).value);
    painter.restore();
  }
}

void PaintedFieldRows::forward(QMouseEvent *event) {
  // The position is mapped from where the selectable text stands now, so its geometry must be set
  // before an event is forwarded.
  QMouseEvent moved(event->type(), selector_->mapFrom(this, event->position()),
                    event->globalPosition(), event->button(), event->buttons(), event->modifiers());
  QCoreApplication::sendEvent(selector_, &moved);
}

void PaintedFieldRows::mouseReleaseEvent(QMouseEvent *event) {
  // The press that put the text there keeps the pointer here: the drag goes on to the text.
  if (selector_ && selector_->isVisible()) {
    forward(event);
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void PaintedFieldRows::mouseMoveEvent(QMouseEvent *event) {
  if (selector_ && selector_->isVisible() && (event->buttons() & Qt::LeftButton)) {
    forward(event);
    return;
  }
  const qsizetype row = rowAt(event->position().y());
  setCursor(row >= 0 && valueRect(row).contains(event->position().toPoint()) ? Qt::IBeamCursor
                                                                             : Qt::ArrowCursor);
  QWidget::mouseMoveEvent(event);
}

void PaintedFieldRows::mousePressEvent(QMouseEvent *event) {
  const qsizetype row = rowAt(event->position().y());
  if (row < 0 || !valueRect(row).contains(event->position().toPoint())) {
    QWidget::mousePressEvent(event);
    return;
  }
  // One selectable text, made at the first press and owned by this widget, is moved from row to
  // row, so thousands of fields need no widgets of their own.
  if (selector_ == nullptr) {
    selector_ =
        new SelectableText(QString(), Tokens::Typography::small, Palette::textPrimary, true, this);
    selector_->setMaxLines(fieldLinesAtMost);
    selector_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  selected_ = row;
  selector_->setText(fields_.at(row).value);
  selector_->setGeometry(valueRect(row));
  selector_->show();
  selector_->setFocus(Qt::MouseFocusReason);
  // Repaints so that the value now covered is left out and the one covered before is drawn again.
  update();
  // The press goes on to the text, so the drag that follows selects.
  forward(event);
}

void PaintedFieldRows::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // A new width can wrap the rows differently, so the selectable text has to follow its row to the
  // new place and size.
  if (selector_ && selected_ >= 0) {
    selector_->setGeometry(valueRect(selected_));
  }
}

} // namespace vto
