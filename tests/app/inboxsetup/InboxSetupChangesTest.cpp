/*
 * Runs the setup store's changes against a scripted server: creating, saving, editing lists,
 * deleting, restoring, photos and loading one project. A test signs in, puts a page of projects in
 * the store, scripts the answers, and then either runs a change to its end or starts it in a
 * TaskHandle and looks at the store while the answer is held back. Results show in the returned
 * outcome, the project lists, the busy set, the toasts and the recorded requests. The pure list
 * edits have a table of their own, without a server or a session.
 */
#include "InboxSetupFixture.h"

#include "inboxsetup/SetupListEdits.h"

#include <QJsonDocument>
#include <QSignalSpy>

namespace vto::test {
namespace inboxsetupchangestest {

const QByteArray projectPath = setupProjectsPath + "/p1";
// Taken from APIError itself, so these tests follow its wording instead of repeating it.
const QString serverFailure = APIError::server(500).userMessage();
// Expected for a 409 and a 412 alike, in place of the title and detail in the answer's body.
const QString conflictText =
    QStringLiteral("This project changed since you opened it. Reload and try again.");

// With `withStatus` false the body lacks its status field and only the HTTP status tells the kind
// of failure; the conflict rows below use both forms.
QJsonObject problem(int status, bool withStatus) {
  QJsonObject body{{"title", "Refused"}, {"detail", "The service said no."}};
  if (withStatus) {
    body.insert("status", status);
  }
  return body;
}

// A body that is not a JSON object comes out as an empty object, so a comparison with expected
// fields fails instead of crashing.
QJsonObject bodyOf(const RecordedRequest &request) {
  return QJsonDocument::fromJson(request.body).object();
}

class InboxSetupChangesTest : public InboxSetupFixture {
protected:
  // The last toast's action, run as its button does.
  void pressUndo() {
    const QList<Toasts::Toast> toasts = shownToasts();
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_FALSE(toasts.isEmpty());
    ASSERT_TRUE(toasts.constLast().hasAction());
    EXPECT_EQ(toasts.constLast().actionLabel, "Undo");
    model->toasts()->runAction(toasts.constLast().id);
  }

