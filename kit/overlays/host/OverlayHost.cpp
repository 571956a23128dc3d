#include "overlays/host/OverlayHost.h"

#include "overlays/host/ModalLayer.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/ToastStack.h"
#include "overlays/host/Toasts.h"
#include "overlays/menus/MenuLayer.h"
#include "overlays/menus/TooltipLayer.h"

#include <QAction>
#include <QApplication>
#include <QShortcut>

namespace vto {

OverlayHost::OverlayHost(Overlays &overlays, Toasts &toasts, QWidget *parent)
    : QWidget(parent), overlays_(&overlays), toasts_(&toasts) {
  setObjectName(QStringLiteral("vto-overlay-root"));
  modal_ = new ModalLayer(overlays, this);
  toastStack_ = new ToastStack(toasts, this);
  setLayer(Layer::menus, new MenuLayer(overlays, this));
  setLayer(Layer::tooltips, new TooltipLayer(overlays, this));
  connect(&overlays, &Overlays::modalChanged, this, &OverlayHost::followModal);
  connect(&overlays, &QObject::destroyed, this, &OverlayHost::followModal);
  restack();
  followModal();
}

OverlayHost::~OverlayHost() {
  // The layers go before the content: closing a menu whose opener dies with the content must
  // not draw, or move the keyboard, in a window that is being torn down.
  for (QPointer<QWidget> &layer : layers_) {
    delete layer.data();
  }
  if (guarding_ && QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeEventFilter(this);
  }
}

OverlayHost *OverlayHost::of(const QWidget *widget) {
  for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
    if (auto *host = qobject_cast<OverlayHost *>(const_cast<QWidget *>(w))) {
      return host;
    }
  }
  return nullptr;
}

void OverlayHost::setContent(QWidget *content) {
  if (content == content_) {
    return;
  }
  delete content_.data();
  content_ = content;
  if (content_) {
    content_->setParent(this);
    content_->setGeometry(rect());
    content_->show();
  }
  restack();
}

void OverlayHost::setLayer(Layer layer, QWidget *widget) {
  QPointer<QWidget> &slot = layers_.at(size_t(layer));
  if (slot == widget) {
    return;
  }
  delete slot.data();
  slot = widget;
  if (widget != nullptr) {
    widget->setParent(this);
    widget->setGeometry(rect());
    widget->show();
  }
  restack();
}

QWidget *OverlayHost::layer(Layer layer) const {
  return layers_.at(size_t(layer));
}

QRectF OverlayHost::frameOf(const QWidget *widget) const {
  if (widget == nullptr) {
    return {};
  }
  return QRectF(mapFromGlobal(widget->mapToGlobal(QPointF(0, 0))), QSizeF(widget->size()));
}

void OverlayHost::restack() {
  // Bottom to top; each raise puts the widget above everything raised before it.
  if (content_) {
    content_->lower();
  }
  modal_->raise();
  for (const QPointer<QWidget> &layer : layers_) {
    if (layer) {
      layer->raise();
    }
  }
  toastStack_->raiseAll();
}

void OverlayHost::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const QRect area = rect();
  if (content_) {
    content_->setGeometry(area);
  }
  modal_->setGeometry(area);
  for (const QPointer<QWidget> &layer : layers_) {
    if (layer) {
      layer->setGeometry(area);
    }
  }
  // The toast stack may still be in the making: it pictures toasts already shown, which lays
  // the host out before the stack is stored.
  if (toastStack_ != nullptr) {
    toastStack_->setGeometry(area);
  }
  if (overlays_) {
    overlays_->setWindowSize(QSizeF(size()));
  }
}

void OverlayHost::followModal() {
  const bool guard = overlays_ && overlays_->modal().has_value();
  if (guard == guarding_ || QCoreApplication::instance() == nullptr) {
    return;
  }
  guarding_ = guard;
  if (guard) {
    QCoreApplication::instance()->installEventFilter(this);
  } else {
    QCoreApplication::instance()->removeEventFilter(this);
  }
}

bool OverlayHost::inContent(const QObject *object) const {
  const auto *widget = qobject_cast<const QWidget *>(object);
  return widget != nullptr && content_ && (widget == content_ || content_->isAncestorOf(widget));
}

bool OverlayHost::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::InputMethod:
    if (inContent(watched)) {
      return true;
    }
    break;
  case QEvent::Shortcut:
    // A shortcut of the page: a QShortcut on one of its widgets, or an action that only
    // its widgets carry.
    if (const auto *shortcut = qobject_cast<QShortcut *>(watched)) {
      if (inContent(shortcut->parent())) {
        return true;
      }
    } else if (const auto *action = qobject_cast<QAction *>(watched)) {
      const QList<QObject *> holders = action->associatedObjects();
      const bool page = !holders.isEmpty() &&
                        std::all_of(holders.cbegin(), holders.cend(),
                                    [this](const QObject *holder) { return inContent(holder); });
      if (page) {
        return true;
      }
    }
    break;
  case QEvent::FocusIn:
    if (inContent(watched)) {
      // Something of the page took the keyboard from code: the panel takes it back.
      QMetaObject::invokeMethod(modal_, &ModalLayer::focusPanel, Qt::QueuedConnection);
    }
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace vto
