#pragma once

#include "campaigns/CampaignSaveFixture.h"

#include "campaigns/sequence/SequenceTab.h"

#include "design/foundation/ThemeEnvironment.h"
#include "overlays/menus/OverlayHooks.h"

#include <QTest>
#include <QVBoxLayout>

namespace vto::test {

// A campaign of `count` steps "S1", "S2", …: the first at once, each later one a day after
// the one before, in the thread; each with one variant "A".
inline Campaign campaignOfSteps(int count, const CampaignStatus &status = CampaignStatus::draft) {
  Campaign c = wholeCampaign(QStringLiteral("c1"), QStringLiteral("Spring outreach"), status);
  QList<CampaignStep> steps;
  for (int i = 1; i <= count; ++i) {
    CampaignStep s = step(QStringLiteral("s%1").arg(i), i);
    s.delayMinutes = i == 1 ? 0 : 1440;
    s.sameThread = true;
    s.variants[0].subject = QStringLiteral("S%1").arg(i);
    s.variants[0].body = QStringLiteral("Body %1").arg(i);
    steps.append(s);
  }
  c.steps = steps;
  return c;
}

// The Sequence tab over a loaded campaign's store, in a window of its own, with saves answered
// as stored.
class SequenceTabFixture : public CampaignSaveFixture {
protected:
  void SetUp() override {
    installOverlayHooks();
    ThemeEnvironment::shared().setReduceMotion(true);
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  }

  void TearDown() override {
    host.reset();
    drainEvents();
    removeOverlayHooks();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    CampaignSaveFixture::TearDown();
  }

  void openWith(const Campaign &campaign, const Role &role = Role::owner) {
    session = signIn(role);
    store = openStore(session, campaign);
    answerSaves();
  }

  SequenceTab *showTab(QSize size = {1100, 720}) {
    host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    tab = new SequenceTab(store, model.get(), host.get());
    layout->addWidget(tab);
    host->resize(size);
    host->show();
    host->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(host.get()));
    drainEvents();
    return tab;
  }

  // The drafts by their first subject ("" for a new step).
  QStringList subjects() const {
    QStringList list;
    for (const DraftStep &s : store->sequence()->steps()) {
      list << s.variants.value(0).subject;
    }
    return list;
  }

  QList<qint64> delays() const {
    QList<qint64> list;
    for (const DraftStep &s : store->sequence()->steps()) {
      list << s.delayMinutes;
    }
    return list;
  }

  // The subject of the step shown.
  QString current() const {
    const int index = tab->currentIndex();
    return index < 0 ? QString() : store->sequence()->steps()[index].variants.value(0).subject;
  }

  // The toast with that message.
  std::optional<Toasts::Toast> toastSaying(const QString &message) const {
    for (const Toasts::Toast &toast : shownToasts()) {
      if (toast.message == message) {
        return toast;
      }
    }
    return std::nullopt;
  }

  std::shared_ptr<WorkspaceSession> session;
  std::unique_ptr<QWidget> host;
  QPointer<SequenceTab> tab;
};

} // namespace vto::test
