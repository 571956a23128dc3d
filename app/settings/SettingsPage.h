#pragma once

#include "core/Page.h"

#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace vto {

class AppModel;
class SettingsMenu;
class SettingsStore;

// The workspace settings page: the grouped menu on the left and, on the right, the router's tab
// in a column of its own that scrolls. The page loads its store the first time it comes on
// screen in a workspace session, and again only when that first load was cut short; after that
// it only hosts the tabs. Each tab switch builds the tab's view afresh.
class SettingsPage final : public QWidget {
  Q_OBJECT

public:
  static constexpr int spacing = 24;
  static constexpr int contentWidth = 960;

  SettingsPage(SettingsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~SettingsPage() override;

  SettingsStore *store() const { return store_; }
  SettingsMenu *menu() const { return menu_; }
  QScrollArea *column() const { return scroll_; }
  // The shown tab and its view; no view for a tab without one or without the store's session.
  std::optional<SettingsTab> shownTab() const { return shown_; }
  QWidget *tabView() const { return view_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupMenu();
  void setupColumn();
  void showTab();
  void startLoad();

  QPointer<SettingsStore> store_;
  QPointer<AppModel> model_;
  SettingsMenu *menu_ = nullptr;
  QScrollArea *scroll_ = nullptr;
  QVBoxLayout *holder_ = nullptr;
  QPointer<QWidget> view_;
  std::optional<SettingsTab> shown_;
  TaskHandle load_;
};

} // namespace vto
