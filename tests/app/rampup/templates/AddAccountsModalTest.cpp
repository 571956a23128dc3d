/*
 * Checks the modal that puts accounts on a roadmap template: who is offered, how picks are made,
 * and what the bulk request holds. `openModal` loads a fixed set of rows and presents the modal
 * for the Spring template; picks then come from clicks or `toggle`, and Return or `add` submits
 * them. The page's other bulk actions share the same endpoint and busy state, so an add has to
 * wait for them. The modal closes once the service has answered for the accounts, even if it
 * skipped them all, but stays open when the request itself fails.
 */
#include "TemplatesFixture.h"

#include "rampup/templates/AddAccountsModal.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "tables/layouts/SelectBox.h"

namespace vto::test {
namespace addaccountsmodaltest {

RoadmapTemplate spring() {
  return templateOf("t2", "Spring \u00b7 28 days");
}

// "a" runs Spring, "b" another template, "c" has no roadmap, "p" only warms up, "d" and "e"
// run the first template.
QList<RampupItem> rows() {
  RampupItem a = rampupRow("a");
  a.plan->templateId = QStringLiteral("t2");
  RampupItem b = rampupRow("b", "rampup");
  // "t3" is not among the templates that `openModal` loads, so the row's "Cold outreach" label can
  // come only from the name kept in the plan.
  b.plan->templateId = QStringLiteral("t3");
  b.plan->templateName = QStringLiteral("Cold outreach \u00b7 21 days");
  return {a,
          b,
          rampupRow("c", "pending"),
          rampupRow("p", "pool"),
          rampupRow("d", "live"),
          rampupRow("e")};
}

class AddAccountsModalTest : public TemplatesFixture {
protected:
  AddAccountsModal *openModal(const Role &role = Role::owner) {
    openWith(rows(), {templateOf("t1", "Google Workspace"), spring()}, role);
    AddAccountsModal *modal = AddAccountsModal::present(&rampup(), spring(), model.get());
    settle();
    return modal;
  }
  // Each row carries its mailbox id as object name; an id that is not offered gives null.
  QWidget *rowOf(AddAccountsModal *modal, const QString &id) const {
    for (QWidget *row : modal->rows()) {
      if (row->objectName() == id) {
        return row;
      }
    }
    return nullptr;
  }
  QStringList rowTexts(QWidget *row) const {
    QStringList out;
    for (TextBlock *text : row->findChildren<TextBlock *>()) {
      out << text->text();
    }
    return out;
  }
};

TEST_P(AddAccountsModalTest, ListsTheAccountsThatCanTakeTheTemplate) {
  AddAccountsModal *modal = openModal();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Add accounts"));
  EXPECT_EQ(model->overlays()->modal()->description,
            std::optional<QString>(
                QStringLiteral("They start Spring on day 1 today. Their current roadmap stops.")));
  EXPECT_EQ(model->overlays()->modal()->width, 520);
  QStringList ids;
  for (QWidget *row : modal->rows()) {
    ids << row->objectName();
  }
  // "a" is missing because it already runs Spring, and "p" because it is in the pool. An account
  // without a roadmap, "c", is offered.
  EXPECT_EQ(ids, (QStringList{"b", "c", "d", "e"})) << "neither the pool nor Spring's own";
  EXPECT_TRUE(rowTexts(rowOf(modal, "b")).contains(QStringLiteral("Cold outreach")));
  EXPECT_TRUE(rowTexts(rowOf(modal, "c")).contains(QStringLiteral("No campaign")));
  EXPECT_EQ(modal->addButton()->title(), QStringLiteral("Add 0 accounts"));
  EXPECT_FALSE(modal->addButton()->isEnabled());
  pressReturn();
  EXPECT_TRUE(sent("POST", rampupBulkPath).isEmpty()) << "Return with nothing picked";

  // The row and its box toggle alike.
  QTest::mouseClick(rowOf(modal, "e"), Qt::LeftButton, {}, QPoint(200, 18));
  // A click on the box must count once. If it also toggled the row beneath it, "c" would end up
  // unpicked.
  rowOf(modal, "c")->findChild<SelectBox *>()->click();
  settle();
  EXPECT_EQ(modal->picked(), (QSet<QString>{"c", "e"}));
  EXPECT_EQ(modal->addButton()->title(), QStringLiteral("Add 2 accounts"));
  shoot(QStringLiteral("add-accounts"));
  // The second click on "e" takes it out again, leaving "c" alone, and the title turns singular.
  QTest::mouseClick(rowOf(modal, "e"), Qt::LeftButton, {}, QPoint(200, 18));
  settle();
  EXPECT_EQ(modal->addButton()->title(), QStringLiteral("Add 1 account"));
  EXPECT_TRUE(modal->addButton()->isEnabled());
}

TEST_P(AddAccountsModalTest, AddsInListOrderAndClosesOnAnyAnswer) {
  AddAccountsModal *modal = openModal();
  // Picked in the order e, b, d on purpose: the request must list b, d, e, the order of the rows.
  for (const char *id : {"e", "b", "d"}) {
    modal->toggle(QString::fromLatin1(id));
  }
  // A refused request keeps the modal and the picks.
  server.on("POST", rampupBulkPath).reply(500).once();
  pressReturn();
  // The modal is busy while the request runs; the checks below hold only once the answer is in.
  ASSERT_TRUE(waitUntil([&] { return !modal->isBusy(); }));
  EXPECT_EQ(shownModal<AddAccountsModal>(), modal);
  EXPECT_EQ(modal->picked().size(), 3);
  EXPECT_TRUE(lastToast().startsWith(QStringLiteral("Couldn\u2019t update the roadmaps. ")));

  // Every account skipped still closes, naming 0 added.
  server.on("POST", rampupBulkPath)
      .json(
          200,
          QJsonObject{{"ok", 0},
                      {"failed",
                       QJsonArray{QJsonObject{{"mailboxId", "b"}, {"message", "Mailbox paused"}},
                                  QJsonObject{{"mailboxId", "d"}, {"message", "Mailbox paused"}},
                                  QJsonObject{{"mailboxId", "e"}, {"message", "Mailbox paused"}}}}})
      .once();
  // Nothing is picked again here, so this request also shows that the picks outlived the failure.
  pressReturn();
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal(); }));
  // Three failures with the same message are counted as 3, but the message is named once.
  EXPECT_EQ(lastToast(), QStringLiteral("0 added, 3 skipped: Mailbox paused"));
  const QJsonObject body = bodyOf(sent("POST", rampupBulkPath).last());
  EXPECT_EQ(body.value("action").toString(), QStringLiteral("restart"));
  EXPECT_EQ(body.value("templateId").toString(), QStringLiteral("t2"));
  EXPECT_EQ(body.value("mailboxIds").toArray(), (QJsonArray{"b", "d", "e"}));
  // The restart refers to the template by id alone; no length or stages of its own go along.
  EXPECT_FALSE(body.contains("days"));
  EXPECT_FALSE(body.contains("stages"));
}

