#pragma once

#include "campaigns/CampaignFixture.h"

#include "campaigns/leads/LeadsTab.h"

#include "design/controls/StatePanel.h"
#include "design/controls/TextBlock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/menus/OverlayHooks.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>

namespace vto::test {

// A campaign's lead with the fields the tab's columns show.
inline CampaignLead fullLead(const QString &id, const LeadStatus &status = LeadStatus::active) {
  CampaignLead l = lead(id);
  l.status = status;
  l.firstName = QStringLiteral("Kim");
  l.lastName = QStringLiteral("Moreau");
  l.company = QStringLiteral("Acme");
  l.title = QStringLiteral("Head of sales");
  l.verification = QStringLiteral("valid");
  l.esp = QStringLiteral("google");
  l.currentStep = 1;
  l.senderAddress = QStringLiteral("m1@north.example");
  l.enrolledAt = QStringLiteral("2025-03-04T10:00:00Z");
  return l;
}

// The Leads tab over a loaded campaign's store, in a window of its own.
class LeadsTabFixture : public CampaignFixture {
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
    CampaignFixture::TearDown();
  }

  // Signs in, opens the campaign and answers its leads with `page`.
  void openWith(const LeadPage &page, const Role &role = Role::owner,
                const Campaign &campaign = wholeCampaign()) {
    session = signIn(role);
    store = openStore(session, campaign);
    serveLeads(page);
  }

  void serveLeads(const LeadPage &page) {
    server.on("GET", path(QStringLiteral("/c1/leads"))).json(200, page.toJson());
  }

  LeadsTab *showTab(QSize size = {1320, 760}) {
    host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    tab = new LeadsTab(store, *store->campaign()->value(), model.get(), host.get());
    layout->addWidget(tab);
    host->resize(size);
    host->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    EXPECT_TRUE(waitUntil([this] { return !store->leads()->page()->isLoading(); }));
    settle();
    return tab;
  }

  void settle() {
    drainEvents();
    tab->table()->sync();
    drainEvents();
  }

  // The texts of the table's empty view.
  QStringList emptyTexts() const {
    QStringList texts;
    if (auto *panel = tab->table()->findChild<StatePanel *>()) {
      for (auto *text : panel->findChildren<TextBlock *>()) {
        texts << text->text();
      }
    }
    return texts;
  }

  // Clicks the tick box of the row of `id`.
  void tick(const QString &id) {
    const auto rect = tab->table()->pieceRect(id, QStringLiteral("pick"));
    ASSERT_TRUE(rect) << id.toStdString();
    QTest::mouseClick(tab->table()->rowsViewport(), Qt::LeftButton, {}, rect->center().toPoint());
    drainEvents();
  }

  void savePicture(const QString &name) {
    settle();
    const QImage picture = host->grab().toImage();
    EXPECT_TRUE(picture.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  std::shared_ptr<WorkspaceSession> session;
  std::shared_ptr<CampaignStore> store;
  std::unique_ptr<QWidget> host;
  LeadsTab *tab = nullptr;
};

// The ids and labels of a menu's action items, "label (hint)" where there is a hint.
inline QStringList menuLabels(const QList<VtoMenuItem> &items) {
  QStringList labels;
  for (const VtoMenuItem &item : items) {
    labels << item.label +
                  (item.hint ? QStringLiteral(" (") + *item.hint + QLatin1Char(')') : QString());
  }
  return labels;
}

} // namespace vto::test
