#pragma once

#include <QWidget>

namespace vto {

// The grey lines shown while the drafts review loads something: `lines` shimmering lines
// 14 high, each across 0.8 of the width but the last, which ends at 0.4; 12 apart, 20 in from
// every edge. With no lines only the padding remains.
class DraftSkeleton final : public QWidget {
  Q_OBJECT

public:
  explicit DraftSkeleton(int lines, QWidget *parent = nullptr);

  int lines() const { return lines_; }

private:
  int lines_;
};

} // namespace vto
