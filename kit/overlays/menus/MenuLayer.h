#pragma once

#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

namespace vto {

class AnimatedValue;
class MenuPanel;
class Overlays;

// Draws the model's open menu over the window: while a menu is open the layer covers the host
// and takes every click outside the panel, which closes the menu and reaches nothing beneath
// (a second click on the button that opened it only closes it). The panel stands beside its
// anchor (`MenuPlacer`) and is placed again when the host resizes or the panel changes size.
//
// While a menu is open its panel has the keyboard, and nothing else in the host gets keys or
// its shortcuts: not the page, not a modal panel under the menu, so Escape closes the menu
// and not the modal. The window's own commands still run. When the menu closes, the keyboard
// goes back where it was.
//
// A panel comes in over 0.22 s, growing from 97 % at its anchor and sliding 6 away from it,
// and leaves the same way; Qt cannot scale a live widget, so the layer draws a picture of the
// panel while it moves, the panel itself parked out of sight but already taking keys. With
// reduce motion on, menus come and go at once. A closed panel is deleted later, never inside
// the pick that closed it. A menu opened by a control of another window is left to that
// window's layer.
class MenuLayer final : public QWidget {
  Q_OBJECT

public:
  explicit MenuLayer(Overlays &overlays, QWidget *parent = nullptr);
  ~MenuLayer() override;

  // The open menu's panel, also while it comes in; else none.
  MenuPanel *panel() const;
  // Where that panel stands, or will once it has come in, in the layer's coordinates.
  QRect panelFrame() const { return frame_; }
  // No panel is moving.
  bool isSettled() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  struct Leaving;

  void follow();
  void followOnce();
  void dismissPanel(bool animated);
  void place();
  void settle();
  bool arrived() const;
  void guard(bool on);
  bool below(const QObject *object) const;
  void refocusPanel();
  void returnFocus();

  QPointer<Overlays> overlays_;
  QPointer<MenuPanel> panel_;
  QRect frame_;
  bool up_ = false;
  QPointF origin_;
  std::unique_ptr<AnimatedValue> presence_;
  std::vector<std::unique_ptr<Leaving>> leaving_;
  QPointer<QWidget> focusBefore_;
  bool pressedOutside_ = false;
  bool guarding_ = false;
  bool openerGone_ = false;
  bool following_ = false;
  bool followAgain_ = false;
};

} // namespace vto
