#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <array>

namespace vto {

class ModalLayer;
class Overlays;
class Toasts;
class ToastStack;

// Wraps the window's content and draws what the overlay model and the toast queue hold above
// it. Every layer is a child filling the host, stacked from the bottom: the content, the modal
// layer, the menu layer, the tooltip layer, and the toasts above everything. Menus and tooltips
// stand above the modal so that a control inside a panel can open its list or explain itself.
//
// Anchors of menus and tooltips are rectangles in the host's coordinates (`frameOf`). The
// host writes its size into the model as `windowSize`. While a modal shows, the content gets
// no keys, no shortcuts and no focus: a Delete behind "Delete 3 leads?" must not act.
class OverlayHost final : public QWidget {
  Q_OBJECT

public:
  // The layers over the modal layer, bottom to top; the host makes the menu layer and the
  // tooltip layer itself.
  enum class Layer { menus, tooltips };

  OverlayHost(Overlays &overlays, Toasts &toasts, QWidget *parent = nullptr);
  ~OverlayHost() override;

  // The host around `widget`, if any: how a view reaches the overlay model.
  static OverlayHost *of(const QWidget *widget);

  Overlays &overlays() const { return *overlays_; }
  Toasts &toasts() const { return *toasts_; }

  // The content slot: the shell's root view. The host owns it; a new one replaces (and
  // deletes) the old.
  void setContent(QWidget *content);
  QWidget *content() const { return content_; }

  // Installs the widget that draws a layer over the content; it fills the host. The host
  // owns it; a new one replaces (and deletes) the old.
  void setLayer(Layer layer, QWidget *widget);
  QWidget *layer(Layer layer) const;

  ModalLayer *modalLayer() const { return modal_; }
  ToastStack *toastStack() const { return toastStack_; }

  // The frame of `widget` in the host's coordinates, where anchors are measured.
  QRectF frameOf(const QWidget *widget) const;

protected:
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void restack();
  void followModal();
  bool inContent(const QObject *object) const;

  QPointer<Overlays> overlays_;
  QPointer<Toasts> toasts_;
  QPointer<QWidget> content_;
  ModalLayer *modal_ = nullptr;
  std::array<QPointer<QWidget>, 2> layers_;
  ToastStack *toastStack_ = nullptr;
  bool guarding_ = false;
};

} // namespace vto
