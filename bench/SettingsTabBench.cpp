/*
 * Times two large lists of the campaign settings: a tag area redrawn after a toggle, and an inbox
 * list built from nothing or updated after a tick. The inbox benchmarks share the same generated
 * campaign and mailboxes. A tick goes to the editor first, and the list then takes its state from
 * there. Layouts are activated by hand, as no event loop runs here to do it.
 */
#include "campaigns/CampaignStore.h"
#include "campaigns/settings/CampaignSettingsEditor.h"
#include "campaigns/settings/InboxList.h"
#include "campaigns/settings/InboxRows.h"
#include "campaigns/settings/TagArea.h"
#include "campaigns/settings/TagChip.h"

#include "models/campaigns/Campaign.h"
#include "models/mailboxes/Mailbox.h"

#include <QImage>
#include <QLayout>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

constexpr int chipCount = 500;
constexpr int inboxCount = 2000;
constexpr int areaWidth = 912;

Campaign benchCampaign() {
  Campaign c;
  c.id = QStringLiteral("c1");
  c.name = QStringLiteral("Spring outreach");
  c.version = 1;
  return c;
}

QList<Mailbox> benchInboxes() {
  QList<Mailbox> list;
  list.reserve(inboxCount);
  for (int i = 0; i < inboxCount; ++i) {
    Mailbox m;
    m.id = QStringLiteral("m%1").arg(i);
    m.address = QStringLiteral("sender%1@northwind.example").arg(i);
    m.displayName = QStringLiteral("Sender %1").arg(i);
    // Paused and tagged rows follow separate cycles, so they mix: inbox 7 is paused, 3 is tagged
    // and 21 is both.
    m.status = i % 7 == 0 ? MailboxStatus::paused : MailboxStatus::active;
    m.dailyCap = 40;
    if (i % 3 == 0) {
      m.tags = QList<QString>{QStringLiteral("warm")};
    }
    list.append(m);
  }
  return list;
}

// Lays the widget out at its width and paints it into an image, as a frame on screen would.
void frame(QWidget *widget, QImage &image) {
  // A pending layout would otherwise wait for an event. The widget must have a layout, as the
  // pointer is not checked.
  widget->layout()->activate();
  QPainter painter(&image);
  widget->render(&painter);
}

// A tag area of 500 chips: one chip toggled, then the area drawn again.
void BM_TagAreaToggleRedraw(benchmark::State &state) {
  settingstab::TagArea area(true);
  QList<QString> choices;
  for (int i = 0; i < chipCount; ++i) {
    // Padded to three digits, from tag-000 to tag-499, so the chips' labels are equally long.
    choices.append(QStringLiteral("tag-%1").arg(i, 3, 10, QChar(u'0')));
  }
  QSet<QString> on;
  area.show(choices, on);
  // The height depends on the width, so it is asked for at areaWidth before the image is sized.
  area.resize(areaWidth, area.layout()->heightForWidth(areaWidth));
  QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
  int i = 0;
  for (auto _ : state) {
    const QString tag = choices.at(i++ % chipCount);
    // remove() returns false when the tag was not on, and it is then added. The first 500
    // iterations switch the chips on one by one, and the next 500 switch them off.
    if (!on.remove(tag)) {
      on.insert(tag);
    }
    area.show(choices, on);
    frame(&area, image);
  }
}
BENCHMARK(BM_TagAreaToggleRedraw)->Unit(benchmark::kMillisecond);

// The inbox list of 2 000 inboxes built from nothing.
void BM_InboxListBuild(benchmark::State &state) {
  auto store = std::make_shared<CampaignStore>(QStringLiteral("c1"));
  auto editor = CampaignSettingsEditor::make(store, benchCampaign());
  const QList<Mailbox> inboxes = benchInboxes();
  for (auto _ : state) {
    // Made and destroyed inside the loop with the clock running, so the time includes taking the
    // rows down.
    settingstab::InboxList list;
    list.resize(areaWidth, 800);
    list.showInboxes(inboxes, *editor);
    list.layout()->activate();
    benchmark::DoNotOptimize(list.rows()->count());
  }
}
BENCHMARK(BM_InboxListBuild)->Unit(benchmark::kMillisecond);

// One tick in the 2 000-inbox list: the form changes and every row follows it.
void BM_InboxListTick(benchmark::State &state) {
  auto store = std::make_shared<CampaignStore>(QStringLiteral("c1"));
  auto editor = CampaignSettingsEditor::make(store, benchCampaign());
  const QList<Mailbox> inboxes = benchInboxes();
  settingstab::InboxList list;
  list.resize(areaWidth, 800);
  list.showInboxes(inboxes, *editor);
  list.layout()->activate();
  QImage image(QSize(areaWidth, 800), QImage::Format_ARGB32_Premultiplied);
  int i = 0;
  for (auto _ : state) {
    const Mailbox &m = inboxes.at(i++ % inboxCount);
    // Flips the inbox's present state, so once all 2 000 have been visited, the next pass undoes
    // the first.
    editor->setInboxTicked(m, !editor->inboxTicked(m));
    // Reads the editor, so it must come after the change above.
    list.followTicks(*editor);
    // What the viewport shows of the list.
    QPainter painter(&image);
    // The region keeps the painting to the top 800 pixels, however tall the list is.
    list.render(&painter, QPoint(), QRegion(0, 0, areaWidth, 800));
  }
}
BENCHMARK(BM_InboxListTick)->Unit(benchmark::kMillisecond);

} // namespace