  // Keeps the list's order, which many checks depend on. A list without a value gives the same
  // empty result as a page without items.
  QStringList ids(const Resource<SetupProjectPage> &list) const {
    QStringList out;
    if (const SetupProjectPage *page = list.value()) {
      for (const SetupProject &item : page->items) {
        out << item.id;
      }
    }
    return out;
  }
};

// Each edit is given p9, which the page of p1 and p2 does not hold. Taking out adds one to the
// archived count and treats an absent count as 0, so absent, 0 and 5 become 1, 1 and 6. Putting
// back and bringing back subtract one but stop at 0, giving 0, 0 and 4. The other edits leave the
// count alone, and an absent one stays absent.
TEST(SetupListEdits, EachEditMovesItemsAndTheArchivedCountAsTheTableSays) {
  using Edit = void (*)(SetupProjectPage &, const SetupProject &);
  struct Row {
    const char *name;
    Edit edit;
    QStringList items;
    // The count after the edit, for a count absent, 0 and 5.
    std::optional<qint64> absent, zero, five;
  };
  const SetupProject p2 = setupProject("p2");
  SetupProject p9 = setupProject("p9");
  const QList<Row> rows{
      {"put first", SetupListEdits::putFirst, {"p9", "p1", "p2"}, std::nullopt, 0, 5},
      {"append", SetupListEdits::append, {"p1", "p2", "p9"}, std::nullopt, 0, 5},
      {"replace", SetupListEdits::replace, {"p1", "p2"}, std::nullopt, 0, 5},
      {"take out", SetupListEdits::takeOut, {"p1", "p2"}, 1, 1, 6},
      {"put back", SetupListEdits::putBack, {"p1", "p2", "p9"}, 0, 0, 4},
      {"drop", SetupListEdits::drop, {"p1", "p2"}, std::nullopt, 0, 5},
      {"bring back", SetupListEdits::bringBack, {"p9", "p1", "p2"}, 0, 0, 4},
  };
  for (const Row &row : rows) {
    const QList<std::optional<qint64>> counts{std::nullopt, 0, 5};
    const QList<std::optional<qint64>> expected{row.absent, row.zero, row.five};
    for (qsizetype i = 0; i < counts.size(); ++i) {
      // The edits change the page in place, so each starting count needs a fresh one.
      SetupProjectPage page = setupPage(QStringList{"p1", "p2"});
      page.archivedCount = counts.at(i);
      row.edit(page, p9);
      QStringList items;
      for (const SetupProject &item : page.items) {
        items << item.id;
      }
      EXPECT_EQ(items, row.items) << row.name;
      EXPECT_EQ(page.archivedCount, expected.at(i)) << row.name << " from " << i;
    }
  }

  // A held id: replace and bring back take its place; take out and drop remove every copy.
  SetupProject renamed = p2;
  renamed.name = QStringLiteral("Renamed");
  // p2 is on the page twice, to tell an edit of the first match from an edit of every match.
  SetupProjectPage page = setupPage(QList<SetupProject>{setupProject("p1"), p2, p2});
  SetupListEdits::replace(page, renamed);
  EXPECT_EQ(page.items.at(1).name, "Renamed");
  EXPECT_EQ(page.items.at(2).name, p2.name) << "only the first";
  // The id is already held, so the page stays at 3 items; dropping p2 then removes both copies and
  // leaves 1.
  SetupListEdits::bringBack(page, renamed);
  EXPECT_EQ(page.items.size(), 3);
  SetupListEdits::drop(page, p2);
  EXPECT_EQ(page.items.size(), 1);
}

TEST_F(InboxSetupChangesTest, CreateAnswersTheProjectOrItsProblem) {
  // A store that was never given a session answers with an error of its own instead of a project.
  InboxSetupStore alone;
  auto nobody = QCoro::waitFor(alone.createProject("Spring", SetupMode::existing));
  ASSERT_FALSE(nobody);
  EXPECT_EQ(nobody.error().message, "Not signed in.");

  signedIn();
  holdProjects(setupPage(QStringList{"p1"}));
  server.on("POST", setupProjectsPath).json(422, problem(422, true)).once();
  auto refused = QCoro::waitFor(setup().createProject("Spring", SetupMode::existing));
  ASSERT_FALSE(refused);
  // The message is the problem's title and detail joined by a colon.
  EXPECT_EQ(refused.error().message, "Refused: The service said no.");
  EXPECT_EQ(bodyOf(server.lastRequest()), (QJsonObject{{"mode", "existing"}, {"name", "Spring"}}));
  // Only the length of the key is checked, since its value is not known here.
  EXPECT_EQ(server.lastRequest().header("Idempotency-Key").size(), 36);

  server.on("POST", setupProjectsPath).json(201, setupProject("p5").toJson()).once();
  auto made = QCoro::waitFor(setup().createProject("Spring", SetupMode::newInboxes));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->id, "p5");
  // A created project goes in front of the held ones, unlike one that is loaded by its id, which
  // is appended.
  EXPECT_EQ(ids(setup().projects()), (QStringList{"p5", "p1"}));
  EXPECT_TRUE(toastMessages().isEmpty()) << "the modal shows the outcome";

