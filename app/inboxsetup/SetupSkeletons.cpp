/*
 * Builds a plain column of placeholder rows; the returned box has no parent, so the caller has to
 * place or own it, and its rows go with it.
 */
#include "inboxsetup/SetupSkeletons.h"

#include "design/controls/Skeleton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double setupSkeletonLineHeight = 14;

} // namespace

QWidget *setupSkeletonRows(int rows, int height, int spacing, double fraction, double pill) {
  auto *box = new QWidget;
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  for (int i = 0; i < rows; ++i) {
    auto *row = new QWidget;
    row->setFixedHeight(height);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 against the pill's 0 gives the line all the spare width, which keeps the pill at
    // the row's end.
    line->addWidget(new SkeletonLine(fraction, setupSkeletonLineHeight), 1, Qt::AlignVCenter);
    line->addWidget(new SkeletonPill(pill), 0, Qt::AlignVCenter);
    column->addWidget(row);
  }
  return box;
}

} // namespace vto
