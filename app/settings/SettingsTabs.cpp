/*
 * Maps settings tabs to small functions that build their views. One table answers both whether a
 * tab has a view and what that view is, so the two answers cannot disagree. A builder gets the
 * workspace session and the settings store and passes on only what its view takes, often with the
 * app model reached through the session. Giving another tab a view takes one more row and its
 * include.
 */
#include "settings/SettingsTabs.h"

#include "settings/account/AccountTab.h"
#include "settings/company/CompanyTab.h"
#include "settings/connections/AiTab.h"
#include "settings/connections/IntegrationsTab.h"
#include "settings/connections/McpTab.h"
#include "settings/credits/CreditsTab.h"
#include "settings/migration/MigrationTab.h"
#include "settings/outreach/BlocklistTab.h"
#include "settings/outreach/NotificationsTab.h"
#include "settings/outreach/ReplyLabelsTab.h"
#include "settings/outreach/TagsTab.h"
#include "settings/workspace/ClientsTab.h"
#include "settings/workspace/FeaturesTab.h"
#include "settings/workspace/MembersTab.h"
#include "settings/workspace/WorkspaceTab.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include <map>

namespace vto {

namespace {

// The table is a function-local static, filled on the first call and then shared until the program
// ends. The builders capture nothing, so the same rows serve any session and store. Keys have to
// be unique: std::map keeps just one of two rows with the same key and reports no error.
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

// No row hands its view a parent widget, so the caller has to take ownership of the result, and
// two calls for one tab give two separate widgets. The caller must also be ready for null.
QWidget *SettingsTabs::make(SettingsTab tab, WorkspaceSession &session, SettingsStore &store) {
  const auto &rows = settingsTabsTable();
  const auto row = rows.find(tab);
  return row != rows.end() ? row->second(session, store) : nullptr;
}

// Answers from the keys alone, so asking creates no widget.
bool SettingsTabs::has(SettingsTab tab) {
  return settingsTabsTable().contains(tab);
}

} // namespace vto
