/*
 * Lays out the parts of a roadmap tab as plain widgets made without a parent, so the layout or
 * scroll area that receives them takes ownership.
 */
#include "rampup/roadmaps/DetailTabLayout.h"

#include "design/controls/TextBlock.h"

#include <QHBoxLayout>
#include <QScrollArea>

namespace vto::DetailTabLayout {

void scrollOver(QScrollArea *area, QWidget *content) {
  area->setFrameShape(QFrame::NoFrame);
  // The content follows the viewport's width, so with the horizontal bar off, anything with a
  // larger minimum width is cut off.
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->viewport()->setAutoFillBackground(false);
  area->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  area->setWidget(content);
}

QWidget *text(const QString &text, const TypeSpec &type, ThemedColor color, bool wraps) {
  return new TextBlock(text, vtoText(type, color), wraps, Qt::AlignLeft | Qt::AlignVCenter);
}

// A null `trailing` leaves the title alone on the row.
QWidget *heading(const QString &title, QWidget *trailing) {
  auto *box = new QWidget;
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(text(title, Tokens::Typography::heading, Palette::textPrimary));
  row->addStretch(1);
  if (trailing != nullptr) {
    row->addWidget(trailing);
  }
  return box;
}

} // namespace vto::DetailTabLayout
