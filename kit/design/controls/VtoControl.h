#pragma once

#include <QAbstractButton>

namespace vto {

// The shared base of the kit's clickable controls. It keeps hover, press, focus and the
// enabled state once, answers the mouse and the keyboard (Space, Enter and Return click),
// shows the pointing hand while the control acts and the arrow while it does not, and calls
// one hook, `controlStateChanged()`, whenever any of those states changes.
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

  bool hovered_ = false;
  // The pressed look last announced: `setDown` from code does not announce itself.
  bool announcedDown_ = false;
};

} // namespace vto
