/*
 * Small helpers that set up a scroll area, build text and heading widgets and round a rate for
 * display. The widgets they return have no parent, so the caller has to place them in a layout or
 * give them one.
 */
#include "rampup/DetailParts.h"

#include "design/controls/TextBlock.h"

#include <QHBoxLayout>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace vto::DetailParts {

void scrollOver(QScrollArea *area, QWidget *content) {
  area->setFrameShape(QFrame::NoFrame);
  // The content follows the viewport's width, so it has to fit there: the horizontal bar is off.
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->viewport()->setAutoFillBackground(false);
  area->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  // The scroll area owns the content from here on.
  area->setWidget(content);
}

QWidget *text(const QString &text, const TypeSpec &type, ThemedColor color, bool wraps) {
  return new TextBlock(text, vtoText(type, color), wraps, Qt::AlignLeft | Qt::AlignVCenter);
}

QWidget *heading(const QString &title, QWidget *trailing) {
  auto *box = new QWidget;
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(text(title, Tokens::Typography::heading, Palette::textPrimary));
  // Pushes the trailing widget, if given, to the right edge.
  row->addStretch(1);
  if (trailing != nullptr) {
    row->addWidget(trailing);
  }
  return box;
}

qint64 roundedPercent(double rate) {
  // A rate the service sends out of all reason is held where a whole number can stand.
  constexpr double limit = 1e15;
  // Tested first, because NaN would pass through the clamp.
  if (!std::isfinite(rate)) {
    return 0;
  }
  // Clamped before the cast, since converting a double outside the integer's range is undefined.
  // 12.5 gives 13, -12.5 gives -13 and 1e20 gives 1e15.
  return qint64(std::round(std::clamp(rate, -limit, limit)));
}

} // namespace vto::DetailParts