  // Cancelled: the store goes while the request waits.
  auto own = ownSession();
  auto store = std::make_unique<InboxSetupStore>();
  store->setSession(own.get());
  server.on("POST", setupProjectsPath).stall();
  // The outer optional tells whether the coroutine has got its answer, the inner expected what the
  // answer was.
  std::optional<std::expected<SetupProject, SetupProblem>> cancelled;
  TaskHandle creating = TaskHandle::start([&]() -> QCoro::Task<> {
    auto asking = store->createProject("Spring", SetupMode::newInboxes);
    cancelled = co_await asking;
  });
  // The 422 and the 201 above were the first two requests, so the third is the stalled one.
  // Destroying the store before it arrived would not test a request in flight.
  ASSERT_TRUE(waitUntil([&] { return count("POST", setupProjectsPath) == 3; }));
  store.reset();
  ASSERT_TRUE(waitUntil([&] { return cancelled.has_value(); }));
  ASSERT_FALSE(*cancelled);
  // Destroying the store still resumes the waiting coroutine. The empty message tells a cancelled
  // creation from a failed one, which has a text to show.
  EXPECT_TRUE(cancelled->error().message.isEmpty());
}

// A failed save returns its text to the caller and leaves the store as it was. Conflicts get the
// fixed text whatever the body says, a 422 gets the server's own words, and a 500 without a body
// gets the general failure text.
TEST_F(InboxSetupChangesTest, AFailedSaveGivesItsOutcome) {
  struct Row {
    const char *name;
    int status;
    QJsonValue body;
    SaveOutcome outcome;
  };
  const QString refusal = QStringLiteral("Refused: The service said no.");
  const QList<Row> rows{
      {"409 with status", 409, problem(409, true), SaveOutcome::refused(conflictText)},
      {"409 without status", 409, problem(409, false), SaveOutcome::refused(conflictText)},
      {"412 with status", 412, problem(412, true), SaveOutcome::refused(conflictText)},
      {"412 without status", 412, problem(412, false), SaveOutcome::refused(conflictText)},
      {"422", 422, problem(422, true), SaveOutcome::refused(refusal)},
      {"500", 500, QJsonValue(), SaveOutcome::refused(serverFailure)},
  };
  signedIn();
  holdProjects(setupPage(QStringList{"p1"}));
  for (const Row &row : rows) {
    // The row for 500 holds a null value, so it is answered with a bare status and no body.
    if (row.body.isObject()) {
      server.on("PATCH", projectPath).json(row.status, row.body).once();
    } else {
      server.on("PATCH", projectPath).reply(row.status).once();
    }
    SetupProjectPatch patch;
    patch.name = QStringLiteral("New name");
    const SaveOutcome outcome = QCoro::waitFor(setup().updateProject(setupProject("p1"), patch));
    EXPECT_EQ(outcome, row.outcome) << row.name;
    EXPECT_TRUE(setup().busy().isEmpty()) << row.name;
    // The held project keeps its old name, so the new one must not stay in the store after a
    // refusal.
    EXPECT_EQ(setup().project("p1")->name, "Project p1") << row.name;
  }
  // The outcome is the only report of a refused save; a toast as well would tell the user twice.
  EXPECT_TRUE(toastMessages().isEmpty());

  InboxSetupStore alone;
  // Without a session the outcome is notSent, which callers can tell from a refusal by the server.
  EXPECT_EQ(QCoro::waitFor(alone.updateProject(setupProject("p1"), {})), SaveOutcome::notSent());
}

// Two saves of p1 are started while the first answer is held. The second may leave only after the
// first is answered, and p1 has to stay busy until both are done.
TEST_F(InboxSetupChangesTest, ChangesOfOneProjectGoOutOneAtATimeAndBusyHoldsUntilTheLast) {
  signedIn();
  holdProjects(setupPage(QStringList{"p1", "p2"}));
  SetupProject first = setupProject("p1");
  first.name = QStringLiteral("First");
  first.version = 2;
  // Built on the first answer, so the second one carries both the new name and the signature, at
  // version 3.
  SetupProject second = first;
  second.signature = QStringLiteral("Ada");
  second.version = 3;
  server.on("PATCH", projectPath).json(200, first.toJson()).hold().once();
  server.on("PATCH", projectPath).json(200, second.toJson()).once();

  SetupProjectPatch rename;
  rename.name = first.name;
  SetupProjectPatch sign;
  sign.signature = second.signature;
  // Each stays empty until its own coroutine has ended, so the two saves can be waited for
  // separately.
  std::optional<SaveOutcome> a, b;
  TaskHandle one = TaskHandle::start([&]() -> QCoro::Task<> {
    auto saving = setup().updateProject(setupProject("p1"), rename);
    a = co_await saving;
  });
  TaskHandle two = TaskHandle::start([&]() -> QCoro::Task<> {
    auto saving = setup().updateProject(setupProject("p1"), sign);
    b = co_await saving;
  });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Gives a second request the time to go out wrongly; without this the count of 1 could simply be
  // read too early.
  settle();
  EXPECT_EQ(count("PATCH", projectPath), 1) << "the second waits for the first";
  // The busy set holds ids, not changes, so two pending saves of p1 show as one entry. The end of
  // the first must not remove it while the second still waits.
  EXPECT_EQ(setup().busy(), QSet<QString>{"p1"});
  EXPECT_TRUE(setup().hasPendingSaves());
  server.release();
  ASSERT_TRUE(waitUntil([&] { return a.has_value(); }));
  EXPECT_EQ(*a, SaveOutcome::saved());
  ASSERT_TRUE(waitUntil([&] { return b.has_value(); }));
  EXPECT_EQ(*b, SaveOutcome::saved());
  EXPECT_EQ(count("PATCH", projectPath), 2);
  EXPECT_TRUE(setup().busy().isEmpty());
  EXPECT_FALSE(setup().hasPendingSaves());
  // The project held at the end is the one from the second answer.
  EXPECT_EQ(setup().project("p1")->signature, "Ada");
  for (const RecordedRequest &request : server.requests()) {
    if (request.method == "PATCH") {
      EXPECT_FALSE(request.hasHeader("If-Match")) << "a field save sends no version";
    }
  }
}

// A list change sends the whole list, so it must start from the newest held project or it would
// wipe out what others added. Here a rename is answered with an extra domain while the list change
// waits behind it.
TEST_F(InboxSetupChangesTest, AListChangeIsBuiltFromTheHeldProjectAndSentWithoutAVersion) {
  signedIn();
  SetupProject held = setupProject("p1");
  held.domains = {"a.com", "b.com"};
  held.tags = {"spring"};
  holdProjects(setupPage(QList<SetupProject>{held}));
  // A field save held on the server: its answer carries version 7 and a domain another
  // member added.
  SetupProject saved = held;
  saved.name = QStringLiteral("Saved");
  saved.version = 7;
  saved.domains = {"a.com", "b.com", "c.com"};
  server.on("PATCH", projectPath).json(200, saved.toJson()).hold().once();
  // Answers with the domains it was sent, so the store ends up holding exactly the list in the
  // request.
  server.on("PATCH", projectPath).respond([](const RecordedRequest &request) {
    SetupProject answer = setupProject("p1");
    answer.version = 8;
    answer.tags = {"spring"};
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    for (const QJsonValue &domain : body.value("domains").toArray()) {
      answer.domains.append(domain.toString());
    }
    answer.domains.removeFirst(); // the fixture's own domain
    ScriptedReply reply;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = QJsonDocument(answer.toJson()).toJson();
    return reply;
  });
  SetupProjectPatch rename;
  rename.name = saved.name;
  std::optional<SaveOutcome> a, b;
  TaskHandle one = TaskHandle::start([&]() -> QCoro::Task<> {
    auto saving = setup().updateProject(held, rename);
    a = co_await saving;
  });
  // Worked on a.com, b.com and c.com from the rename's answer: b.com is removed, a.com is already
  // there and is not doubled, and d.com goes to the end, which gives a.com, c.com, d.com.
  SetupListChange domains{SetupListChange::Field::domains, {"d.com", "a.com"}, {"b.com"}};
  TaskHandle two = TaskHandle::start([&]() -> QCoro::Task<> {
    // `held` is the project from before the rename and lacks c.com. That c.com is sent all the
    // same shows that the list comes from the store and not from this argument.
    auto saving = setup().changeList(held, domains);
    b = co_await saving;
  });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return b.has_value(); }));
  EXPECT_EQ(*b, SaveOutcome::saved());
  const RecordedRequest &sentList = server.requests().constLast();
  EXPECT_FALSE(sentList.hasHeader("If-Match")) << "the project's version stays at home";
  EXPECT_EQ(bodyOf(sentList), (QJsonObject{{"domains", QJsonArray{"a.com", "c.com", "d.com"}}}))
      << "the other member's domain is kept";
  EXPECT_EQ(setup().project("p1")->domains, (QList<QString>{"a.com", "c.com", "d.com"}));

  // Tags too, and a conflict gives the conflict text.
  server.on("PATCH", projectPath).json(412, problem(412, false)).once();
  // Both earlier answers carried the tag spring, so adding autumn sends the two together, the held
  // one first.
  const SaveOutcome refused = QCoro::waitFor(
      setup().changeList(held, SetupListChange{SetupListChange::Field::tags, {"autumn"}, {}}));
  EXPECT_EQ(refused, SaveOutcome::refused(conflictText));
  EXPECT_FALSE(server.requests().constLast().hasHeader("If-Match"));
  EXPECT_EQ(bodyOf(server.requests().constLast()),
            (QJsonObject{{"tags", QJsonArray{"spring", "autumn"}}}));
}

