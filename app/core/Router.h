#pragma once

#include "core/Page.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace vto {

// The navigation state of the main window: the page shown, the detail open in
// a page, the settings tab, the command palette and the sidebar rail. It holds
// identifiers only, never server data. Every assignment of an equal value is
// silent; one action announces its changes once, through `changed()`.
class Router : public QObject {
  Q_OBJECT

public:
  // Reads the sidebar rail flag ("vto-sidebar-rail") once.
  explicit Router(QObject *parent = nullptr);

  Page page() const { return page_; }
  // +1 forward (a later page, or into a detail), -1 back.
  int direction() const { return direction_; }
  const std::optional<QString> &inboxThread() const { return inboxThread_; }
  const std::optional<QString> &campaign() const { return campaign_; }
  const std::optional<QString> &leadList() const { return leadList_; }
  const std::optional<QString> &rampupTemplate() const { return rampupTemplate_; }
  const std::optional<QString> &inboxSetupProject() const { return inboxSetupProject_; }
  SettingsTab settingsTab() const { return settingsTab_; }
  const std::optional<QString> &offFeature() const { return offFeature_; }
  const std::optional<QStringList> &migrationPick() const { return migrationPick_; }
  bool paletteOpen() const { return paletteOpen_; }
  bool collapsed() const { return collapsed_; }
  bool goPending() const { return goPending_; }

  void setPage(Page page);
  void setDirection(int direction);
  void setInboxThread(std::optional<QString> id);
  void setCampaign(std::optional<QString> id);
  void setLeadList(std::optional<QString> id);
  void setRampupTemplate(std::optional<QString> id);
  void setInboxSetupProject(std::optional<QString> id);
  void setSettingsTab(SettingsTab tab);
  void setOffFeature(std::optional<QString> key);
  void setMigrationPick(std::optional<QStringList> ids);
  void setPaletteOpen(bool open);
  // A plain assignment; only `toggleSidebar()` persists the flag.
  void setCollapsed(bool collapsed);
  void setGoPending(bool pending);

  // Goes to a page. Going to the page already shown closes its open detail.
  void go(Page target);
  void openSettings(SettingsTab tab);
  void toggleSidebar();

  void openCampaign(const QString &id);
  void closeCampaign();
  void openLeadList(const QString &id);
  void closeLeadList();
  void openRampupTemplate(const QString &id);
  void closeRampupTemplate();
  void openInboxSetupProject(const QString &id);
  void closeInboxSetupProject();

  // Closes the open thread and every page detail, keeping the page and the
  // settings tab (what a workspace switch needs).
  void clearDetails();

  static constexpr const char *railKey = "vto-sidebar-rail";

signals:
  void changed();

private:
  template <typename T> bool assign(T &field, T value);
  bool clearPageSelections();
  bool moveTo(Page target);
  // Shows `page` with `selection` set to `id`; leaves the other pages'
  // selections and the direction alone.
  void openDetail(Page page, std::optional<QString> &selection, const QString &id);

  Page page_ = Page::dashboard;
  int direction_ = 1;
  std::optional<QString> inboxThread_;
  std::optional<QString> campaign_;
  std::optional<QString> leadList_;
  std::optional<QString> rampupTemplate_;
  std::optional<QString> inboxSetupProject_;
  SettingsTab settingsTab_ = SettingsTab::account;
  std::optional<QString> offFeature_;
  std::optional<QStringList> migrationPick_;
  bool paletteOpen_ = false;
  bool collapsed_ = false;
  bool goPending_ = false;
};

} // namespace vto
