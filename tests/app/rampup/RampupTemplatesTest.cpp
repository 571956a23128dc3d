/*
 * Checks the operations on roadmap templates: create, rename, edit stages, archive, restore and
 * delete for good. Each test puts a template list into the store, scripts the server's answer,
 * runs the operation to its end with finish, and compares the request, the list, the archived
 * count and the toasts. Archiving changes the list before the server answers, so those tests hold
 * the answer back to see both the early change and what follows it.
 */
#include "RampupFixture.h"

namespace vto::test {
namespace rampuptemplatestest {

class RampupTemplatesTest : public RampupFixture {
protected:
  // Template b is held at version 4, which the rename test expects back in the If-Match header.
  // Passing nullopt for archived stands for a list whose archived count is unknown, which the
  // operations treat as 0.
  void holdABC(std::optional<qint64> archived = 1) {
    holdTemplates({roadmapTemplate("a", "Alpha"), roadmapTemplate("b", "Beta", 4),
                   roadmapTemplate("c", "Gamma")},
                  archived);
  }
  // The tail is either an id or an id with an action, such as b/restore.
  QByteArray templatePath(const QByteArray &tail) const { return templatesPath + '/' + tail; }
};

TEST_F(RampupTemplatesTest, CreateSendsGoogleStagesAndAppends) {
  signedIn();
  holdABC();
  RoadmapTemplate created = roadmapTemplate("d", "Delta");
  server.on("POST", templatesPath).json(201, created.toJson()).once();
  const auto answer = finish(templateOps().createTemplate("Delta"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->id, "d");
  const QJsonObject body = bodyOf(sent("POST", templatesPath).first());
  EXPECT_EQ(body.value("name"), "Delta");
  EXPECT_FALSE(body.contains("provider"));
  QJsonArray google;
  // The body is compared with the google default stages in full and in order, although no provider
  // is sent along.
  for (const RoadmapStage &stage : Roadmap::defaultStages("google")) {
    google.append(stage.toJson());
  }
  EXPECT_EQ(body.value("stages").toArray(), google);
  EXPECT_EQ(templateIds(), (QStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(archivedCount(), 1);
  EXPECT_EQ(toastMessages(), QStringList{"Template \u201cDelta\u201d created"});

  server.on("POST", templatesPath).reply(500).once();
  const auto failed = finish(templateOps().createTemplate("Epsilon"));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Something went wrong on our side. Please try again.");
  // The one toast is from the first, successful create; the caller gets this error as a value and
  // decides how to show it.
  EXPECT_EQ(toastMessages().size(), 1) << "no toast for a failure handed back";
}

TEST_F(RampupTemplatesTest, RenameNamesTheRowsAtOnceAndStagesReloadAfterTheToast) {
  signedIn();
  holdABC();
  RampupItem onB = rampupRow("m1");
  // Only m1 is moved to template b. The row m2 stays on its default template and must keep that
  // name, which shows that a rename touches just the rows whose plan has the renamed id.
  onB.plan->templateId = QStringLiteral("b");
  holdRows({onB, rampupRow("m2")});
  RoadmapTemplate renamed = roadmapTemplate("b", "Bravo", 5);
  server.on("PUT", templatePath("b")).json(200, renamed.toJson()).once();
  // An empty result means success; a failure comes back as the message to show. The If-Match
  // header carries version 4 from the template passed in, and the store then takes version 5 from
  // the answer.
  EXPECT_EQ(finish(templateOps().renameTemplate(roadmapTemplate("b", "Beta", 4), "Bravo")),
            std::nullopt);
  const RecordedRequest put = sent("PUT", templatePath("b")).first();
  EXPECT_EQ(put.header("If-Match"), QByteArray("\"4\""));
  EXPECT_EQ(bodyOf(put), (QJsonObject{{"name", "Bravo"}}));
  EXPECT_EQ(rampup().item("m1")->plan->templateName, "Bravo");
  EXPECT_EQ(rampup().item("m2")->plan->templateName, "Google Workspace");
  EXPECT_EQ(rampup().roadmapTemplate("b")->version, 5);
  EXPECT_EQ(count("GET", rampupPath), 0) << "a rename reloads nothing";

  // Changed stages alter the rows' plans, so unlike a rename this save triggers a reload, whose
  // answers have to be ready before it starts.
  serveAll({onB});
  server.on("PUT", templatePath("b")).json(200, renamed.toJson()).once();
  EXPECT_EQ(
      finish(templateOps().updateTemplateStages(renamed, Roadmap::defaultStages("microsoft"))),
      std::nullopt);
  EXPECT_EQ(toastMessages(),
            (QStringList{"Template renamed", "Schedule saved. Accounts on it update from today."}));
  EXPECT_TRUE(bodyOf(sent("PUT", templatePath("b")).last()).contains("stages"));
  ASSERT_TRUE(waitUntil([&] { return count("GET", rampupPath) == 1; }))
      << "the reload runs after the save returned";

  server.on("PUT", templatePath("b")).json(409, QJsonObject{{"status", 409}}).once();
  EXPECT_EQ(finish(templateOps().renameTemplate(renamed, "Other")),
            "This template changed since you opened it. Close and try again.");
}

TEST_F(RampupTemplatesTest, ArchiveLeavesAtOnceAndUndoRestores) {
  signedIn();
  holdABC(std::nullopt);
  server.on("DELETE", templatePath("b")).reply(204).hold().once();
  auto archiving = templateOps().archiveTemplate(roadmapTemplate("b", "Beta", 4));
  // The task has already taken b out of the list by the time the call returns, while the server's
  // answer is still held.
  EXPECT_EQ(templateIds(), (QStringList{"a", "c"})) << "gone before the answer";
  EXPECT_EQ(archivedCount(), 1) << "an absent count counts 0";
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  finish(std::move(archiving));
  EXPECT_TRUE(sent("DELETE", templatePath("b")).first().query().isEmpty()) << "not for good";
  ASSERT_EQ(shownToasts().size(), 1);
  const Toasts::Toast toast = shownToasts().first();
  EXPECT_EQ(toast.message, "Archived \u201cBeta\u201d. Its accounts keep their roadmaps.");
  ASSERT_TRUE(toast.hasAction());
  EXPECT_EQ(toast.actionLabel, "Undo");

  server.on("POST", templatePath("b/restore"))
      .json(200, roadmapTemplate("b", "Beta", 5).toJson())
      .once();
  // Runs what the Undo button would run. The restored template is appended rather than put back in
  // its old place, hence a, c, b.
  toast.action();
  ASSERT_TRUE(waitUntil([&] { return templateIds().size() == 3; }));
  EXPECT_EQ(templateIds(), (QStringList{"a", "c", "b"})) << "restored at the end";
  EXPECT_EQ(archivedCount(), 0);
  EXPECT_EQ(toastMessages().last(), "Restored \u201cBeta\u201d");
}

TEST_F(RampupTemplatesTest, ARefusedArchiveComesBackAtTheEnd) {
  struct Case {
    const char *name;
    QString id;
    bool shrink; // the list lost its other templates meanwhile
    QStringList ids;
  };
  const Case cases[] = {
      {"the middle one", "b", false, {"a", "c", "b"}},
      {"the first one", "a", false, {"b", "c", "a"}},
      {"the last one", "c", false, {"a", "b", "c"}},
      {"after what is left when the list shrank meanwhile", "c", true, {"a", "c"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    signedIn();
    holdABC(2);
    server.on("DELETE", templatePath(c.id.toUtf8())).reply(500).hold().once();
    auto archiving = templateOps().archiveTemplate(roadmapTemplate(c.id, "X"));
    // The count follows the early removal, from 2 to 3, and has to fall back to 2 once the server
    // refuses.
    EXPECT_EQ(archivedCount(), 3);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    if (c.shrink) {
      // Replaces the list while the request is pending. It carries the count of 3 already reached,
      // so the same step back to 2 applies, and c is appended to the lone a.
      holdTemplates({roadmapTemplate("a", "Alpha")}, 3);
    }
    server.releaseAll();
    finish(std::move(archiving));
    EXPECT_EQ(templateIds(), c.ids);
    EXPECT_EQ(archivedCount(), 2);
    EXPECT_EQ(toastMessages().last(),
              "Couldn\u2019t archive the template. Something went wrong on our side. Please try "
              "again.");
    model.reset();
  }
}

TEST_F(RampupTemplatesTest, RestoreAndDeleteKeepCountsAtZeroOrAbove) {
  signedIn();
  holdABC(std::nullopt);
  TemplatePage archived;
  // The template b is in both the archived and the active list here. Restoring it must take it out
  // of the archived one, leaving z, without adding a second b to the active one.
  archived.items = {roadmapTemplate("z", "Zeta"), roadmapTemplate("b", "Beta")};
  rampup().archived().set(archived);

  // Restoring a template already listed does not double it, yet lowers the count.
  server.on("POST", templatePath("b/restore")).json(200, roadmapTemplate("b", "Beta").toJson());
  finish(templateOps().restoreTemplate(roadmapTemplate("b", "Beta")));
  EXPECT_EQ(templateIds(), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(archivedCount(), 0) << "an absent count becomes 0";
  EXPECT_EQ(rampup().archived().value()->items.size(), 1);

  server.on("DELETE", templatePath("z")).reply(204);
  finish(templateOps().deleteTemplateForGood(roadmapTemplate("z", "Zeta")));
  // The query is what sets a permanent delete apart from an archive, which sends DELETE to the
  // same path without one.
  EXPECT_EQ(sent("DELETE", templatePath("z")).first().query(), "permanent=1");
  EXPECT_EQ(archivedCount(), 0) << "never below 0";
  // With z gone the archived page has no items left, and its state must turn to empty.
  EXPECT_EQ(rampup().archived().state().kind(), ScreenState<TemplatePage>::Kind::empty);
  EXPECT_EQ(toastMessages(),
            (QStringList{"Restored \u201cBeta\u201d", "Deleted \u201cZeta\u201d"}));

  server.on("DELETE", templatePath("q")).reply(500).once();
  finish(templateOps().deleteTemplateForGood(roadmapTemplate("q", "Q")));
  EXPECT_TRUE(toastMessages().last().startsWith("Couldn\u2019t delete the template. "));
  server.on("POST", templatePath("q/restore")).reply(500).once();
  finish(templateOps().restoreTemplate(roadmapTemplate("q", "Q")));
  EXPECT_TRUE(toastMessages().last().startsWith("Couldn\u2019t restore the template. "));
}

TEST_F(RampupTemplatesTest, AnUndoAfterTheSessionEndedSendsNothing) {
  signedIn();
  holdABC();
  server.on("DELETE", templatePath("a")).reply(204);
  finish(templateOps().archiveTemplate(roadmapTemplate("a", "Alpha")));
  ASSERT_EQ(shownToasts().size(), 1);
  const Toasts::Toast toast = shownToasts().first();
  // Keeps the session object alive after endSession, so that the Undo action is tested against an
  // ended session and not merely a destroyed one.
  const std::shared_ptr<WorkspaceSession> kept = model->session();
  model->endSession();
  toast.action();
  // The action may only queue its work, so events are processed twice to give a wrongly sent
  // request the chance to show up before the count is read.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(count("POST", templatePath("a/restore")), 0);
}

} // namespace rampuptemplatestest
} // namespace vto::test
