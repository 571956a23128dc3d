#pragma once

#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>

class QPainter;
class QRectF;
class QWidget;

namespace vto {

// The side of a widget on which its hover tooltip shows.
enum class TooltipPlacement { top, bottom, left, right };

// The pointer shapes the kit's widgets ask for.
enum class VtoCursor { arrow, link, text, columnResize };

// A menu a control asks to open under itself. `items` is the caller's menu, passed through
// unread; `anchor` is the control's frame in window coordinates.
struct MenuRequest {
  QWidget *source = nullptr;
  QVariant items;
  QRect anchor;
  int minWidth = 0;
  std::function<void()> onClose;
};

// Where the controls reach services of the layers above them, which set these hooks when the
// app starts. While a hook is empty the pointer falls back to the widget's own cursor,
// tooltips are not shown, menus do not open, glass has no blurred backdrop and deferred work
// runs on a plain timer.
struct ControlHooks {
  // Sets the pointer shape shown over a widget.
  static inline std::function<void(QWidget *, VtoCursor)> pointer;
  // Attaches (or, with empty text, removes) a hover tooltip.
  static inline std::function<void(QWidget *, const QString &, TooltipPlacement)> tooltip;
  // Opens a menu; the overlays run `onClose` when it goes away.
  static inline std::function<void(const MenuRequest &)> showMenu;
  // Paints the blurred backdrop of a glass panel (a platform visual effect) into `shape`.
  static inline std::function<void(QPainter &, const QRectF &shape, double radius, QWidget *)>
      glassBackdrop;
  // Runs `work` on the event loop after `ms` milliseconds, unless `context` is gone by then.
  // Tests replace it to run deferred work at once.
  static inline std::function<void(QObject *context, int ms, std::function<void()> work)> defer;
  // Puts plain text, and nothing else, on the clipboard.
  static inline std::function<void(const QString &)> copyText;
};

// Asks for a pointer shape through the hook, or sets the widget's cursor when none is set.
void applyPointer(QWidget *widget, VtoCursor cursor);
// Attaches a tooltip through the hook; does nothing without one.
void applyTooltip(QWidget *widget, const QString &text, TooltipPlacement placement);
// Copies through the hook, or puts the text alone on the clipboard when none is set.
void applyCopy(const QString &text);
// Defers work through the hook, or a single-shot timer when none is set.
void deferWork(QObject *context, int ms, std::function<void()> work);

} // namespace vto
