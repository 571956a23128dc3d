#pragma once

#include "models/company/CompanyProfile.h"

#include "api/Resource.h"
#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

namespace vto {

class CompanyFindings;
class CompanyProfileCard;
class OpportunityValueCard;
class SettingsStore;
class TextBlock;
class VtoBadge;
class VtoButton;
class VtoErrorState;
class WorkspaceSession;

// The Company tab: the company profile (mark, website and ideal customer), the service's
// research of the company with what it found, and what one opportunity is worth. The tab owns
// the profile it shows; it loads it each time it comes on screen and, while a research is
// queued or running and the tab is on screen, fetches it again 3 s after each answer. Only
// owners and admins change anything.
class CompanyTab final : public QWidget {
  Q_OBJECT

public:
  static constexpr std::chrono::seconds pollEvery{3};

  CompanyTab(WorkspaceSession *session, SettingsStore *store, QWidget *parent = nullptr);
  ~CompanyTab() override;

  Resource<CompanyProfile> &company() const { return *company_; }
  bool canEdit() const;
  bool isResearching() const;
  bool isStarting() const { return starting_; }
  bool isPolling() const { return poll_.isRunning(); }

  void load();
  void startResearch();
  // Fetches the profile quietly; a failure changes nothing.
  QCoro::Task<> refresh();
  void replace(const CompanyProfile &profile);

  // The research card's line for `profile`, and its badge's text and tone.
  static QString researchLine(const CompanyProfile &profile);
  static QString badgeText(const QString &status);

  VtoErrorState *errorState() const { return error_; }
  QWidget *placeholder() const { return placeholder_; }
  CompanyProfileCard *profileCard() const { return profileCard_; }
  QWidget *researchCard() const { return researchCard_; }
  VtoBadge *researchBadge() const { return badge_; }
  // None for readers.
  VtoButton *researchButton() const { return researchButton_; }
  TextBlock *researchText() const { return researchLine_; }
  TextBlock *researchErrorText() const { return researchError_; }
  CompanyFindings *findings() const { return findings_; }
  // None until the settings store holds the workspace record.
  OpportunityValueCard *valueCard() const { return valueCard_; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void setupCards();
  void setupResearchCard(QWidget *cards);
  void followPoll();
  void sync();

  QPointer<WorkspaceSession> session_;
  QPointer<SettingsStore> store_;
  Resource<CompanyProfile> *const company_;
  bool starting_ = false;
  bool onScreen_ = false;
  TaskHandle load_;
  TaskHandle poll_;
  VtoErrorState *error_ = nullptr;
  QWidget *placeholder_ = nullptr;
  QWidget *cards_ = nullptr;
  CompanyProfileCard *profileCard_ = nullptr;
  QWidget *researchCard_ = nullptr;
  VtoBadge *badge_ = nullptr;
  VtoButton *researchButton_ = nullptr;
  TextBlock *researchLine_ = nullptr;
  TextBlock *researchError_ = nullptr;
  CompanyFindings *findings_ = nullptr;
  OpportunityValueCard *valueCard_ = nullptr;
};

} // namespace vto
