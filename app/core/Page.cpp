/*
 * Holds the fixed facts about pages and settings tabs in two constant tables and answers lookups
 * on them. Going from an enum value to its facts indexes the table directly, while going from a
 * raw string scans the rows for an exact match. The settings menu's grouping is a separate list,
 * built once and shared by all callers.
 */
#include "core/Page.h"

namespace vto {

namespace {

struct PageInfo {
  Page page;
  const char *raw;
  const char *title;
  const char *icon;
  const char *key;
  const char *feature; // nullptr: always on
};

// Rows must stand in the order of the `Page` enum, because `info()` uses the enum value as the
// index. `Page::rampup` is 3 and so reads the fourth row; a row inserted out of place would give
// the pages after it the wrong title, icon, key and feature.
constexpr PageInfo pageTable[] = {
    {Page::dashboard, "dashboard", "Dashboard", "layout-dashboard", "1", nullptr},
    {Page::analytics, "analytics", "Analytics", "chart-column", "9", nullptr},
    {Page::leads, "leads", "Leads", "users", "2", "leads"},
    {Page::rampup, "rampup", "Rampup", "flame", "3", "warmup"},
    {Page::deliverability, "deliverability", "Deliverability", "heart-pulse", "4", "warmup"},
    {Page::campaigns, "campaigns", "Campaigns", "send", "5", "campaigns"},
    {Page::inbox, "inbox", "Inbox", "inbox", "6", "inbox"},
    {Page::accounts, "accounts", "Accounts", "mail", "7", "accounts"},
    {Page::inboxSetup, "inboxSetup", "Inbox Setup", "mail-plus", "8", "accounts"},
    {Page::settings, "settings", "Settings", "settings", ",", nullptr},
};

const PageInfo &info(Page page) {
  // No bounds check: a page added to the enum without a row here would read past the table.
  return pageTable[static_cast<int>(page)];
}

struct TabInfo {
  SettingsTab tab;
  const char *raw;
  const char *title;
};

// Same rule as the page table: row order follows the `SettingsTab` enum. Title and raw value may
// differ, as with "clients" and "Client invites".
constexpr TabInfo tabTable[] = {
    {SettingsTab::account, "account", "Account"},
    {SettingsTab::workspace, "workspace", "Workspace"},
    {SettingsTab::company, "company", "Company"},
    {SettingsTab::members, "members", "Members"},
    {SettingsTab::credits, "credits", "Credits"},
    {SettingsTab::clients, "clients", "Client invites"},
    {SettingsTab::notifications, "notifications", "Notifications"},
    {SettingsTab::blocklist, "blocklist", "Blocklist"},
    {SettingsTab::tags, "tags", "Tags"},
    {SettingsTab::replyLabels, "replyLabels", "Reply labels"},
    {SettingsTab::ai, "ai", "AI"},
    {SettingsTab::integrations, "integrations", "Integrations"},
    {SettingsTab::mcp, "mcp", "MCP"},
    {SettingsTab::features, "features", "Features"},
    {SettingsTab::migration, "migration", "Migration"},
};

const TabInfo &info(SettingsTab tab) {
  return tabTable[static_cast<int>(tab)];
}

// The row whose raw value is exactly `raw` (case-sensitive), or none.
template <typename Row, std::size_t N>
const Row *rowWithRawValue(const Row (&table)[N], const QString &raw) {
  for (const Row &row : table) {
    if (raw == QLatin1String(row.raw)) {
      return &row;
    }
  }
  // A null result means no match, which is also what an empty string gives; a found pointer stays
  // valid because the tables live as long as the program.
  return nullptr;
}

} // namespace

QString rawValue(Page page) {
  return QString::fromLatin1(info(page).raw);
}

std::optional<Page> pageFromRawValue(const QString &raw) {
  const PageInfo *row = rowWithRawValue(pageTable, raw);
  return row ? std::optional(row->page) : std::nullopt;
}

QString title(Page page) {
  return QString::fromLatin1(info(page).title);
}

QString iconKey(Page page) {
  return QString::fromLatin1(info(page).icon);
}

QString keyEquivalent(Page page) {
  return QString::fromLatin1(info(page).key);
}

// One switch can govern several pages: rampup and deliverability both answer "warmup", accounts
// and inboxSetup both "accounts".
std::optional<QString> featureKey(Page page) {
  const char *key = info(page).feature;
  if (key == nullptr) {
    return std::nullopt;
  }
  return QString::fromLatin1(key);
}

// The order comes from the enum, not from the shortcut digits: analytics has key "9" but position
// 1.
int pageOrder(Page page) {
  return static_cast<int>(page);
}

QString rawValue(SettingsTab tab) {
  return QString::fromLatin1(info(tab).raw);
}

std::optional<SettingsTab> settingsTabFromRawValue(const QString &raw) {
  const TabInfo *row = rowWithRawValue(tabTable, raw);
  return row ? std::optional(row->tab) : std::nullopt;
}

QString title(SettingsTab tab) {
  return QString::fromLatin1(info(tab).title);
}

const QList<SettingsGroup> &settingsGroups() {
  // Built on the first call and kept, so the returned reference stays valid. The tabs are listed
  // by hand: a tab new to the enum and table does not appear in the menu until it is added to a
  // group.
  static const QList<SettingsGroup> groups{
      {QStringLiteral("General"),
       {SettingsTab::account, SettingsTab::workspace, SettingsTab::company, SettingsTab::members,
        SettingsTab::credits, SettingsTab::clients, SettingsTab::notifications}},
      {QStringLiteral("Outreach"),
       {SettingsTab::blocklist, SettingsTab::tags, SettingsTab::replyLabels}},
      {QStringLiteral("Connections"),
       {SettingsTab::ai, SettingsTab::integrations, SettingsTab::mcp}},
      {QStringLiteral("Advanced"), {SettingsTab::features, SettingsTab::migration}},
  };
  return groups;
}

} // namespace vto
