#pragma once

#include "design/controls/ControlHooks.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace vto {

class TooltipAnchor;

// Gives `widget` a hover tooltip: while the pointer rests on it, the overlays show `text` on
// the preferred side of its frame in the overlay host of its window. An empty text switches
// the tooltip off. Calling it again changes the text and side. A widget with such a tooltip
// must not also use Qt's own (`setToolTip`).
void vtoTooltip(QWidget *widget, const QString &text,
                TooltipPlacement placement = TooltipPlacement::bottom);

// The hover watcher behind `vtoTooltip`, one per widget: it shows the tooltip when the
// pointer enters, measuring the widget once per hover, and hides it when the pointer leaves,
// when the widget is hidden or destroyed while hovered, or when it moves or resizes out from
// under a still pointer (a layout that changed with a click). While a menu is open the
// overlays refuse the tooltip, and none shows until the pointer leaves and comes back.
class TooltipModifier final : public QObject {
  Q_OBJECT

public:
  // The watcher of `widget`, made on first use.
  static TooltipModifier *of(QWidget *widget);
  ~TooltipModifier() override;

  QString text() const { return text_; }
  TooltipPlacement placement() const { return placement_; }
  bool isHovering() const { return hovering_; }
  void set(const QString &text, TooltipPlacement placement);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  explicit TooltipModifier(QWidget *widget);
  void show();
  void hide();
  bool underPointer() const;

  QWidget *widget_;
  QString text_;
  TooltipPlacement placement_ = TooltipPlacement::bottom;
  bool hovering_ = false;
  QPointer<TooltipAnchor> anchor_;
};

} // namespace vto
