/*
 * Fills a column with grey lines once, at construction, and pushes them to the top with a stretch.
 */
#include "inbox/drafts/DraftSkeleton.h"

#include "design/controls/Skeleton.h"
#include "design/foundation/Tokens.h"

#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double draftSkeletonLineHeight = 14;
constexpr double draftSkeletonLineFraction = 0.8;
constexpr double draftSkeletonLastFraction = 0.4;

} // namespace

DraftSkeleton::DraftSkeleton(int lines, QWidget *parent)
    : QWidget(parent), lines_(std::max(lines, 0)) {
  auto *layout = new QVBoxLayout(this);
  const int padding = int(Tokens::Space::s5);
  layout->setContentsMargins(padding, padding, padding, padding);
  layout->setSpacing(int(Tokens::Space::s3));
  for (int i = 0; i < lines_; ++i) {
    // Three lines get 0.8, 0.8 and 0.4. A single line is also the last, so it gets 0.4. Negative
    // counts were already raised to 0.
    const double fraction = i + 1 == lines_ ? draftSkeletonLastFraction : draftSkeletonLineFraction;
    layout->addWidget(new SkeletonLine(fraction, draftSkeletonLineHeight, this));
  }
  layout->addStretch(1);
}

} // namespace vto
