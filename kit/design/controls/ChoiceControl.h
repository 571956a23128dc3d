#pragma once

#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Tokens.h"

#include <QList>
#include <QVariant>
#include <QWidget>

#include <optional>

namespace vto {

// One choice of a segmented control or a row of pills. `id` is the value that choosing it
// writes to the selection and identifies it.
struct SegmentItem {
  // An item without an icon makes no empty optional text at all: GCC's optimiser takes the
  // move of one, inlined into a caller, for a read of unset memory.
  SegmentItem(QVariant id, QString label, std::optional<qint64> count = std::nullopt)
      : id(std::move(id)), label(std::move(label)), count(count) {}
  SegmentItem(QVariant id, QString label, std::optional<qint64> count, std::optional<QString> icon)
      : SegmentItem(std::move(id), std::move(label), count) {
    if (icon) {
      this->icon = std::move(*icon);
    }
  }

  // An item with a ready-made count text (no count, no icon).
  static SegmentItem withCountText(QVariant id, QString label, QString countText) {
    SegmentItem item(std::move(id), std::move(label));
    item.countText = std::move(countText);
    return item;
  }

  QVariant id;
  QString label;
  std::optional<qint64> count;
  std::optional<QString> countText;
  std::optional<QString> icon;
};

// What the segmented control and the pills share: the items, the selection (which belongs to
// the caller: a pick emits `selectionChanged`, `setSelection` from the model emits nothing),
// picking by mouse and by the Left and Right keys, and the picked marker that glides from the
// old item to the new one over 0.44 s (at once under reduce motion).
class ChoiceControl : public QWidget {
  Q_OBJECT

public:
  QList<SegmentItem> items() const { return items_; }
  void setItems(const QList<SegmentItem> &items);
  // The icon is the one part of an item that may change after it is made.
  void setItemIcon(int index, std::optional<QString> icon);

  QVariant selection() const { return selection_; }
  void setSelection(const QVariant &selection);
  // The index of the item equal to the selection, or -1 when none is.
  int selectedIndex() const;

  // The rectangle of each item, laid out for the current size.
  virtual QList<QRectF> itemRects() const = 0;
  // The marker as drawn now; empty when no item is picked.
  QRectF markerRect() const;

signals:
  void selectionChanged(const QVariant &selection);

protected:
  explicit ChoiceControl(const QList<SegmentItem> &items, const QVariant &selection,
                         QWidget *parent);

  // The items' labels: the small style at semibold weight.
  static const QFont &itemFont();
  // The label colour of an item, picked or not.
  static QColor itemInk(bool picked, ColorScheme scheme);

  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

private:
  void pick(int index);
  int itemAt(const QPointF &point) const;

  QList<SegmentItem> items_;
  QVariant selection_;
  int pressed_ = -1;
  QRectF markerFrom_;
  AnimatedValue markerMove_;
};

} // namespace vto