// Follows the archived count through it all: 2 at the start, 3 once p1 leaves, 2 again after Undo,
// and still 2 after the refused deletion of p2.
TEST_F(InboxSetupChangesTest, ADeletionLeavesAtOnceAndARefusalBringsItBackAtTheEnd) {
  signedIn();
  SetupProjectPage page = setupPage(QStringList{"p1", "p2", "p3"});
  page.archivedCount = 2;
  holdProjects(page);
  setup().archived().set(setupPage(QStringList{"p8"}));
  setup().toggleSelection("p1", false);

  server.on("DELETE", projectPath).reply(204).hold().once();
  TaskHandle deleting =
      TaskHandle::start([&] { return setup().deleteProject(setupProject("p1")); });
  // The DELETE has arrived but is unanswered, so the next checks see what the store does ahead of
  // the answer: p1 is off the list, counted as archived and no longer selected.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(ids(setup().projects()), (QStringList{"p2", "p3"}));
  EXPECT_EQ(setup().projects().value()->archivedCount, 3);
  EXPECT_TRUE(setup().selected().isEmpty());
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !deleting.isRunning(); }));
  // Only after the server has agreed is p1 looked for in the archived list, where it goes in front
  // of p8.
  EXPECT_EQ(ids(setup().archived()), (QStringList{"p1", "p8"}));
  EXPECT_EQ(toastMessages(),
            QStringList{QStringLiteral(
                "Deleted \u201cProject p1\u201d. It\u2019s in Archived for 30 days.")});

  // Undo restores it, in place of nothing: first.
  server.on("POST", projectPath + "/restore").json(200, setupProject("p1").toJson());
  pressUndo();
  ASSERT_TRUE(waitUntil([&] { return ids(setup().projects()).contains("p1"); }));
  EXPECT_EQ(ids(setup().projects()), (QStringList{"p1", "p2", "p3"}));
  EXPECT_EQ(ids(setup().archived()), QStringList{"p8"});
  EXPECT_EQ(setup().projects().value()->archivedCount, 2);
  EXPECT_EQ(toastMessages().constLast(), QStringLiteral("Restored \u201cProject p1\u201d"));

  // A refused deletion: back at the end, the count taken back.
  server.on("DELETE", setupProjectsPath + "/p2").reply(500).once();
  // From p1, p2, p3 the deletion leaves p1, p3, and the refusal appends p2. Its old position is
  // not restored, and the count goes from 2 to 3 and back.
  finish(setup().deleteProject(setupProject("p2")));
  EXPECT_EQ(ids(setup().projects()), (QStringList{"p1", "p3", "p2"}));
  EXPECT_EQ(setup().projects().value()->archivedCount, 2);
  EXPECT_EQ(toastMessages().constLast(),
            QStringLiteral("Couldn\u2019t delete the project. ") + serverFailure);
}

