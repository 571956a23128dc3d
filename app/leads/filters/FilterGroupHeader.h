#pragma once

#include "leads/filters/FilterGroupKey.h"

#include "design/controls/VtoControl.h"

#include <QString>

#include <functional>

namespace vto {

// The header row of a filter group: the group's icon, its title, a badge with the count of
// active values and the chevron, all painted, with a soft fill under the pointer. A press
// toggles the group; the clear button that sits in it is a child of its own.
class FilterGroupHeader final : public VtoControl {
public:
  // The inset of the header's content, which the group's body keeps too.
  static constexpr double padding = 10;

  FilterGroupHeader(FilterGroupKey group, QWidget *parent);

  void show(const QString &title, qint64 count, bool open);
  // Where the clear button goes: just before the chevron.
  QPoint clearAt() const;
  QSize sizeHint() const override;

  std::function<void()> onHover;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  FilterGroupKey group_;
  QString title_;
  qint64 count_ = 0;
  bool open_ = false;
};

// The clear button inside the header: a small cross that clears without toggling. Hidden
// until the group has active values.
class FilterGroupClear final : public VtoControl {
public:
  explicit FilterGroupClear(QWidget *parent);

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;
};

} // namespace vto