TEST_P(AddAccountsModalTest, TheAddWaitsWhileAnotherBulkActionRuns) {
  AddAccountsModal *modal = openModal();
  modal->toggle(QStringLiteral("c"));
  // Not limited to one use, so this held answer serves the pause first and the add later.
  server.on("POST", rampupBulkPath)
      .json(200, QJsonObject{{"ok", 1}, {"failed", QJsonArray{}}})
      .hold();
  // Starts a pause of another account through the page's shared operations; while it is held, the
  // page counts as busy with a bulk action.
  rampup().run([this](CancelToken cancel) -> QCoro::Task<> {
    auto pausing = operations().bulk(RampupBulkAction::pause, QList<QString>{"d"}, std::nullopt,
                                     std::nullopt, true, cancel);
    co_await pausing;
  });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  settle();
  EXPECT_FALSE(modal->addButton()->isEnabled());
  // Called directly because the disabled button would swallow a click; `add` itself has to refuse
  // while another action runs.
  modal->add();
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !operations().bulkBusy(); }));
  settle();
  // The one request is the pause.
  EXPECT_EQ(sent("POST", rampupBulkPath).size(), 1) << "the add sent nothing meanwhile";
  // The pick of "c" survived the wait, so the button comes back without another choice.
  EXPECT_TRUE(modal->addButton()->isEnabled());
  pressReturn();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal(); }));
  EXPECT_EQ(lastToast(), QStringLiteral("1 account added. Each starts on day 1 today."));
}

TEST_P(AddAccountsModalTest, WithNoCandidatesItSaysSo) {
  RampupItem a = rampupRow("a");
  a.plan->templateId = QStringLiteral("t2");
  // One account already on Spring and one in the pool: each is left out for its own reason, and
  // the list is empty.
  openWith({a, rampupRow("p", "pool")}, {spring()});
  AddAccountsModal *modal = AddAccountsModal::present(&rampup(), spring(), model.get());
  settle();
  EXPECT_TRUE(modal->rows().isEmpty());
  bool said = false;
  // Looks through all the modal's texts, so the check does not depend on where the sentence
  // stands.
  for (TextBlock *text : modal->findChildren<TextBlock *>()) {
    said |= text->text() == QStringLiteral("Every account is already on this template.");
  }
  EXPECT_TRUE(said);
  EXPECT_FALSE(modal->addButton()->isEnabled());
}

// Runs each test above once per colour scheme; the function supplies the suffix that tells the two
// runs apart in the test names.
INSTANTIATE_TEST_SUITE_P(Schemes, AddAccountsModalTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? "Dark" : "Light";
                         });

} // namespace addaccountsmodaltest
} // namespace vto::test
