#pragma once

#include "design/controls/ControlHooks.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

class QWidget;

namespace vto {

class Overlays;

// A tooltip shown for a widget, or for a part of one, through the overlays of the widget's
// window. It never outlives its anchor: it goes when the widget is hidden (itself or with an
// ancestor) or destroyed. It hides only the tooltip it showed: one that another element put up
// since stays.
class TooltipAnchor final : public QObject {
  Q_OBJECT

public:
  // Lives as long as `widget`.
  explicit TooltipAnchor(QWidget *widget);
  ~TooltipAnchor() override;

  // Shows `text` beside `area` of the widget (in its coordinates; a null area stands for the
  // whole widget), replacing any tooltip on screen. While a menu is open nothing shows.
  void show(const QString &text, const QRectF &area, TooltipPlacement placement);
  // Hides the tooltip if it is still the one this anchor showed.
  void hide();
  // The tooltip on screen is this anchor's.
  bool isShown() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *widget_;
  QPointer<Overlays> overlays_;
  std::optional<QUuid> shown_;
};

} // namespace vto
