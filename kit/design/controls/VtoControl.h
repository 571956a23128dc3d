#pragma once

#include <QAbstractButton>
#include <QPointer>

namespace vto {

class FocusRing;

// The shared base of the kit's clickable controls. It keeps hover, press, focus and the
// enabled state once, answers the mouse and the keyboard (Space, Enter and Return click),
// shows the pointing hand while the control acts and the arrow while it does not, and calls
// one hook, `controlStateChanged()`, whenever any of those states changes.
//
// While the control holds focus that came from the keyboard (Tab, Shift+Tab, a shortcut), the
// kit's focus ring is drawn around it, outside its rectangle; focus given by a click shows no
// ring, and a click on a ringed control takes the ring away. Focus that leaves for a moment
// (another window, a menu) and comes back keeps what it had.
class VtoControl : public QAbstractButton {
  Q_OBJECT

public:
  explicit VtoControl(QWidget *parent = nullptr);

  bool isHovered() const { return hovered_; }
  // Held down by the mouse or the keyboard; a control that does not act never looks pressed.
  bool isPressedLook() const { return isDown() && acceptsInput(); }
  // Whether clicks and keys act: enabled, and not held back by the control itself.
  virtual bool acceptsInput() const { return isEnabled(); }
  // The opacity the whole control is drawn at, what it casts included: 1 while it acts, 0.5
  // otherwise.
  double contentOpacity() const;

  // Whether the focus ring is drawn around the control now.
  bool showsFocusRing() const;
  // The corner radius of the shape the ring follows; the control's rectangle is the shape.
  double focusRingRadius() const { return focusRingRadius_; }
  void setFocusRingRadius(double radius);

protected:
  // Hover, press, focus, enabled or checked changed. Controls start their animations here.
  virtual void controlStateChanged() {}
  // Call after something that `acceptsInput()` reads has changed.
  void inputStateChanged();

  bool event(QEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void setHovered(bool hovered);
  void stateChanged();
  void followFocusRing();

  bool hovered_ = false;
  // The focus came from the keyboard; kept while the focus is away for a moment.
  bool keyboardFocus_ = false;
  double focusRingRadius_;
  QPointer<FocusRing> focusRing_;
  // The pressed look last announced: `setDown` from code does not announce itself.
  bool announcedDown_ = false;
};

} // namespace vto
