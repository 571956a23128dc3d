/*
 * Builds the palette's command list and keeps the record of recent picks. paletteItems wraps the
 * model in a QPointer and hands it to five append functions, whose call order is the order of the
 * sections. Labels, hints and the choice of entries are settled while building, whereas the
 * actions read the model again when they run. Recent picks are stored as ids alone, so the id, not
 * the label, ties a pick to a command in a later list.
 */
#include "shell/palette/PaletteItems.h"

#include "campaigns/list/NewCampaignModal.h"
#include "core/AppModel.h"
#include "core/Appearance.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "inbox/InboxPageStores.h"
#include "inbox/InboxStore.h"
#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/NewProjectModal.h"
#include "insights/AnalyticsStore.h"
#include "leads/LeadsStore.h"
#include "leads/import/CsvImportModal.h"
#include "leads/lists/NewListModal.h"
#include "rampup/RampupStore.h"
#include "rampup/templates/NewTemplateModal.h"
#include "settings/SettingsStore.h"
#include "settings/workspace/InviteModal.h"
#include "shell/ShellKeys.h"

#include "design/foundation/Icons.h"
#include "platform/StandardDefaults.h"

#include <QPointer>
#include <QSet>

#include <array>

namespace vto {

namespace paletteitems {

// The keyword list only refers to an array that lives with the table, so a copied row shares those
// words and does not own them.
struct PageWords {
  Page page;
  QLatin1StringView icon;
  std::initializer_list<const char *> keywords;
};

// Built on the first call and then handed out by reference. The row order is the order of the
// Pages section. Each page here also has a letter in ShellKeys; a new row without one would show
// "G" followed by an empty key.
const std::array<PageWords, 10> &pageWords() {
  static const std::array<PageWords, 10> table{{
      {Page::dashboard, Icons::dashboard, {"home", "overview", "stats"}},
      {Page::analytics,
       Icons::chart,
       {"stats", "reports", "numbers", "per campaign", "per account", "export"}},
      {Page::leads,
       Icons::leads,
       {"database", "contacts", "prospects", "lists", "people", "search"}},
      {Page::rampup,
       Icons::rampup,
       {"warmup", "warm-up", "roadmap", "templates", "ramp", "schedule"}},
      {Page::deliverability,
       Icons::deliverability,
       {"health", "placement", "spam", "scan", "inbox rate", "monitor"}},
      {Page::campaigns, Icons::campaigns, {"sequences", "outreach", "emails"}},
      {Page::inbox, Icons::inbox, {"unified inbox", "replies", "messages", "conversations"}},
      {Page::accounts, Icons::accounts, {"mailboxes", "email accounts", "senders", "inboxes"}},
      {Page::inboxSetup,
       Icons::inboxSetup,
       {"google workspace", "domains", "projects", "setup", "admin", "create inboxes"}},
      {Page::settings,
       Icons::settings,
       {"workspace", "members", "team", "invite", "preferences", "account"}},
  }};
  return table;
}

QStringList words(std::initializer_list<const char *> list) {
  QStringList out;
  out.reserve(qsizetype(list.size()));
  for (const char *word : list) {
    out << QString::fromUtf8(word);
  }
  return out;
}

// Fills what the fixed commands share and leaves hint and shortcut at their defaults; a caller
// that needs a shortcut sets it on the result, as "act:refresh" does. The id is read as Latin-1
// and the label as UTF-8, so ids should stay plain ASCII.
CommandItem command(const char *id, const char *label, const QString &group, QLatin1StringView icon,
                    std::initializer_list<const char *> keywords, std::function<void()> action) {
  CommandItem item;
  item.id = QString::fromLatin1(id);
  item.label = QString::fromUtf8(label);
  item.group = group;
  item.icon = QString(icon);
  item.keywords = words(keywords);
  item.action = std::move(action);
  return item;
}

// Uses the model without testing it, as the other append functions do, because paletteItems has
// already turned a null one away. Only the actions, which run later, test it again.
void appendPages(QList<CommandItem> &items, const QPointer<AppModel> &model) {
  const QString group = QStringLiteral("Pages");
  const auto &session = model->session();
  for (const PageWords &entry : pageWords()) {
    // The list depends on the session's features here, which is why PaletteHost refreshes an open
    // palette on featuresOffChanged.
    if (session && !session->isPageOn(entry.page)) {
      continue;
    }
    CommandItem item;
    item.id = QStringLiteral("page:") + rawValue(entry.page);
    item.label = title(entry.page);
    item.group = group;
    item.icon = QString(entry.icon);
    item.keywords = words(entry.keywords);
    // Taken from the table that handles the keys, so the shown shortcut cannot drift from the
    // working one. The letters are lower case there: Page::inboxSetup has 's' and shows as "G",
    // "S".
    item.shortcut = QStringList{QStringLiteral("G"), ShellKeys::letter(entry.page).toUpper()};
    item.action = [model, page = entry.page] {
      if (model) {
        model->router()->go(page);
      }
    };
    items << item;
  }
}

// Goes to a page, where the user starts what the command names.
std::function<void()> goTo(const QPointer<AppModel> &model, Page page) {
  return [model, page] {
    if (model) {
      model->router()->go(page);
    }
  };
}

void appendActions(QList<CommandItem> &items, const QPointer<AppModel> &model) {
  const QString group = QStringLiteral("Actions");
  // The check runs as the inbox store's own work; the page stays where it is.
  items << command("act:check-mail", "Check mail now", group, Icons::refresh,
                   {"poll", "sync", "fetch", "replies"}, [model] {
                     if (!model || !model->session()) {
                       return;
                     }
                     if (InboxPageStores *page = InboxPageStores::of(*model->session())) {
                       InboxStore *inbox = page->inbox();
                       // The token that run hands in is passed on, so a cancel can reach the
                       // mailbox check.
                       inbox->run([inbox](CancelToken cancel) {
                         return inbox->checkAllMailboxes(std::move(cancel));
                       });
                     }
                   });
  items << command("act:new-campaign", "New campaign", group, Icons::plus,
                   {"create", "campaign", "sequence"}, [model] {
                     if (model) {
                       openNewCampaignModal(model);
                     }
                   });
  // On the Leads page's Lists tab, where the new list will show.
  items << command("act:new-list", "New lead list", group, Icons::listPlus,
                   {"create", "list", "leads"}, [model] {
                     if (!model) {
                       return;
                     }
                     model->router()->go(Page::leads);
                     if (model->session()) {
                       // Only the tab switch needs the session and its store. Without them the
                       // page change and the modal still go ahead. The tab is set only when it
                       // differs from the one shown.
                       if (LeadsStore *store = LeadsStore::of(*model->session());
                           store != nullptr && store->tab() != LeadsStore::Tab::lists) {
                         store->setTab(LeadsStore::Tab::lists);
                       }
                     }
                     presentNewListModal(model);
                   });
  items << command("act:new-template", "New roadmap template", group, Icons::rampup,
                   {"create", "template", "roadmap", "rampup", "warmup"}, [model] {
                     if (!model) {
                       return;
                     }
                     model->router()->go(Page::rampup);
                     const auto session = model->session();
                     // Without a session the modal is still asked for, with a null store in place
                     // of the session's own.
                     NewTemplateModal::present(session ? RampupStore::of(*session) : nullptr,
                                               model);
                   });
  items << command("act:new-setup-project", "New inbox-setup project", group, Icons::inboxSetup,
                   {"create", "project", "google workspace", "domains", "setup"}, [model] {
                     if (!model) {
                       return;
                     }
                     model->router()->go(Page::inboxSetup);
                     const auto session = model->session();
                     openNewProjectModal(session ? InboxSetupStore::of(*session) : nullptr, model);
                   });
  items << command("act:import-leads", "Import leads from a CSV", group, Icons::upload,
                   {"csv", "upload", "import", "leads"}, [model] {
                     if (!model) {
                       return;
                     }
                     model->router()->go(Page::leads);
                     // Unlike the template and project commands, this one stops at the page change
                     // when there is no session, because the store is looked up from the session
                     // without a null fallback.
                     if (const auto &session = model->session()) {
                       CsvImportModal::open(LeadsStore::of(*session), model);
                     }
                   });
  // Kept in a variable first, since command() takes no shortcut. The page to refresh is the one
  // current when the action runs, not when the list was built.
  CommandItem refresh =
      command("act:refresh", "Refresh this page", group, Icons::refresh, {}, [model] {
        if (model && model->session()) {
          model->session()->refreshCurrentPage();
        }
      });
  refresh.shortcut = QStringList{QStringLiteral("Ctrl"), QStringLiteral("R")};
  items << refresh;
  items << command("act:invite", "Invite a teammate", group, Icons::user,
                   {"member", "team", "invite", "add user"}, [model] {
                     if (model) {
                       // The router takes the tab along with the page, so choosing the members tab
                       // needs no store, unlike the Lists tab of "act:new-list". Only the modal
                       // depends on a session.
                       model->router()->openSettings(SettingsTab::members);
                       if (const auto session = model->session()) {
                         InviteModal::present(SettingsStore::of(*session), model);
                       }
                     }
                   });
  items << command("act:export-analytics", "Export analytics as CSV", group, Icons::download,
                   {"csv", "export", "stats", "report"}, [model] {
                     if (!model) {
                       return;
                     }
                     model->router()->go(Page::analytics);
                     if (model->session()) {
                       // The export belongs to the session's analytics store; without a session or
                       // store the command ends with the Analytics page open.
                       if (AnalyticsStore *store = AnalyticsStore::of(*model->session())) {
                         store->startExport(model);
                       }
                     }
                   });
}

void appendWorkspaces(QList<CommandItem> &items, const QPointer<AppModel> &model) {
  // Without stored data there are no workspaces to list, and the section is left out.
  if (!model->stored()) {
    return;
  }
  // Empty when no workspace is current. An empty optional equals no slug, so every entry then
  // shows its role. With "north" current, the entry whose slug is "north" shows "Current" and one
  // with another slug shows its role's title.
  const std::optional<QString> current =
      model->current() ? std::optional<QString>(model->current()->slug) : std::nullopt;
  for (const WorkspaceSummary &workspace : model->stored()->workspaces) {
    CommandItem item;
    // Made from the slug, so two workspaces with the same name keep separate ids as long as their
    // slugs differ. The slug is a keyword as well, beside the name in the label.
    item.id = QStringLiteral("ws:") + workspace.slug;
    // The service's name, shown as plain text.
    item.label = workspace.name;
    item.group = QStringLiteral("Workspaces");
    item.icon = QString(Icons::building);
    item.keywords =
        QStringList{workspace.slug, QStringLiteral("workspace"), QStringLiteral("switch")};
    item.hint = current == workspace.slug ? QStringLiteral("Current") : workspace.role.title();
    // The whole summary is copied into the action, because the loop's reference points into the
    // model's stored list, which may have changed by the time the action runs.
    item.action = [model, workspace] {
      if (model) {
        model->switchWorkspace(workspace);
      }
    };
    items << item;
  }
}

void appendThemes(QList<CommandItem> &items, const QPointer<AppModel> &model) {
  for (Appearance::Theme theme : Appearance::allThemes) {
    // One raw value serves as the end of the id, the start of the label and a keyword, so changing
    // it also changes the id under which a pick was remembered.
    const QString raw = Appearance::rawValue(theme);
    CommandItem item;
    item.id = QStringLiteral("theme:") + raw;
    // Raises the first letter only: a raw value of "dark" gives "Dark appearance".
    item.label = raw.left(1).toUpper() + raw.mid(1) + QStringLiteral(" appearance");
    item.group = QStringLiteral("Appearance");
    // A theme that is neither light nor dark falls through to the monitor icon.
    item.icon = QString(theme == Appearance::Theme::light  ? Icons::sun
                        : theme == Appearance::Theme::dark ? Icons::moon
                                                           : Icons::monitor);
    item.keywords = QStringList{QStringLiteral("theme"), QStringLiteral("mode"),
                                QStringLiteral("appearance"), raw};
    item.action = [model, theme] {
      if (model) {
        model->appearance()->setTheme(theme, Appearance::change);
      }
    };
    items << item;
  }
}

void appendGeneral(QList<CommandItem> &items, const QPointer<AppModel> &model) {
  const QString group = QStringLiteral("General");
  // Read once per build, so label and icon describe the sidebar at that moment. PaletteHost builds
  // the list again on each router change while the palette is open. The action toggles and does
  // not rely on this value.
  const bool collapsed = model->router()->collapsed();
  CommandItem collapse;
  // The same id in both states, so a remembered pick still matches after the label has switched
  // between "Expand" and "Collapse".
  collapse.id = QStringLiteral("gen:collapse");
  collapse.label =
      collapsed ? QStringLiteral("Expand sidebar") : QStringLiteral("Collapse sidebar");
  collapse.group = group;
  collapse.icon = QString(collapsed ? Icons::panelOpen : Icons::panelClose);
  // The same key that ShellKeys handles; the text here is only for display and has to be changed
  // together with it.
  collapse.shortcut = QStringList{QStringLiteral("[")};
  collapse.action = [model] {
    if (model) {
      model->router()->toggleSidebar();
    }
  };
  items << collapse;
  items << command("gen:signout", "Sign out", group, Icons::logOut, {"log out", "disconnect"},
                   [model] {
                     if (model) {
                       model->signOut();
                     }
                   });
}

} // namespace paletteitems

QList<CommandItem> paletteItems(AppModel *model) {
  QList<CommandItem> items;
  // A null model gives an empty list, so PaletteHost::refresh can pass its weak pointer without a
  // test.
  if (model == nullptr) {
    return items;
  }
  // Each action keeps a copy of this pointer, which Qt sets to null when the model is destroyed.
  const QPointer<AppModel> weak(model);
  paletteitems::appendPages(items, weak);
  paletteitems::appendActions(items, weak);
  paletteitems::appendWorkspaces(items, weak);
  paletteitems::appendThemes(items, weak);
  paletteitems::appendGeneral(items, weak);
  return items;
}

// Works in two passes: the first accepts or rejects the stored value as a whole, the second drops
// repeats and cuts to the limit.
QStringList recentPicks(const QVariant &stored) {
  // The settings file gives a list back as a string list or as a list of values (see
  // rememberPick); anything else is no list of ids.
  QStringList ids;
  // The exact type is tested because QVariant would otherwise convert a lone string into a
  // one-entry list.
  if (stored.typeId() == QMetaType::QStringList) {
    ids = stored.toStringList();
  } else if (stored.typeId() == QMetaType::QVariantList) {
    for (const QVariant &entry : stored.toList()) {
      if (entry.typeId() != QMetaType::QString) {
        // One entry of another type rejects the whole list, including the texts already collected.
        return {};
      }
      ids << entry.toString();
    }
  } else {
    return {};
  }
  QStringList picks;
  QSet<QString> seen;
  for (const QString &id : ids) {
    // The limit counts kept ids, not stored ones: ten stored entries with two repeats still give
    // eight picks. The first occurrence wins, which is the most recent one.
    if (picks.size() == paletteRecentLimit) {
      break;
    }
    if (!seen.contains(id)) {
      seen.insert(id);
      picks << id;
    }
  }
  return picks;
}

// Reads the user default on each call and keeps no copy, so it sees what rememberPick has just
// written.
QStringList recentPicks() {
  return recentPicks(StandardDefaults::value(QLatin1String(paletteRecentKey)));
}

// Starts from the checked list, so a stored value of the wrong kind counts as empty and is
// replaced by a list holding just this id.
void rememberPick(const QString &id) {
  QStringList picks = recentPicks();
  // Removal comes before the insertion, since removeAll afterwards would take the new entry out
  // too. With b, a, c stored, picking a gives a, b, c.
  picks.removeAll(id);
  picks.prepend(id);
  // With eight picks stored, a new id makes nine and the oldest is dropped; picking one of the
  // eight again drops nothing.
  while (picks.size() > paletteRecentLimit) {
    picks.removeLast();
  }
  // Stored as a list of values: the settings file writes a one-entry string list as plain
  // text, which would read back as no list at all.
  QVariantList stored;
  for (const QString &pick : picks) {
    stored << pick;
  }
  StandardDefaults::setValue(QLatin1String(paletteRecentKey), stored);
}

} // namespace vto
