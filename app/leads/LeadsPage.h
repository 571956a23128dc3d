#pragma once

#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class LeadsStore;
class StepSwap;
class TextBlock;
class VtoButton;
class VtoIconButton;
class VtoSegmented;

// The leads page: a header with the title, the tab's hint, the Search and Lists switch and the
// tab's actions for members, over the tab's body (the search or the lead lists). The tab lives
// in the store, so it survives leaving the page. Showing the page starts the store's first
// load, once per store.
class LeadsPage final : public QWidget {
  Q_OBJECT

public:
  static constexpr int tabSwitchWidth = 190;

  LeadsPage(LeadsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~LeadsPage() override;

  LeadsStore *store() const { return store_; }
  // The signed-in user may change leads and lists in the current workspace.
  bool canEdit() const;

  // The hint of the tab shown.
  QString tabHint() const;
  VtoSegmented *tabSwitch() const { return tabs_; }
  // "Save as list" / "Save N as list"; shown on Search for members.
  VtoButton *saveButton() const { return save_; }
  VtoButton *newListButton() const { return newList_; }
  VtoIconButton *importHistoryButton() const { return importHistory_; }
  VtoButton *importButton() const { return import_; }
  // The tab body on show.
  QWidget *body() const;

  // "Save as list": every match when nothing is ticked, else the selection.
  void saveAsList();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader();
  void setupBody();
  void renderHeader();
  void renderSave();
  void renderBody();

  QPointer<LeadsStore> store_;
  QPointer<AppModel> model_;
  TaskHandle load_;
  QWidget *info_ = nullptr;
  VtoSegmented *tabs_ = nullptr;
  VtoButton *save_ = nullptr;
  VtoButton *newList_ = nullptr;
  VtoIconButton *importHistory_ = nullptr;
  VtoButton *import_ = nullptr;
  StepSwap *swap_ = nullptr;
};

} // namespace vto
