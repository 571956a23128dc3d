/*
 * Keeps the window's navigation state and announces changes to it. Each action applies its field
 * changes through `assign()`, collects whether anything differed, and emits `changed()` at most
 * once after the last assignment, so listeners see the finished state. Page moves share
 * `moveTo()`, which also sets the direction and closes page details, while opening a detail goes
 * through `openDetail()`. The sidebar flag is the one value kept in the stored defaults.
 */
#include "core/Router.h"

#include "platform/StandardDefaults.h"

namespace vto {

Router::Router(QObject *parent) : QObject(parent) {
  collapsed_ = StandardDefaults::value(QLatin1String(railKey), false).toBool();
}

// Reports whether the field changed and emits nothing itself, which lets callers combine several
// assignments under one signal.
template <typename T> bool Router::assign(T &field, T value) {
  if (field == value) {
    return false;
  }
  field = std::move(value);
  return true;
}

#define VTO_ROUTER_SETTER(name, field, type)                                                       \
  void Router::name(type value) {                                                                  \
    if (assign(field, std::move(value))) {                                                         \
      emit changed();                                                                              \
    }                                                                                              \
  }

// These setters touch one field each: `setPage()` leaves the direction and the open details as
// they are, unlike `go()`.
VTO_ROUTER_SETTER(setPage, page_, Page)
VTO_ROUTER_SETTER(setDirection, direction_, int)
VTO_ROUTER_SETTER(setInboxThread, inboxThread_, std::optional<QString>)
VTO_ROUTER_SETTER(setCampaign, campaign_, std::optional<QString>)
VTO_ROUTER_SETTER(setLeadList, leadList_, std::optional<QString>)
VTO_ROUTER_SETTER(setRampupTemplate, rampupTemplate_, std::optional<QString>)
VTO_ROUTER_SETTER(setInboxSetupProject, inboxSetupProject_, std::optional<QString>)
VTO_ROUTER_SETTER(setSettingsTab, settingsTab_, SettingsTab)
VTO_ROUTER_SETTER(setOffFeature, offFeature_, std::optional<QString>)
VTO_ROUTER_SETTER(setMigrationPick, migrationPick_, std::optional<QStringList>)
VTO_ROUTER_SETTER(setPaletteOpen, paletteOpen_, bool)
VTO_ROUTER_SETTER(setCollapsed, collapsed_, bool)
VTO_ROUTER_SETTER(setGoPending, goPending_, bool)

#undef VTO_ROUTER_SETTER

bool Router::clearPageSelections() {
  // `|=` does not short-circuit, so every selection is cleared even after one has reported a
  // change. The inbox thread is not among them and survives a page move.
  bool any = assign(campaign_, std::optional<QString>());
  any |= assign(leadList_, std::optional<QString>());
  any |= assign(rampupTemplate_, std::optional<QString>());
  any |= assign(inboxSetupProject_, std::optional<QString>());
  return any;
}

bool Router::moveTo(Page target) {
  if (target == page_) {
    // Going to the page one is on returns it to its list.
    const bool detailOpen = campaign_ || leadList_ || rampupTemplate_ || inboxSetupProject_;
    // An open inbox thread does not count as a detail here, so going to the inbox from the inbox
    // leaves it open.
    if (!detailOpen) {
      return false;
    }
    bool any = assign(direction_, -1);
    any |= clearPageSelections();
    return any;
  }
  // The direction must be worked out before `page_` is overwritten, as it compares the old page
  // with the new. From dashboard (0) to inbox (6) it is 1; from inbox back to leads (2) it is -1.
  bool any = assign(direction_, pageOrder(target) < pageOrder(page_) ? -1 : 1);
  any |= assign(page_, target);
  any |= clearPageSelections();
  return any;
}

void Router::go(Page target) {
  if (moveTo(target)) {
    emit changed();
  }
}

void Router::openSettings(SettingsTab tab) {
  // The tab is set before the move and both share one signal, so no listener sees the settings
  // page with the previous tab.
  bool any = assign(settingsTab_, tab);
  any |= moveTo(Page::settings);
  if (any) {
    emit changed();
  }
}

void Router::toggleSidebar() {
  // Flipping always changes the value, so this stores and emits without a comparison.
  collapsed_ = !collapsed_;
  StandardDefaults::setValue(QLatin1String(railKey), collapsed_);
  emit changed();
}

// `selection` refers to one of the router's own fields, so assigning to it updates the state
// directly. Opening the detail already shown is silent.
void Router::openDetail(Page page, std::optional<QString> &selection, const QString &id) {
  bool any = assign(page_, page);
  any |= assign(selection, std::optional<QString>(id));
  if (any) {
    emit changed();
  }
}

void Router::openCampaign(const QString &id) {
  openDetail(Page::campaigns, campaign_, id);
}

void Router::closeCampaign() {
  setCampaign(std::nullopt);
}

void Router::openLeadList(const QString &id) {
  openDetail(Page::leads, leadList_, id);
}

void Router::closeLeadList() {
  setLeadList(std::nullopt);
}

void Router::openRampupTemplate(const QString &id) {
  openDetail(Page::rampup, rampupTemplate_, id);
}

void Router::closeRampupTemplate() {
  setRampupTemplate(std::nullopt);
}

void Router::openInboxSetupProject(const QString &id) {
  openDetail(Page::inboxSetup, inboxSetupProject_, id);
}

void Router::closeInboxSetupProject() {
  setInboxSetupProject(std::nullopt);
}

// Unlike a page move, this also closes the inbox thread.
void Router::clearDetails() {
  bool any = assign(inboxThread_, std::optional<QString>());
  any |= clearPageSelections();
  if (any) {
    emit changed();
  }
}

} // namespace vto
