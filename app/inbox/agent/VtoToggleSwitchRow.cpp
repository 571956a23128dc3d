#include "inbox/agent/VtoToggleSwitchRow.h"

#include "design/controls/VtoSwitch.h"
#include "design/controls/VtoToggle.h"

#include <QHBoxLayout>

namespace vto {

VtoToggleSwitchRow::VtoToggleSwitchRow(bool isOn, bool disabled, std::function<void(bool)> change,
                                       QWidget *parent)
    : QWidget(parent), toggle_(new VtoToggle(QString(), std::nullopt, isOn, disabled, this)),
      isOn_(isOn), change_(std::move(change)) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  // No label: the switch alone.
  toggle_->setFixedWidth(VtoSwitch::switchSize().width());
  row->addWidget(toggle_);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(toggle_, &QAbstractButton::clicked, this, [this](bool flipped) {
    // The owner decides: the switch goes back to what it holds until the owner moves it.
    toggle_->setOn(isOn_);
    if (change_) {
      change_(flipped);
    }
  });
}

void VtoToggleSwitchRow::setOn(bool on) {
  isOn_ = on;
  toggle_->setOn(on);
}

void VtoToggleSwitchRow::setDisabled(bool disabled) {
  toggle_->setEnabled(!disabled);
}

} // namespace vto
