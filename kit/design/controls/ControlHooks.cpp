/*
 * Routes small services through replaceable hooks shared by the whole program. Each function
 * checks its hook at the time of the call and hands over the work entirely if one is set;
 * otherwise it uses plain Qt, except for tooltips, which have no fallback.
 */
#include "design/controls/ControlHooks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vto {

void applyPointer(QWidget *widget, VtoCursor cursor) {
  if (ControlHooks::pointer) {
    ControlHooks::pointer(widget, cursor);
    return;
  }
  switch (cursor) {
  case VtoCursor::arrow:
    widget->setCursor(Qt::ArrowCursor);
    break;
  case VtoCursor::link:
    widget->setCursor(Qt::PointingHandCursor);
    break;
  case VtoCursor::text:
    widget->setCursor(Qt::IBeamCursor);
    break;
  case VtoCursor::columnResize:
    widget->setCursor(Qt::SplitHCursor);
    break;
  }
}

void applyTooltip(QWidget *widget, const QString &text, TooltipPlacement placement) {
  if (ControlHooks::tooltip) {
    ControlHooks::tooltip(widget, text, placement);
  }
}

void applyCopy(const QString &text) {
  if (ControlHooks::copyText) {
    ControlHooks::copyText(text);
    return;
  }
  if (QClipboard *clipboard = QGuiApplication::clipboard()) {
    auto *data = new QMimeData;
    data->setText(text);
    // The clipboard takes ownership of `data`, so it must not be deleted here.
    clipboard->setMimeData(data, QClipboard::Clipboard);
  }
}

void deferWork(QObject *context, int ms, std::function<void()> work) {
  if (ControlHooks::defer) {
    ControlHooks::defer(context, ms, std::move(work));
    return;
  }
  // Passing `context` makes Qt drop the callback if that object is destroyed before the time is
  // up.
  QTimer::singleShot(ms, context, std::move(work));
}

} // namespace vto
