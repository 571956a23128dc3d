/*
 * Runs the ramp-up actions against a test server and checks the request sent, the change in the
 * store and what the user is told. Actions on one row or on many report through toasts, while
 * edits return a text for their form and an empty optional when there is nothing to say. Held
 * answers keep an action in flight so that the guards against a second one can be tried. The last
 * test ends the session first and expects that no operation sends anything.
 */
#include "RampupFixture.h"

#include "models/mailboxes/Mailbox.h"
#include "models/rampup/RequestsRampup.h"

namespace vto::test {
namespace rampupoperationstest {

const QByteArray bulkPath = rampupPath + "/bulk";

// The answer of a bulk action: how many accounts went through, and one entry with a message for
// each that did not.
QJsonObject bulkResult(qint64 ok, const QJsonArray &failed = {}) {
  return {{"ok", ok}, {"failed", failed}};
}

class RampupOperationsTest : public RampupFixture {
protected:
  // Three rows held and served, selected.
  void holdThree() {
    // The rows are served as well as held, because a bulk action loads the list again once it is
    // answered.
    const QList<RampupItem> rows{rampupRow("m1"), rampupRow("m2"), rampupRow("m3")};
    holdRows(rows);
    serveAll(rows);
    selection().setSelected({"m1", "m2", "m3"});
  }
};

TEST_F(RampupOperationsTest, OneAccountAtATimeWithItsToasts) {
  signedIn();
  holdRows({rampupRow("m1")});
  RampupItem paused = rampupRow("m1");
  paused.plan->state = QStringLiteral("paused");
  // Held so that the account is still busy when the next action on it is tried.
  server.on("POST", rampupPathOf("m1/pause")).json(200, paused.toJson()).hold();
  RampupItem extended = rampupRow("m1");
  extended.plan->length = 35;
  server.on("POST", rampupPathOf("m1/extend")).json(200, extended.toJson());

  // The task is kept and not awaited yet; it runs up to the held request, which lets the test act
  // in between.
  auto pausing = operations().perform(rampupRow("m1"), Requests::pauseRoadmap("m1"),
                                      QStringLiteral("Roadmap paused"));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(operations().busy().contains("m1"));
  // The guard goes by the account: m1 is busy, so an action of another kind on it is refused too.
  // The extend answer is already prepared, so a request that slipped through would show in the
  // count.
  EXPECT_FALSE(finish(operations().extendRoadmap(rampupRow("m1"))))
      << "an extend during the pause sends nothing";
  EXPECT_EQ(count("POST", rampupPathOf("m1/extend")), 0);
  server.releaseAll();
  EXPECT_TRUE(finish(std::move(pausing)));
  EXPECT_TRUE(operations().busy().isEmpty());
  EXPECT_EQ(rampup().item("m1")->plan->state, "paused");

  EXPECT_TRUE(finish(operations().extendRoadmap(rampupRow("m1"))));
  // The body holds the number of days to add, not the new length; the length of 35 comes back with
  // the answer.
  EXPECT_EQ(bodyOf(sent("POST", rampupPathOf("m1/extend")).first()), (QJsonObject{{"days", 7}}));
  EXPECT_EQ(rampup().item("m1")->plan->length, 35);
  EXPECT_EQ(toastMessages(), (QStringList{"Roadmap paused", "Roadmap extended by 7 days"}));

  server.on("POST", rampupPathOf("m1/resume")).reply(500);
  // The toast joins a fixed opening with the general text for a server error, and the account is
  // free again afterwards.
  EXPECT_FALSE(finish(operations().perform(rampupRow("m1"), Requests::resumeRoadmap("m1"),
                                           QStringLiteral("Roadmap resumed"))));
  EXPECT_EQ(
      toastMessages().last(),
      "Couldn\u2019t update the roadmap. Something went wrong on our side. Please try again.");
  EXPECT_TRUE(operations().busy().isEmpty());
}

TEST_F(RampupOperationsTest, BulkActionsSendTheirBodyReloadThenTell) {
  struct Case {
    const char *name;
    RampupBulkAction action;
    QJsonObject answer;
    // The days expected in the body, null for an action that must not send the field.
    QJsonValue days;
    QString toast;
  };
  // Different messages show that the toast quotes the first one and counts the others.
  const QJsonArray threeFailed{QJsonObject{{"mailboxId", "m1"}, {"message", "No roadmap"}},
                               QJsonObject{{"mailboxId", "m2"}, {"message", "Other"}},
                               QJsonObject{{"mailboxId", "m3"}, {"message", "Other"}}};
  const Case cases[] = {
      {"every account failing",
       RampupBulkAction::pause,
       bulkResult(0, threeFailed),
       {},
       "0 paused, 3 skipped: No roadmap"},
      {"an extend sends 7 days", RampupBulkAction::extend, bulkResult(3), 7,
       "3 roadmaps extended by 7 days"},
      {"one account", RampupBulkAction::resume, bulkResult(1), {}, "1 roadmap resumed"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each row signs in again and drops the model at its end, so the toast list can be compared as
    // a whole.
    signedIn();
    holdThree();
    server.on("POST", bulkPath).json(200, c.answer).once();
    // Loads are counted from here, so those made before the action do not matter; the action has
    // to add exactly one.
    const qsizetype loadsBefore = count("GET", rampupPath);
    const auto result = finish(operations().bulk(c.action));
    ASSERT_TRUE(result);
    const QJsonObject sentBody = bodyOf(sent("POST", bulkPath).last());
    EXPECT_EQ(sentBody.value("action").toString(), c.action.word());
    EXPECT_EQ(sentBody.value("mailboxIds").toArray().size(), 3);
    EXPECT_EQ(sentBody.contains("days"), !c.days.isNull());
    // A missing field and a null both read as 0, so this line fits the rows without days as well;
    // the line before it tells absent from present.
    EXPECT_EQ(sentBody.value("days").toInteger(), c.days.toInteger());
    EXPECT_EQ(count("GET", rampupPath), loadsBefore + 1) << "reloaded before the toast";
    EXPECT_EQ(toastMessages(), QStringList{c.toast});
    EXPECT_FALSE(operations().bulkBusy());
    // The ids sent came from the selection, as bulk() was given none, and the reload must not
    // clear it.
    EXPECT_EQ(selection().selected().size(), 3) << "the selection stays";
    model.reset();
  }
}

TEST_F(RampupOperationsTest, BulkGuardsAndFailures) {
  signedIn();
  holdRows({rampupRow("m1")});
  // Nothing selected and no ids: nothing is sent or shown.
  EXPECT_FALSE(finish(operations().bulk(RampupBulkAction::pause)));
  EXPECT_FALSE(operations().bulkBusy());
  EXPECT_EQ(count("POST", bulkPath), 0);

  // A second bulk while one is in flight sends nothing.
  serveAll({rampupRow("m1")});
  server.on("POST", bulkPath).json(200, bulkResult(1)).hold().once();
  // Ids passed in take the place of the selection, which is still empty in this test.
  auto first = operations().bulk(RampupBulkAction::pause, QList<QString>{"m1"});
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(operations().bulkBusy());
  // This guard covers bulk actions as a whole: a resume is refused while a pause is in flight.
  EXPECT_FALSE(finish(operations().bulk(RampupBulkAction::resume, QList<QString>{"m1"})));
  server.releaseAll();
  EXPECT_TRUE(finish(std::move(first)));
  EXPECT_EQ(count("POST", bulkPath), 1);

  // A conflict to a bulk action is reported, not handed back.
  server.on("POST", bulkPath)
      .json(409, QJsonObject{{"status", 409}, {"title", "Conflict"}, {"detail", "Changed."}})
      .once();
  // An edit carries new stages in its body. The conflict ends in a toast with the fixed opening,
  // unlike saveRoadmap() below, which returns its text to the caller.
  EXPECT_FALSE(finish(operations().bulk(RampupBulkAction::edit, QList<QString>{"m1"}, std::nullopt,
                                        Roadmap::defaultStages("google"))));
  EXPECT_TRUE(toastMessages().last().startsWith("Couldn\u2019t update the roadmaps. "));
  EXPECT_TRUE(bodyOf(sent("POST", bulkPath).last()).contains("stages"));
  EXPECT_FALSE(operations().bulkBusy());
}

TEST_F(RampupOperationsTest, AddAccountsIsQuietWithToastsOfItsOwn) {
  signedIn();
  holdThree();
  // Two answers for the same path, each used once and in this order: first a partial success, then
  // a full one.
  server.on("POST", bulkPath)
      .json(200, bulkResult(1, {QJsonObject{{"mailboxId", "m2"}, {"message", "Paused"}}}))
      .once();
  server.on("POST", bulkPath).json(200, bulkResult(2)).once();
  const RoadmapTemplate t = roadmapTemplate("t9", "Mine");
  // One of the two accounts was skipped, yet the call counts as done; the toast names the reason.
  EXPECT_TRUE(finish(operations().addAccounts({"m1", "m2"}, t)));
  EXPECT_TRUE(finish(operations().addAccounts({"m1", "m2"}, t)));
  const QJsonObject body = bodyOf(sent("POST", bulkPath).first());
  // Adding accounts goes out as a bulk "restart" with the template's id, and its toasts use other
  // words than the bulk actions above.
  EXPECT_EQ(body.value("action"), "restart");
  EXPECT_EQ(body.value("templateId"), "t9");
  EXPECT_EQ(toastMessages(), (QStringList{"1 added, 1 skipped: Paused",
                                          "2 accounts added. Each starts on day 1 today."}));
}

TEST_F(RampupOperationsTest, EditsHandBackTheirTexts) {
  signedIn();
  // A row without a plan has no version to send, so it stands for the first save of a roadmap.
  RampupItem noPlan = rampupRow("m2", "pending");
  holdRows({rampupRow("m1"), noPlan});
  RampupItem saved = rampupRow("m1");
  saved.plan->version = 4;
  server.on("PATCH", rampupPathOf("m1")).json(200, detailJson(saved)).once();
  server.on("PATCH", rampupPathOf("m2")).json(200, detailJson(rampupRow("m2"))).once();
  const QList<RoadmapStage> stages = Roadmap::defaultStages("microsoft");
  EXPECT_EQ(finish(operations().saveRoadmap(rampupRow("m1"), stages)), std::nullopt);
  // The version is that of the row passed in, in quotes as an entity tag needs them. The answer
  // raises it to 4 in the store.
  EXPECT_EQ(sent("PATCH", rampupPathOf("m1")).last().header("If-Match"), QByteArray("\"3\""));
  EXPECT_EQ(rampup().item("m1")->plan->version, 4);
  EXPECT_EQ(finish(operations().saveRoadmap(noPlan, stages)), std::nullopt);
  EXPECT_FALSE(sent("PATCH", rampupPathOf("m2")).last().hasHeader("If-Match"))
      << "a roadmap without a plan goes without a version";
  EXPECT_EQ(everyToast, (QStringList{"Roadmap saved", "Roadmap saved"}));

  struct Case {
    const char *name;
    int status;
    QJsonObject body;
    std::optional<QString> roadmap;
  };
  const Case cases[] = {
      {"409",
       409,
       {{"status", 409}, {"title", "Conflict"}},
       "This roadmap changed since you opened it. Close and try again."},
      {"412 without a body status",
       412,
       {{"title", "Precondition Failed"}},
       "This roadmap changed since you opened it. Close and try again."},
      {"another failure gives its message",
       500,
       {},
       "Something went wrong on our side. Please try again."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.on("PATCH", rampupPathOf("m1")).json(c.status, c.body).once();
    // The row passed in is built anew and still has version 3, as if the form had been opened
    // before the save above.
    EXPECT_EQ(finish(operations().saveRoadmap(rampupRow("m1"), stages)), c.roadmap);
  }
  EXPECT_EQ(everyToast.size(), 2) << "failures are handed back, not toasted";

  // The other records' words.
  const auto text = [](const char *word) {
    // The wording is shared and just the noun changes with the record: roadmap, settings or
    // account.
    return QStringLiteral("This ") + word +
           QStringLiteral(" changed since you opened it. Close and try again.");
  };
  server.on("PATCH", rampupPathOf("m1/settings")).json(409, QJsonObject{{"status", 409}}).once();
  EXPECT_EQ(finish(operations().saveWarmupSettings(rampupRow("m1"), {}, false)), text("settings"));
  server.on("PATCH", mailboxPath("m1")).json(409, QJsonObject{{"status", 409}}).once();
  EXPECT_EQ(
      finish(operations().updateReadyMode(mailboxOf(mailboxJson("m1", "a@x.example")), "hold")),
      text("account"));
}

TEST_F(RampupOperationsTest, ACancelledSaveHandsBackNoText) {
  signedIn();
  holdRows({rampupRow("m1")});
  // No answer comes, so the save can end by being cancelled and in no other way.
  server.on("PATCH", rampupPathOf("m1")).stall();
  // The outer optional tells that the save has returned, the inner one is the text it gave. One
  // level could not tell "still running" from "ended without a text".
  std::optional<std::optional<QString>> outcome;
  TaskHandle saving = TaskHandle::start([&](CancelToken cancel) -> QCoro::Task<> {
    auto save = operations().saveRoadmap(rampupRow("m1"), Roadmap::defaultStages("google"),
                                         std::move(cancel));
    outcome = co_await save;
  });
  // Waits until the request is out, so the cancel meets a save in flight and not one that has yet
  // to start.
  ASSERT_TRUE(waitUntil([&] { return count("PATCH", rampupPathOf("m1")) == 1; }));
  saving.cancel();
  ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
  // A cancelled save returns the same empty value as a good one, so the caller cannot tell them
  // apart by the text.
  EXPECT_EQ(*outcome, std::nullopt);
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(RampupOperationsTest, WarmupSettingsAndReadyMode) {
  signedIn();
  holdRows({rampupRow("m1")});
  holdList({mailboxJson("m1", "a@x.example", "active", {{"version", 6}})});
  RampupItem answered = rampupRow("m1");
  // The answer's limit of 55 differs from the 40 in the held row, which shows that the row takes
  // the answer.
  answered.settings.dailyLimit = 55;
  server.on("PATCH", rampupPathOf("m1/settings")).json(200, answered.toJson());
  WarmupSettings settings = answered.settings;
  EXPECT_EQ(finish(operations().saveWarmupSettings(rampupRow("m1"), settings, false)),
            std::nullopt);
  // The last argument makes the save quiet: it is sent and stored as before but shows no toast.
  EXPECT_EQ(finish(operations().saveWarmupSettings(rampupRow("m1"), settings, true)), std::nullopt);
  const RecordedRequest patch = sent("PATCH", rampupPathOf("m1/settings")).first();
  EXPECT_FALSE(patch.hasHeader("If-Match"));
  // Unset values are sent as null and not left out, so the number of fields stays the same
  // whatever is set.
  EXPECT_EQ(bodyOf(patch).size(), 11) << "every field";
  EXPECT_EQ(bodyOf(patch).value("increasePerDay"), QJsonValue(QJsonValue::Null));
  EXPECT_EQ(rampup().item("m1")->settings.dailyLimit, 55);
  EXPECT_EQ(toastMessages(), QStringList{"Warm-up settings saved"}) << "the quiet one shows none";

  server.on("PATCH", mailboxPath("m1"))
      .json(200, mailboxJson("m1", "a@x.example", "active",
                             {{"version", 7},
                              {"sendReady", QJsonObject{{"ready", false},
                                                        {"mode", "hold"},
                                                        {"warmDays", 3},
                                                        {"minWarmDays", 14}}}}));
  // A copy taken before the update, so it still holds version 6, which the request has to send as
  // If-Match.
  const Mailbox mailbox = *rampup().mailbox("m1");
  EXPECT_EQ(finish(operations().updateReadyMode(mailbox, "hold")), std::nullopt);
  const RecordedRequest mode = sent("PATCH", mailboxPath("m1")).first();
  // The mode goes out alone, without the mailbox's other fields.
  EXPECT_EQ(bodyOf(mode), (QJsonObject{{"readyMode", "hold"}}));
  EXPECT_EQ(mode.header("If-Match"), QByteArray("\"6\""));
  EXPECT_EQ(rampup().mailbox("m1")->sendReady->mode, "hold") << "the accounts page's copy";
  // The count is still the one from the settings save, so a changed ready mode shows no toast.
  EXPECT_EQ(toastMessages().size(), 1);
}

TEST_F(RampupOperationsTest, WithoutASessionNothingIsSent) {
  signedIn();
  holdRows({rampupRow("m1")});
  // With an account selected, the bulk action below has something to work on, so its refusal comes
  // from the missing session and not from the guard against an empty selection.
  selection().setSelected({"m1"});
  // The operations belong to the store, and the store to the session, so this pointer keeps them
  // valid once the model has let go.
  const std::shared_ptr<WorkspaceSession> kept = model->session();
  RampupStore &store = rampup();
  const qsizetype before = rampupRequests();
  model->endSession();
  RampupOperations &ops = *store.operations();
  const QString notSignedIn = QStringLiteral("Not signed in.");
  EXPECT_EQ(QCoro::waitFor(ops.saveRoadmap(rampupRow("m1"), {})), notSignedIn);
  EXPECT_EQ(QCoro::waitFor(ops.saveWarmupSettings(rampupRow("m1"), {}, false)), notSignedIn);
  EXPECT_EQ(
      QCoro::waitFor(ops.updateReadyMode(mailboxOf(mailboxJson("m1", "a@x.example")), "auto")),
      notSignedIn);
  // These report through a plain failure and have no text to return, unlike the edits above.
  EXPECT_FALSE(QCoro::waitFor(ops.extendRoadmap(rampupRow("m1"))));
  EXPECT_FALSE(QCoro::waitFor(ops.bulk(RampupBulkAction::pause)));
  EXPECT_FALSE(QCoro::waitFor(ops.addAccounts({"m1"}, roadmapTemplate("t1", "T"))));
  RampupTemplateOperations &templates = *store.templateOperations();
  EXPECT_EQ(QCoro::waitFor(templates.createTemplate("New")).error(), notSignedIn);
  EXPECT_EQ(QCoro::waitFor(templates.renameTemplate(roadmapTemplate("t1", "T"), "U")), notSignedIn);
  EXPECT_EQ(QCoro::waitFor(templates.updateTemplateStages(roadmapTemplate("t1", "T"), {})),
            notSignedIn);
  // These three return nothing to check, so the request count at the end is what shows that they
  // stopped early.
  QCoro::waitFor(templates.archiveTemplate(roadmapTemplate("t1", "T")));
  QCoro::waitFor(templates.restoreTemplate(roadmapTemplate("t1", "T")));
  QCoro::waitFor(templates.deleteTemplateForGood(roadmapTemplate("t1", "T")));
  QCoro::waitFor(store.load());
  // Lets work that was queued run before the count, so a late request would still be seen.
  QCoreApplication::processEvents();
  EXPECT_EQ(rampupRequests(), before);
}

} // namespace rampupoperationstest
} // namespace vto::test
