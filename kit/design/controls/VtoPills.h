#pragma once

#include "design/controls/ChoiceControl.h"

namespace vto {

// The same choice as `VtoSegmented`, as a row of borderless pills: an optional icon, the label
// and a count of 1 or more; the picked pill sits on a faint rounded background that glides
// from pill to pill. With `hugs` each pill is 36 high and as wide as its content plus 24;
// otherwise the pills share the width equally with 8 above and below their text. A pill's
// content keeps its natural width either way: where an equal share is short of a pill's
// content, every pill takes its own content's width and an equal part of the width left.
class VtoPills final : public ChoiceControl {
  Q_OBJECT

public:
  using Item = SegmentItem;

  VtoPills(const QList<Item> &items, const QVariant &selection, bool hugs = true,
           QWidget *parent = nullptr);

  bool hugs() const { return hugs_; }
  // The count a pill shows: the number when it is at least 1 (a ready count text is not used).
  static std::optional<QString> countText(const Item &item);

  // Where each pill is and draws its label (always whole) and its count, when it has one.
  struct Drawn {
    QRectF pill;
    QRectF label;
    std::optional<QRectF> count;
  };
  QList<Drawn> drawn() const;

  QList<QRectF> itemRects() const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  double contentWidth(const Item &item) const;
  // The widths of pills sharing the row: an equal share, or where that is short of a pill's
  // content, each one's content and an equal part of the rest.
  QList<double> sharedWidths(const QList<Item> &all) const;
  double pillHeight() const;

  bool hugs_;
};

} // namespace vto