// A toast can outlast the session it came from, so its action must check the session when it runs
// and not when the toast was made.
TEST_F(InboxSetupChangesTest, UndoAfterTheSessionWentSendsNothing) {
  signedIn();
  holdProjects(setupPage(QStringList{"p1"}));
  server.on("DELETE", projectPath).reply(204);
  finish(setup().deleteProject(setupProject("p1")));
  const QList<Toasts::Toast> toasts = shownToasts();
  ASSERT_EQ(toasts.size(), 1);
  model->session()->end();
  // Runs the action by the id copied before the session ended, so this does not depend on the
  // toast still being shown.
  model->toasts()->runAction(toasts.constLast().id);
  // Leaves time for a request to go out before none is counted.
  settle();
  EXPECT_EQ(count("POST", projectPath + "/restore"), 0);
}

// Covers an empty selection, one success with one failure, an Undo of both, and a run in which
// every deletion fails.
TEST_F(InboxSetupChangesTest, BulkDeletionGoesOneAtATimeAndUndoRestoresEveryProjectOfIt) {
  signedIn();
  holdProjects(setupPage(QStringList{"p1", "p2", "p3"}));
  finish(setup().deleteSelected());
  EXPECT_EQ(serviceRequests(), 0) << "nothing selected: nothing";
  EXPECT_TRUE(toastMessages().isEmpty());

  // p3 is selected before p1, yet p1 is deleted first: the order comes from the list and not from
  // the clicks.
  setup().toggleSelection("p3", false);
  setup().toggleSelection("p1", false);
  server.on("DELETE", projectPath).reply(204).hold().once();
  server.on("DELETE", setupProjectsPath + "/p3").reply(500).once();
  TaskHandle deleting = TaskHandle::start([&] { return setup().deleteSelected(); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  settle();
  EXPECT_EQ(count("DELETE", setupProjectsPath + "/p3"), 0) << "one request at a time";
  // p3 is still listed because a project leaves only when its own turn comes, not when the whole
  // run starts.
  EXPECT_EQ(ids(setup().projects()), (QStringList{"p2", "p3"})) << "in list order";
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !deleting.isRunning(); }));
  // The refused p3 comes back at the end, which is where it stood before.
  EXPECT_EQ(ids(setup().projects()), (QStringList{"p2", "p3"}));
  EXPECT_TRUE(setup().selected().isEmpty());
  // Of the two deletions only the successful one is counted in the summary, and the failure has
  // its own toast, shown first.
  EXPECT_EQ(
      toastMessages(),
      (QStringList{QStringLiteral("Couldn\u2019t delete \u201cProject p3\u201d. ") + serverFailure,
                   QStringLiteral("Deleted 1 project. They\u2019re in Archived for 30 days.")}));

  // Undo asks for both, the failed one too, one after the other.
  server.on("POST", projectPath + "/restore").json(200, setupProject("p1").toJson());
  server.on("POST", setupProjectsPath + "/p3/restore").json(200, setupProject("p3").toJson());
  pressUndo();
  // The restorations go in turn with p3 second, so once its request is seen the one for p1 must
  // already have been counted.
  ASSERT_TRUE(waitUntil([&] { return count("POST", setupProjectsPath + "/p3/restore") == 1; }));
  EXPECT_EQ(count("POST", projectPath + "/restore"), 1);
  // The summary went with its Undo; each restoration toasts.
  ASSERT_TRUE(waitUntil([&] { return toastMessages().size() == 3; }));
  EXPECT_EQ(ids(setup().projects()), (QStringList{"p1", "p2", "p3"})) << "p3 replaced in place";

  // Every deletion failing: one toast each, no summary, the selection emptied.
  clock.advance(std::chrono::seconds(10)); // the earlier toasts go
  ASSERT_TRUE(waitUntil([&] { return toastMessages().isEmpty(); }));
  // Selects p1, p2 and p3, so exactly three failure toasts are due below, with no room for a
  // summary.
  setup().selectAll();
  server.on("DELETE", projectPath).reply(500);
  server.on("DELETE", setupProjectsPath + "/p2").reply(500);
  server.on("DELETE", setupProjectsPath + "/p3").reply(500);
  finish(setup().deleteSelected());
  EXPECT_EQ(toastMessages().size(), 3);
  for (const QString &message : toastMessages()) {
    EXPECT_TRUE(message.startsWith(QStringLiteral("Couldn\u2019t delete \u201c")))
        << message.toStdString();
  }
  EXPECT_TRUE(setup().selected().isEmpty());
}

