#pragma once

#include "api/TaskHandle.h"
#include "models/agent/SetterSettings.h"
#include "models/agent/SetterTraining.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QStackedLayout;
class QVBoxLayout;

namespace vto {

class AgentCampaignsCard;
class AgentIdentityRow;
class AgentLearned;
class AgentModeSwitch;
class AgentReadinessTicks;
class AgentSettingsStore;
class AppModel;
class TextBlock;
class VtoBanner;
class VtoButton;
class VtoField;
class VtoSegmented;
class VtoTextArea;
class VtoErrorState;

// The agent's settings page, the inbox's third section: a placeholder while the first load
// runs, an error with Retry when no record came, else a warning while the workspace has no AI
// key, the tabs General, Knowledge base, Instructions and Learned, and, for members on every
// tab but Learned, the bar that saves or discards the form's edits of all tabs together. Its
// first appearance loads the store once per store; the tab belongs to the inbox page.
class AgentSettingsView final : public QWidget {
  Q_OBJECT

public:
  enum class Tab { general, knowledge, instructions, learned };

  // What the mode switch is handed: the loaded record's mode and the role gates.
  struct ModeState {
    bool autoSendEnabled = false;
    bool locked = true;
    bool autoLocked = true;
  };

  AgentSettingsView(AgentSettingsStore *store, AppModel *model, Tab tab,
                    std::function<void()> reviewDrafts, std::function<void()> openHistory,
                    QWidget *parent = nullptr);
  ~AgentSettingsView() override;

  // How close the agent is to the user's standard, in plain integers.
  static QString progressText(const SetterTraining &training);
  // When and by whom the mode was last switched, and how far the training was then.
  static QString switchText(const SetterTraining::Flip &flip, qint64 window);
  static QString bannerText();
  // The title of the question before Auto mode: a warning while the training is short of the
  // window or the target, else the plain question.
  static QString autoQuestionTitle(const SetterTraining *training);
  static QString autoQuestionBody();
  // The knowledge field's note for a text.
  static QString knowledgeNote(const QString &text);

  Tab tab() const { return tab_; }
  // From the inbox page; says nothing back.
  void setTab(Tab tab);

  // "error", "loading" or "page".
  QString pageState() const;
  // The first load this page started is still running (every record not yet answered).
  bool firstLoadRunning() const { return firstLoading_; }
  // No session, or a role below member: the fields are read-only.
  bool locked() const;
  ModeState modeState() const;

  VtoErrorState *errorState() const { return error_; }
  VtoBanner *keyBanner() const { return banner_; }
  VtoSegmented *tabBar() const { return tabs_; }
  QWidget *tabContent(Tab tab) const;
  QWidget *modeCard() const { return modeCard_; }
  // The mode card's top row, where the mode switch stands.
  QHBoxLayout *modeRow() const { return modeRow_; }
  AgentModeSwitch *modeSwitch() const { return modeSwitch_; }
  QWidget *readiness() const { return readiness_; }
  AgentReadinessTicks *readinessTicks() const { return ticks_; }
  AgentIdentityRow *identityRow() const { return identityRow_; }
  AgentCampaignsCard *campaignsCard() const { return campaignsCard_; }
  TextBlock *progressLine() const { return progress_; }
  TextBlock *switchLine() const { return switchLine_; }
  VtoButton *reviewButton() const { return review_; }
  VtoField *knowledgeField() const { return knowledgeField_; }
  VtoTextArea *knowledgeArea() const { return knowledge_; }
  VtoTextArea *instructionsArea() const { return instructions_; }
  VtoTextArea *trainingArea() const { return training_; }
  QWidget *saveBar() const { return saveBar_; }
  VtoButton *saveButton() const { return save_; }
  VtoButton *discardButton() const { return discard_; }
  AgentLearned *learned() const { return learned_; }

  // The save bar's actions.
  void save();
  void discard();
  // The mode switch's presses: Draft at once; Auto after the question. Both run as the store's
  // work, so they end even when the page goes.
  void switchToDraft();
  void switchToAuto();

signals:
  void tabChanged(Tab tab);

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void setupStates();
  QWidget *setupPage();
  QWidget *setupGeneral();
  QWidget *setupKnowledge();
  QWidget *setupInstructions();
  void setupSaveBar(QVBoxLayout *column);
  void showContent(Tab tab);
  void connectStore();
  void refresh();
  void refreshForm();
  void endFirstLoad();
  // Writes one text field of the form; nothing without a form.
  void writeForm(QString SetterSettings::*field, const QString &text);

  QPointer<AgentSettingsStore> store_;
  QPointer<AppModel> model_;
  Tab tab_;
  std::function<void()> reviewDrafts_;
  std::function<void()> openHistory_;
  TaskHandle firstLoad_;
  TaskHandle saving_;
  bool firstLoading_ = false;

  QStackedLayout *states_ = nullptr;
  VtoErrorState *error_ = nullptr;
  QWidget *skeleton_ = nullptr;
  QWidget *page_ = nullptr;
  VtoBanner *banner_ = nullptr;
  VtoSegmented *tabs_ = nullptr;
  // The four tabs' pages, only the chosen one shown: a stacked layout would be as tall as the
  // longest page and leave the save bar far below a short one.
  QVBoxLayout *content_ = nullptr;
  QWidget *modeCard_ = nullptr;
  QHBoxLayout *modeRow_ = nullptr;
  AgentModeSwitch *modeSwitch_ = nullptr;
  QWidget *readiness_ = nullptr;
  AgentReadinessTicks *ticks_ = nullptr;
  AgentIdentityRow *identityRow_ = nullptr;
  AgentCampaignsCard *campaignsCard_ = nullptr;
  TextBlock *progress_ = nullptr;
  TextBlock *switchLine_ = nullptr;
  VtoButton *review_ = nullptr;
  VtoField *knowledgeField_ = nullptr;
  VtoTextArea *knowledge_ = nullptr;
  VtoTextArea *instructions_ = nullptr;
  VtoTextArea *training_ = nullptr;
  QWidget *saveBar_ = nullptr;
  VtoButton *save_ = nullptr;
  VtoButton *discard_ = nullptr;
  AgentLearned *learned_ = nullptr;
};

} // namespace vto
