#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace vto {

// The pages of the main window. The declared order is the page order: it sets
// the direction of a page change and the order of the Go menu.
enum class Page {
  dashboard,
  analytics,
  leads,
  rampup,
  deliverability,
  campaigns,
  inbox,
  accounts,
  inboxSetup,
  settings,
};

inline constexpr std::array allPages{
    Page::dashboard, Page::analytics, Page::leads,    Page::rampup,     Page::deliverability,
    Page::campaigns, Page::inbox,     Page::accounts, Page::inboxSetup, Page::settings,
};

QString rawValue(Page page);
// Exact, case-sensitive raw values only.
std::optional<Page> pageFromRawValue(const QString &raw);
QString title(Page page);
// The icon key in the icon set.
QString iconKey(Page page);
// The key that goes with Ctrl in the Go menu.
QString keyEquivalent(Page page);
// The workspace feature switch that can hide the page; none for the pages that
// are always on.
std::optional<QString> featureKey(Page page);
// Position in the page order.
int pageOrder(Page page);

// The tabs of the workspace settings, in menu order.
enum class SettingsTab {
  account,
  workspace,
  company,
  members,
  credits,
  clients,
  notifications,
  blocklist,
  tags,
  replyLabels,
  ai,
  integrations,
  mcp,
  features,
  migration,
};

inline constexpr std::array allSettingsTabs{
    SettingsTab::account,       SettingsTab::workspace, SettingsTab::company,
    SettingsTab::members,       SettingsTab::credits,   SettingsTab::clients,
    SettingsTab::notifications, SettingsTab::blocklist, SettingsTab::tags,
    SettingsTab::replyLabels,   SettingsTab::ai,        SettingsTab::integrations,
    SettingsTab::mcp,           SettingsTab::features,  SettingsTab::migration,
};

QString rawValue(SettingsTab tab);
std::optional<SettingsTab> settingsTabFromRawValue(const QString &raw);
QString title(SettingsTab tab);

struct SettingsGroup {
  QString title;
  QList<SettingsTab> tabs;
};

// The sections of the settings menu: "General", "Outreach", "Connections",
// "Advanced", each with its tabs in menu order.
const QList<SettingsGroup> &settingsGroups();

} // namespace vto