// Restoring puts the answered project into the active list and takes it out of the archived one. A
// project that is already active is replaced where it stands, and a failure shows only as a toast.
TEST_F(InboxSetupChangesTest, RestoresOfProjectsAndDomainsAndTheirFailures) {
  signedIn();
  holdProjects(setupPage(QStringList{"p1", "p2"}));
  // p1 is put in both lists, so the restoration has to replace one entry and remove the other.
  setup().archived().set(setupPage(QStringList{"p1"}));
  SetupProject back = setupProject("p1");
  back.name = QStringLiteral("Back");
  server.on("POST", projectPath + "/restore").json(200, back.toJson()).once();
  finish(setup().restoreProject(setupProject("p1")));
  EXPECT_EQ(ids(setup().projects()), (QStringList{"p1", "p2"})) << "replaced in place";
  EXPECT_EQ(setup().project("p1")->name, "Back");
  EXPECT_TRUE(ids(setup().archived()).isEmpty());

  server.on("POST", projectPath + "/restore").reply(500).once();
  finish(setup().restoreProject(setupProject("p1")));
  EXPECT_EQ(toastMessages().constLast(),
            QStringLiteral("Couldn\u2019t restore the project. ") + serverFailure);

  SetupProject withDomain = back;
  // The answer is a whole project that now includes the domain, and the store takes its list of
  // domains from there.
  withDomain.domains.append(QStringLiteral("old.com"));
  server.on("POST", projectPath + "/archived-domains/restore")
      .json(200, withDomain.toJson())
      .once();
  finish(setup().restoreDomain(back, "old.com"));
  EXPECT_EQ(bodyOf(server.lastRequest()), (QJsonObject{{"domain", "old.com"}}));
  EXPECT_EQ(toastMessages().constLast(), "old.com is back in Domains");
  EXPECT_TRUE(setup().project("p1")->domains.contains("old.com"));
  server.on("POST", projectPath + "/archived-domains/restore").reply(500).once();
  finish(setup().restoreDomain(back, "old.com"));
  EXPECT_EQ(toastMessages().constLast(),
            QStringLiteral("Couldn\u2019t restore old.com. ") + serverFailure);
  // Neither the successful nor the failed restorations may leave p1 marked as busy.
  EXPECT_TRUE(setup().busy().isEmpty());
}

