#pragma once

#include "inboxsetup/project/SetupSection.h"

namespace vto {

class SetupArea;
class SetupField;
class VtoField;

// The "Details" card of a setup project: what every inbox the run connects gets (sender name,
// signature, daily limit, minimum wait and tags), each field saving itself.
class DetailsSection final : public SetupSection {
  Q_OBJECT

public:
  DetailsSection(InboxSetupStore *store, SetupProject project, QWidget *parent = nullptr);

  SetupField *senderName() const { return senderName_; }
  SetupArea *signature() const { return signature_; }
  SetupField *dailyLimit() const { return dailyLimit_; }
  SetupField *minWait() const { return minWait_; }
  SetupField *tags() const { return tags_; }
  // Commits what a focused field holds, before the page goes.
  void commitPending();

protected:
  void showProject() override;

private:
  VtoField *senderBox_;
  SetupField *senderName_;
  SetupArea *signature_;
  SetupField *dailyLimit_;
  SetupField *minWait_;
  SetupField *tags_;
};

} // namespace vto
