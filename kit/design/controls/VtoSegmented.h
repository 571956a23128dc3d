#pragma once

#include "design/controls/ChoiceControl.h"

namespace vto {

// A row of segments in a soft track; the picked one sits on a raised rounded marker that
// glides from segment to segment. A segment may show a count after its label (the ready count
// text wins over the number). With `block` the segments share the full width equally;
// otherwise each keeps its natural width. The control is 44 pixels high.
class VtoSegmented final : public ChoiceControl {
  Q_OBJECT

public:
  using Item = SegmentItem;

  VtoSegmented(const QList<Item> &items, const QVariant &selection, bool block = false,
               QWidget *parent = nullptr);

  bool isBlock() const { return block_; }
  // The count text a segment shows, or none.
  static std::optional<QString> countText(const Item &item);

  QList<QRectF> itemRects() const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  double naturalWidth(const Item &item) const;

  bool block_;
};

} // namespace vto
