#pragma once

#include <QWidget>

#include <functional>

namespace vto {

class VtoToggle;

// A bare on/off switch that shows what its owner holds: a flip by the user calls `change` with
// the new position and leaves the switch where it was until the owner says otherwise. Takes its
// natural size.
class VtoToggleSwitchRow final : public QWidget {
  Q_OBJECT

public:
  VtoToggleSwitchRow(bool isOn, bool disabled, std::function<void(bool)> change,
                     QWidget *parent = nullptr);

  bool isOn() const { return isOn_; }
  void setOn(bool on);
  void setDisabled(bool disabled);
  VtoToggle *toggle() const { return toggle_; }

private:
  VtoToggle *toggle_;
  bool isOn_;
  std::function<void(bool)> change_;
};

} // namespace vto
