/*
 * Times what opening the select of the list picker and of the campaign picker costs. Each
 * benchmark fills the store of a member session, builds its picker over it and hands a function
 * that yields the menu items to one shared loop. That loop fetches the items, builds a menu panel
 * over them and draws it into an image, so all three are part of the measured time.
 */
#include "BenchSession.h"

#include "leads/LeadsStore.h"
#include "leads/pickers/CampaignPicker.h"
#include "leads/pickers/ListPicker.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/APIClient.h"
#include "api/APIEnvironment.h"
#include "api/Clock.h"
#include "design/controls/VtoSelect.h"
#include "overlays/menus/MenuPanel.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

// The region number repeats after 97 lists, but the batch number is the index itself, so no two
// names are the same.
LeadListPage leadPickersBenchLists(int count) {
  LeadListPage page;
  page.items.reserve(count);
  for (int i = 0; i < count; ++i) {
    LeadList list;
    list.id = QStringLiteral("list_%1").arg(i);
    list.name = QStringLiteral("Owners in region %1 \u2013 batch %2").arg(i % 97).arg(i);
    list.leadCount = (qint64(i) * 7919) % 250'000;
    page.items.append(list);
  }
  return page;
}

CampaignList leadPickersBenchCampaigns(int count) {
  // Indexed with i % 5 below, so the divisor must follow the length of this array. Of 2 000
  // campaigns, each status gets 400.
  static const CampaignStatus statuses[] = {CampaignStatus::draft, CampaignStatus::running,
                                            CampaignStatus::paused, CampaignStatus::completed,
                                            CampaignStatus::archived};
  CampaignList list;
  list.items.reserve(count);
  for (int i = 0; i < count; ++i) {
    CampaignSummary campaign;
    campaign.id = QStringLiteral("cmp_%1").arg(i);
    campaign.name = QStringLiteral("Spring outreach %1 \u2013 agencies").arg(i);
    campaign.status = statuses[i % 5];
    campaign.createdAt = QStringLiteral("2026-03-02T09:00:00Z");
    list.items.append(campaign);
  }
  return list;
}

// Opening a picker's select: its items, the menu panel built over them at the window's
// default height, laid out and drawn once.
void leadPickersBenchOpen(benchmark::State &state, const std::function<QList<VtoMenuItem>()> &items,
                          double minWidth) {
  // One overlay host serves all the opens, and its window size is set before the first panel is
  // built over it.
  Overlays overlays;
  overlays.setWindowSize(QSizeF(1320, 860));
  qsizetype entries = 0;
  for (auto _ : state) {
    Overlays::Menu menu;
    menu.id = QUuid::createUuid();
    // Called anew on each pass, so the cost of building the items counts as part of the open.
    menu.items = items();
    menu.minWidth = minWidth;
    entries = menu.items.size();
    MenuPanel panel(
        menu, [] {}, &overlays);
    // The panel is never shown: it takes the size it asks for and is rendered straight into an
    // image of that size, which needs no window on screen.
    panel.resize(panel.sizeHint());
    QImage frame(panel.size(), QImage::Format_ARGB32_Premultiplied);
    panel.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["entries"] = double(entries);
}

// 10 000 live lists behind the list picker's select.
void BM_ListPickerMenuOpens(benchmark::State &state) {
  // Declared before the picker and so destroyed after it, which keeps the session alive for as
  // long as the picker is in use.
  auto session = bench::memberSession();
  LeadsStore *store = LeadsStore::of(*session);
  store->lists().set(leadPickersBenchLists(10'000));
  ListPicker picker(store, LeadTarget::ids({QStringLiteral("lead_1")}), nullptr);
  // Sized before the select's width is read, as that width is passed on as the menu's minimum.
  picker.resize(372, 400);
  leadPickersBenchOpen(
      state, [&picker] { return picker.listItems(); }, picker.listSelect()->width());
}
BENCHMARK(BM_ListPickerMenuOpens)->Unit(benchmark::kMillisecond);

// 2 000 campaigns (a fifth archived, so left out) behind the campaign picker's select.
void BM_CampaignPickerMenuOpens(benchmark::State &state) {
  auto session = bench::memberSession();
  LeadsStore *store = LeadsStore::of(*session);
  store->campaignList().set(leadPickersBenchCampaigns(2'000));
  CampaignPicker picker(store, LeadTarget::ids({QStringLiteral("lead_1")}), nullptr);
  picker.resize(372, 300);
  VtoSelect *select = picker.campaignSelect();
  if (select == nullptr) {
    state.SkipWithError("the picker offers no campaigns");
    return;
  }
  // The items are built again as a pick would, then read as the select's press does.
  leadPickersBenchOpen(
      state,
      [&picker, select] {
        // Index 1 has the running status, so the choice is not one of the archived campaigns that
        // are left out.
        picker.setChoice(QStringLiteral("cmp_1"));
        return select->items().value<QList<VtoMenuItem>>();
      },
      select->width());
}
BENCHMARK(BM_CampaignPickerMenuOpens)->Unit(benchmark::kMillisecond);

} // namespace