TEST_F(InboxSetupChangesTest, PhotosUploadAsOneLineOfBase64AndLoadOncePerVersion) {
  signedIn();
  holdProjects(setupPage(QStringList{"p1"}));
  // 200 bytes make 268 characters of base64 (67 groups of 4), far beyond the 76 at which MIME
  // encoders break a line, so an encoder that wraps would be noticed.
  const QByteArray bytes(200, '\xff');
  SetupProject withPhoto = setupProject("p1");
  withPhoto.hasPhoto = true;
  withPhoto.version = 4;
  server.on("PUT", projectPath + "/photo").json(200, withPhoto.toJson()).once();
  EXPECT_EQ(QCoro::waitFor(setup().savePhoto(setupProject("p1"), "image/png", bytes)),
            SaveOutcome::saved());
  const QJsonObject sent = bodyOf(server.lastRequest());
  EXPECT_EQ(sent.value("type"), "image/png");
  EXPECT_EQ(sent.value("data").toString().toLatin1(), bytes.toBase64());
  // JSON writes a line break inside a string as a backslash and an n, so that pair is looked for
  // and not the raw character.
  EXPECT_FALSE(server.lastRequest().body.contains("\\n")) << "no line breaks";
  // The uploaded bytes are held right after the save, without fetching them from the server.
  EXPECT_EQ(setup().photos().value("p1"), bytes);
  EXPECT_EQ(toastMessages().constLast(), "Photo saved");

  server.on("PUT", projectPath + "/photo").json(409, problem(409, true)).once();
  // A conflict over a photo has its own text, and the bytes saved before stay in place of the
  // refused ones.
  EXPECT_EQ(QCoro::waitFor(setup().savePhoto(withPhoto, "image/png", "x")),
            SaveOutcome::refused(
                QStringLiteral("This photo changed since you opened it. Reload and try again.")));
  EXPECT_EQ(setup().photos().value("p1"), bytes);

  // The photo of version 4 is fetched once; a fetch still in flight is sent again.
  server.on("GET", projectPath + "/photo").reply(200, "png4");
  // An upload does not count as a fetch: although bytes are held, the first load still asks for
  // version 4 and replaces them.
  finish(setup().loadPhoto(withPhoto));
  EXPECT_EQ(server.lastRequest().query(), "v=4");
  EXPECT_EQ(setup().photos().value("p1"), "png4");
  finish(setup().loadPhoto(withPhoto));
  EXPECT_EQ(count("GET", projectPath + "/photo"), 1);
  SetupProject newer = withPhoto;
  newer.version = 5;
  setup().setPhoto("p1", {}, 4);
  server.on("GET", projectPath + "/photo").reply(200, "png5").hold().once();
  TaskHandle first = TaskHandle::start([&] { return setup().loadPhoto(newer); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // The version is recorded when the request goes out and not when the answer comes, since the
  // answer is still held here.
  EXPECT_EQ(setup().photoVersions().value("p1"), 5);

  // Without a photo the held one goes; nothing is sent.
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !first.isRunning(); }));
  // Counted afresh, so the check below concerns the next load alone.
  const qsizetype before = count("GET", projectPath + "/photo");
  finish(setup().loadPhoto(setupProject("p1")));
  EXPECT_FALSE(setup().photos().contains("p1"));
  EXPECT_EQ(count("GET", projectPath + "/photo"), before);

  server.on("DELETE", projectPath + "/photo").json(200, setupProject("p1").toJson()).once();
  // Removing a photo reports both its success and its failure by toast, where saving one also
  // returns an outcome.
  finish(setup().removePhoto(withPhoto));
  EXPECT_EQ(toastMessages().constLast(), "Photo removed");
  server.on("DELETE", projectPath + "/photo").reply(500).once();
  finish(setup().removePhoto(withPhoto));
  EXPECT_EQ(toastMessages().constLast(),
            QStringLiteral("Couldn\u2019t remove the photo. ") + serverFailure);
}

