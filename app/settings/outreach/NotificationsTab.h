#pragma once

#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

namespace vto {

class SettingsStore;
class VtoToggle;

// The Notifications tab: which desktop notifications the user gets from this workspace. One
// switch for positive replies, and for admins and owners one for accounts that stop sending.
// The switches show the store's preferences, are disabled until they are loaded, and each flip
// asks the store to save that one preference.
class NotificationsTab final : public QWidget {
  Q_OBJECT

public:
  explicit NotificationsTab(SettingsStore *store, QWidget *parent = nullptr);
  ~NotificationsTab() override;

  VtoToggle *positiveReplies() const { return positiveReplies_; }
  // None below the admin role.
  VtoToggle *accountErrors() const { return accountErrors_; }

private:
  void setupCard();
  void sync();

  QPointer<SettingsStore> store_;
  VtoToggle *positiveReplies_ = nullptr;
  VtoToggle *accountErrors_ = nullptr;
  TaskHandle load_;
};

} // namespace vto
