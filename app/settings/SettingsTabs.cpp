#include "settings/SettingsTabs.h"

#include "settings/AccountTab.h"
#include "settings/AiTab.h"
#include "settings/BlocklistTab.h"
#include "settings/ClientsTab.h"
#include "settings/CompanyTab.h"
#include "settings/CreditsTab.h"
#include "settings/FeaturesTab.h"
#include "settings/IntegrationsTab.h"
#include "settings/McpTab.h"
#include "settings/MembersTab.h"
#include "settings/MigrationTab.h"
#include "settings/NotificationsTab.h"
#include "settings/ReplyLabelsTab.h"
#include "settings/TagsTab.h"
#include "settings/WorkspaceTab.h"

#include "core/WorkspaceSession.h"

#include <map>

namespace vto {

namespace {

const std::map<SettingsTab, SettingsTabs::Builder> &settingsTabsTable() {
  static const std::map<SettingsTab, SettingsTabs::Builder> rows{
      {SettingsTab::workspace,
       [](WorkspaceSession &session, SettingsStore &store) -> QWidget * {
         return new WorkspaceTab(&store, session.app());
       }},
      {SettingsTab::account,
       [](WorkspaceSession &session, SettingsStore &) -> QWidget * {
         return new AccountTab(session.app());
       }},
      {SettingsTab::members,
       [](WorkspaceSession &session, SettingsStore &store) -> QWidget * {
         return new MembersTab(&store, session.app());
       }},
      {SettingsTab::notifications,
       [](WorkspaceSession &, SettingsStore &store) -> QWidget * {
         return new NotificationsTab(&store);
       }},
      {SettingsTab::company,
       [](WorkspaceSession &session, SettingsStore &store) -> QWidget * {
         return new CompanyTab(&session, &store);
       }},
      {SettingsTab::mcp,
       [](WorkspaceSession &session, SettingsStore &) -> QWidget * {
         return new McpTab(session.app(), McpTab::serverURL());
       }},
      {SettingsTab::replyLabels,
       [](WorkspaceSession &session, SettingsStore &store) -> QWidget * {
         return new ReplyLabelsTab(&session, &store, session.app());
       }},
      {SettingsTab::blocklist,
       [](WorkspaceSession &session, SettingsStore &store) -> QWidget * {
         return new BlocklistTab(&session, &store, session.app());
       }},
      {SettingsTab::integrations,
       [](WorkspaceSession &session, SettingsStore &) -> QWidget * {
         return new IntegrationsTab(&session, session.app());
       }},
      {SettingsTab::tags,
       [](WorkspaceSession &session, SettingsStore &store) -> QWidget * {
         return new TagsTab(&session, &store, session.app());
       }},
      {SettingsTab::features,
       [](WorkspaceSession &session, SettingsStore &store) -> QWidget * {
         return new FeaturesTab(&session, &store, session.app());
       }},
      {SettingsTab::ai, [](WorkspaceSession &, SettingsStore &) -> QWidget * { return new AiTab; }},
      {SettingsTab::clients,
       [](WorkspaceSession &session, SettingsStore &store) -> QWidget * {
         return new ClientsTab(&session, &store, session.app());
       }},
      {SettingsTab::migration,
       [](WorkspaceSession &session, SettingsStore &store) -> QWidget * {
         return new MigrationTab(&session, &store);
       }},
      {SettingsTab::credits,
       [](WorkspaceSession &session, SettingsStore &store) -> QWidget * {
         return new CreditsTab(&session, &store, session.app());
       }},
  };
  return rows;
}

} // namespace

QWidget *SettingsTabs::make(SettingsTab tab, WorkspaceSession &session, SettingsStore &store) {
  const auto &rows = settingsTabsTable();
  const auto row = rows.find(tab);
  return row != rows.end() ? row->second(session, store) : nullptr;
}

bool SettingsTabs::has(SettingsTab tab) {
  return settingsTabsTable().contains(tab);
}

} // namespace vto