using ProjectLoadAnswer = std::expected<InboxSetupStore::ProjectLoad, APIError>;

// A 404 is a proper answer, notFound, while a 500 comes back as an error and also raises a toast.
// Without a session the result is notSent.
TEST_F(InboxSetupChangesTest, LoadingOneProjectTellsFoundNotFoundAndFailed) {
  signedIn();
  holdProjects(setupPage(QStringList{"p2"}));
  server.on("GET", projectPath).json(200, setupProject("p1").toJson()).once();
  EXPECT_EQ(QCoro::waitFor(setup().loadProject("p1")),
            ProjectLoadAnswer(InboxSetupStore::ProjectLoad::found));
  EXPECT_EQ(ids(setup().projects()), (QStringList{"p2", "p1"})) << "appended";
  server.on("GET", projectPath).json(404, problem(404, true)).once();
  EXPECT_EQ(QCoro::waitFor(setup().loadProject("p1")),
            ProjectLoadAnswer(InboxSetupStore::ProjectLoad::notFound));
  server.on("GET", projectPath).reply(500).once();
  const auto failed = QCoro::waitFor(setup().loadProject("p1"));
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().status(), 500);
  EXPECT_EQ(toastMessages().constLast(),
            QStringLiteral("Couldn\u2019t load the project. ") + serverFailure);
  InboxSetupStore alone;
  EXPECT_EQ(QCoro::waitFor(alone.loadProject("p1")),
            ProjectLoadAnswer(InboxSetupStore::ProjectLoad::notSent));
}

} // namespace inboxsetupchangestest
} // namespace vto::test
