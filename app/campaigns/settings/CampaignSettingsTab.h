#pragma once

#include "api/TaskHandle.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace vto {

class AppModel;
class CampaignSettingsEditor;
class CampaignStore;
class NumberField;
class ScheduleWindowCard;
class VtoBanner;
class VtoButton;
class VtoCard;
class VtoField;
class VtoTextField;
class VtoToggle;
struct Campaign;

namespace settingstab {
class InboxList;
class TagArea;
} // namespace settingstab

// The Settings tab of an open campaign: one scrolling column of cards over the editor's two
// copies (name and labels, sender inboxes and inbox tags, sending limits and stop rules, the
// unsubscribe header and copies, their save bar; then dates and sending windows with their
// own save) and the deletion. Members below member read it greyed and can still scroll, and
// have no Delete card. Each time it shows it loads the workspace's inboxes and tags.
class CampaignSettingsTab final : public QWidget {
  Q_OBJECT

public:
  CampaignSettingsTab(std::shared_ptr<CampaignStore> store, const Campaign &campaign,
                      AppModel *model, QWidget *parent = nullptr);
  ~CampaignSettingsTab() override;

  CampaignSettingsEditor *editor() const { return editor_.get(); }
  // The store's session is there and its role is at least member.
  bool canEdit() const;

  // Parts, for tests.
  QScrollArea *scrollArea() const { return scroll_; }
  QWidget *column() const { return column_; }
  VtoBanner *runningBanner() const { return running_; }
  VtoField *nameField() const { return name_; }
  VtoTextField *nameInput() const { return nameInput_; }
  settingstab::TagArea *tagArea() const { return tags_; }
  settingstab::TagArea *senderTagArea() const { return senderTags_; }
  settingstab::InboxList *inboxList() const { return inboxes_; }
  VtoField *capField() const { return cap_; }
  VtoField *gapField() const { return gap_; }
  NumberField *capInput() const { return capInput_; }
  NumberField *gapInput() const { return gapInput_; }
  NumberField *limitInput() const { return limitInput_; }
  NumberField *maxNewInput() const { return maxNewInput_; }
  VtoTextField *ccInput() const { return ccInput_; }
  VtoTextField *bccInput() const { return bccInput_; }
  VtoButton *discardButton() const { return discard_; }
  VtoButton *saveButton() const { return save_; }
  VtoField *startField() const { return start_; }
  VtoField *endField() const { return end_; }
  VtoTextField *startInput() const { return startInput_; }
  VtoTextField *endInput() const { return endInput_; }
  QList<ScheduleWindowCard *> windowCards() const { return windows_; }
  VtoButton *addWindowButton() const { return addWindow_; }
  VtoButton *discardScheduleButton() const { return discardSchedule_; }
  VtoButton *saveScheduleButton() const { return saveSchedule_; }
  VtoCard *deleteCard() const { return deleteCard_; }
  VtoButton *deleteButton() const { return delete_; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void setupFrame();
  QWidget *setupCampaignCard();
  QWidget *setupSendersCard();
  QWidget *setupSendingCard();
  QWidget *setupAdvancedCard();
  QWidget *setupSaveBar();
  QWidget *setupScheduleCard();
  QWidget *setupDeleteCard();
  void render();
  void renderInboxes();
  void renderTags();
  void renderWindows();
  // A form edit from a control.
  template <typename Edit> void edit(Edit change);

  std::shared_ptr<CampaignStore> store_;
  QPointer<AppModel> model_;
  std::shared_ptr<CampaignSettingsEditor> editor_;
  TaskHandle load_;

  QScrollArea *scroll_ = nullptr;
  QWidget *column_ = nullptr;
  QVBoxLayout *columnLayout_ = nullptr;
  VtoBanner *running_ = nullptr;
  VtoField *name_ = nullptr;
  VtoTextField *nameInput_ = nullptr;
  settingstab::TagArea *tags_ = nullptr;
  settingstab::InboxList *inboxes_ = nullptr;
  settingstab::TagArea *senderTags_ = nullptr;
  VtoField *cap_ = nullptr;
  VtoField *gap_ = nullptr;
  NumberField *capInput_ = nullptr;
  NumberField *gapInput_ = nullptr;
  NumberField *limitInput_ = nullptr;
  NumberField *maxNewInput_ = nullptr;
  QList<VtoToggle *> switches_;
  VtoToggle *unsubscribe_ = nullptr;
  VtoTextField *ccInput_ = nullptr;
  VtoTextField *bccInput_ = nullptr;
  VtoButton *discard_ = nullptr;
  VtoButton *save_ = nullptr;
  VtoField *start_ = nullptr;
  VtoField *end_ = nullptr;
  VtoTextField *startInput_ = nullptr;
  VtoTextField *endInput_ = nullptr;
  QVBoxLayout *windowsLayout_ = nullptr;
  QList<ScheduleWindowCard *> windows_;
  VtoButton *addWindow_ = nullptr;
  VtoButton *discardSchedule_ = nullptr;
  VtoButton *saveSchedule_ = nullptr;
  VtoCard *deleteCard_ = nullptr;
  VtoButton *delete_ = nullptr;
};

} // namespace vto
