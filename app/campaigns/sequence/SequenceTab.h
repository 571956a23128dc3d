#pragma once

#include "campaigns/sequence/SequenceSteps.h"

#include "api/TaskHandle.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QVariantAnimation;

namespace vto {

class AppModel;
class EmailEditor;
class CampaignStore;
class SequenceFlow;
class TextBlock;
class VtoBanner;
class VtoButton;
struct CampaignLead;
struct Stats4;

namespace sequencetab {
class SaveDot;
class ArrowKeys;
} // namespace sequencetab

// The Sequence tab of an open campaign: the save line, the flow of the e-mail steps from the
// start mark to the end mark, and the pane of the step shown. It adds steps at any edge (up to
// twenty), removes them with Undo and moves the selection with Up and Down. Every change it
// makes goes to the store's drafts and asks the store to save; the store outlives the tab, so
// a pending save and the toast's Undo go on after the user leaves.
class SequenceTab final : public QWidget {
  Q_OBJECT

public:
  SequenceTab(std::shared_ptr<CampaignStore> store, AppModel *model, QWidget *parent = nullptr);
  ~SequenceTab() override;

  // The index last picked; may point past the end after the drafts shrank.
  int selected() const { return selected_; }
  // The step shown: `selected` within the list; -1 without steps.
  int currentIndex() const;

  void insertStep(int at);
  void removeStep(int at);
  void pick(int index);
  // Ends text editing and presents the preview at the e-mail shown.
  void openPreview();
  // The Undo of a removal, on the store's drafts: refused while the store is read-only and
  // when the store has gone.
  static bool restoreStep(CampaignStore *store, const SequenceSteps::Removal &removal);

  // The figures of the loaded campaign's step with the draft's id.
  std::optional<Stats4> stepStats(const QUuid &key) const;

  // What the tab loaded for the preview and the step editor.
  const QList<CampaignLead> &leadOptions() const { return leadOptions_; }
  const QList<QString> &customVariables() const { return customVariables_; }

  // Parts, for tests.
  SequenceFlow *flow() const { return flow_; }
  QScrollArea *flowScroll() const { return scroll_; }
  QWidget *flowPanel() const { return flowPanel_; }
  QWidget *editorPane() const { return editorPane_; }
  // The editor of the step shown; none without steps.
  EmailEditor *editor() const;
  TextBlock *saveWord() const { return saveWord_; }
  VtoButton *tryAgainButton() const { return tryAgain_; }
  VtoBanner *failureBanner() const { return banner_; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  friend class sequencetab::ArrowKeys;

  void setupSaveRow();
  void setupColumns();
  void renderSaveState();
  void renderFlow();
  void renderEditor();
  // Moves the selection by the keyboard; false when the key passes on.
  bool moveSelection(int by);
  void setSelected(int selected);
  void scrollToCurrent();
  void loadLeadOptions();
  void loadCustomVariables();

  std::shared_ptr<CampaignStore> store_;
  QPointer<AppModel> model_;
  int selected_ = 0;
  QList<CampaignLead> leadOptions_;
  QList<QString> customVariables_;
  std::optional<QUuid> editorKey_;
  bool editorBuilt_ = false;
  TaskHandle leadsTask_;
  TaskHandle variablesTask_;
  sequencetab::ArrowKeys *keys_ = nullptr;

  sequencetab::SaveDot *saveDot_ = nullptr;
  TextBlock *saveWord_ = nullptr;
  VtoButton *tryAgain_ = nullptr;
  VtoBanner *banner_ = nullptr;
  QWidget *flowPanel_ = nullptr;
  QScrollArea *scroll_ = nullptr;
  SequenceFlow *flow_ = nullptr;
  QWidget *editorPane_ = nullptr;
  QPointer<EmailEditor> editor_;
  QVariantAnimation *scrollMotion_ = nullptr;
};

} // namespace vto
