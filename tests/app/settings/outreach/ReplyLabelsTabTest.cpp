/*
 * Runs the reply labels tab and its editor against a scripted server and checks the requests sent,
 * the texts shown and which views or buttons exist. A test that needs the window signs in, scripts
 * the answers, then calls openLabels, which returns only when the first load has ended, well or
 * badly. The JSON from labelJson goes into the scripted list and, through labelOf, into the tab's
 * own methods, so both sides describe the same label. The server keeps no labels of its own: a
 * reload shows whatever was scripted last. Wording and sorting rules are checked directly on
 * static functions, without a session.
 */
#include "settings/MembersTabFixture.h"

#include "settings/outreach/LabelModal.h"
#include "settings/outreach/LabelSentiment.h"
#include "settings/outreach/ReplyLabelsTab.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/settings/ManagedLabel.h"
#include "overlays/host/Toasts.h"
#include "tables/table/VtoTable.h"

#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTimeZone>

namespace vto::test {
namespace replylabelstabtest {

inline const QByteArray labelsPath = "/api/v1/w/north/reply-labels";

// The name is the key with its first letter raised, so "warm" becomes "Warm", the form the titles
// and toasts below expect. The key must not be empty, because its first character is read.
QJsonObject labelJson(const QString &key, const QString &sentiment, qint64 replies = 0,
                      bool builtIn = false) {
  return QJsonObject{{"key", key},
                     {"name", key.at(0).toUpper() + key.mid(1)},
                     {"sentiment", sentiment},
                     {"useWithAi", true},
                     {"builtIn", builtIn},
                     {"replies", replies}};
}

// The JSON must parse as a label, since the result is dereferenced without a check.
ManagedLabel labelOf(const QJsonObject &json) {
  return *ManagedLabel::fromJson(json);
}

// The archived count is passed in, not counted from the items, so a live list can announce
// archived labels that it does not contain.
QJsonObject listJson(const QJsonArray &items, qint64 archived = 0) {
  return QJsonObject{{"items", items}, {"archivedCount", archived}};
}

// The Reply labels tab alone in the window's frame.
class ReplyLabelsTabTest : public MembersTabFixture {
protected:
  void SetUp() override {
    MembersTabFixture::SetUp();
    // A fixed locale and time zone keep texts such as "1,234" and "Mar 31, 2026" the same on every
    // machine. The setting is shared by the whole process, which is why TearDown resets it.
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  }
  void TearDown() override {
    MembersTabFixture::TearDown();
    Format::resetEnvironment();
  }

  // Answers the live list, and the archived one when `archived` is given.
  void serve(const QJsonObject &live, std::optional<QJsonObject> archived = std::nullopt) {
    // Both lists come from the same path and differ only in the query, so one handler must choose
    // between them on each request. It captures the lists by value because it runs long after
    // serve has returned.
    server.on("GET", labelsPath).respond([live, archived](const RecordedRequest &request) {
      ScriptedReply reply;
      reply.headers = {{"Content-Type", "application/json"}};
      const bool old = request.query() == "archived=1";
      // A test that gives no archived list still answers an archive request with a valid, empty
      // one.
      reply.body = QJsonDocument(old ? archived.value_or(listJson({})) : live)
                       .toJson(QJsonDocument::Compact);
      return reply;
    });
  }

  // Opens a fresh tab on the signed-in session, or on the one given. The member labels then points
  // to this newest tab, while references from earlier calls still name the older ones.
  ReplyLabelsTab &openLabels(WorkspaceSession *session = nullptr) {
    WorkspaceSession *in = session != nullptr ? session : model->session().get();
    labels = new ReplyLabelsTab(in, SettingsStore::of(*in), model.get());
    host(labels, QSize(1000, 700));
    // Waits for the end of loading, not for a value, so a test can also open the tab on a failing
    // answer. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(
        waitUntil([&] { return !labels->live().isLoading() && !labels->live().refreshing(); }));
    settle();
    return *labels;
  }

  // Gives null when no modal is open or when the modal holds something else, such as a question.
  // It looks afresh on each call, so the tests wait for null as the sign that a save has closed
  // the editor.
  LabelModal *editor() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<LabelModal *>(modal->content()) : nullptr;
  }

  // A field without a message line gives an empty text, so a missing helper fails a comparison
  // instead of crashing.
  static QString helperOf(const VtoField *field) {
    const TextBlock *line = field->messageLine();
    return line != nullptr ? line->text() : QString();
  }

  void picture(const QString &state, ColorScheme scheme) {
    savePicture(QStringLiteral("labels"), state, scheme);
    expectShownRight();
  }

  // Null until openLabels is called, then the tab opened last.
  ReplyLabelsTab *labels = nullptr;
};

TEST_F(ReplyLabelsTabTest, TheSentimentVocabulary) {
  // The last two cases are values outside the three known ones: they offer no choice, look neutral
  // and sort as 0, level with positive. The match is case-sensitive, so "Positive" is unknown too,
  // although it is shown with the same word as "positive".
  const struct {
    QString sentiment;
    std::optional<QString> choice;
    BadgeTone tone;
    int sort;
    QString shown;
  } cases[] = {
      {"positive", "Positive", BadgeTone::success, 0, "Positive"},
      {"neutral", "Neutral", BadgeTone::neutral, 1, "Neutral"},
      {"negative", "Negative", BadgeTone::danger, 2, "Negative"},
      {"very keen", std::nullopt, BadgeTone::neutral, 0, "Very Keen"},
      {"Positive", std::nullopt, BadgeTone::neutral, 0, "Positive"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sentiment.toStdString());
    EXPECT_EQ(LabelSentiment::choiceTitle(c.sentiment), c.choice);
    EXPECT_EQ(LabelSentiment::tone(c.sentiment), c.tone);
    EXPECT_EQ(LabelSentiment::sortNumber(c.sentiment), c.sort);
    EXPECT_EQ(LabelSentiment::shown(c.sentiment), c.shown);
  }
  EXPECT_EQ(LabelSentiment::help("negative"), "Stops the campaign\u2019s follow-ups to that lead.");
  // A sentiment without a text of its own is described as having no effect on the campaign.
  EXPECT_EQ(LabelSentiment::help("other"), "Changes nothing on the campaign.");
}

TEST_F(ReplyLabelsTabTest, TheQuestionsCountTheReplies) {
  // Zero drops the part about replies from both texts; one and two check the choice between
  // "reply" and "replies".
  const struct {
    qint64 replies;
    QString remove;
    QString forGood;
  } cases[] = {
      {0, "No new reply can get it. It moves to Archived for 30 days, so you can restore it.",
       "This can\u2019t be undone."},
      {1,
       "No new reply can get it. It moves to Archived for 30 days, so you can restore it; its 1 "
       "reply keep it until then.",
       "It comes off 1 reply, which go back to no label. This can\u2019t be undone."},
      {2,
       "No new reply can get it. It moves to Archived for 30 days, so you can restore it; its 2 "
       "replies keep it until then.",
       "It comes off 2 replies, which go back to no label. This can\u2019t be undone."},
  };
  for (const auto &c : cases) {
    const ManagedLabel label = labelOf(labelJson("warm", "positive", c.replies));
    EXPECT_EQ(ReplyLabelsTab::deleteBody(label), c.remove);
    EXPECT_EQ(ReplyLabelsTab::deleteForGoodBody(label), c.forGood);
  }
}

TEST_F(ReplyLabelsTabTest, SentimentSortsPositiveNeutralNegativeAndTheSortSurvivesViews) {
  // The rows arrive with the negative one first, so an unsorted result would fail. Their sort
  // numbers are 2, 1, 0 and 0, which gives odd, good, meh, bad; of the two zeros, odd stays first
  // as it does in the input.
  const QList<ManagedLabel> rows{
      labelOf(labelJson("bad", "negative")), labelOf(labelJson("meh", "neutral")),
      labelOf(labelJson("odd", "keen")), labelOf(labelJson("good", "positive"))};
  const auto sorted = sortRows(std::optional(rows), ReplyLabelsTab::liveColumns(),
                               std::optional(VtoSort{QStringLiteral("sentiment"), true}));
  QStringList keys;
  for (const ManagedLabel &row : *sorted) {
    keys << row.key;
  }
  EXPECT_EQ(keys, (QStringList{"odd", "good", "meh", "bad"})) << "the unknown sorts with positive";

  signedIn();
  // The live list announces one archived label so that the archive button has something to lead
  // to.
  serve(listJson({labelJson("bad", "negative"), labelJson("good", "positive")}, 1),
        listJson({labelJson("old", "neutral")}));
  ReplyLabelsTab &shown = openLabels();
  // The sort is changed in the live view only. It must then show up in the archived table, and
  // still be there after going back.
  shown.setSort(VtoSort{QStringLiteral("name"), false});
  shown.archiveButton()->click();
  // The archived list is fetched when the archive is opened, so its value has to be awaited.
  ASSERT_TRUE(waitUntil([&] { return shown.old().value() != nullptr; }));
  EXPECT_EQ(shown.archivedTable()->sort(), (VtoSort{QStringLiteral("name"), false}));
  shown.backButton()->click();
  EXPECT_EQ(shown.liveTable()->sort(), (VtoSort{QStringLiteral("name"), false}));
}

TEST_F(ReplyLabelsTabTest, BuiltInRowsEditOnlyAndTheArchiveCountIsGrouped) {
  signedIn();
  // The number on the button comes from the count in the answer, here 1234, and not from the two
  // rows listed.
  serve(listJson({labelJson("interested", "positive", 3, true), labelJson("custom", "neutral")},
                 1234));
  ReplyLabelsTab &shown = openLabels();
  ASSERT_TRUE(shown.archiveButton());
  EXPECT_TRUE(shown.archiveButton()->isVisibleTo(&shown));
  EXPECT_EQ(shown.archiveButton()->title(), "Archived (1,234)");

  // With nothing archived there is no archive button.
  serve(listJson({labelJson("custom", "neutral")}, 0));
  // This is a second tab, so the checks go through labels; shown still names the first one.
  openLabels();
  // Here the button exists and is merely hidden. In a member's session the pointer itself is null.
  EXPECT_FALSE(labels->archiveButton()->isVisibleTo(labels));
}

// Goes through a declined delete, an accepted one and its undo on the same label, counting
// requests after each step.
TEST_F(ReplyLabelsTabTest, DeletingMovesToArchivedWithUndoThatRestores) {
  signedIn();
  serve(listJson({labelJson("warm", "positive", 2)}));
  ReplyLabelsTab &shown = openLabels();
  server.on("DELETE", labelsPath + "/warm").json(200, QJsonObject{});
  server.on("POST", labelsPath + "/warm/restore").json(200, QJsonObject{});
  const ManagedLabel warm = labelOf(labelJson("warm", "positive", 2));

  shown.deleteLabel(warm);
  // The question has to be on screen before it can be read or answered.
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Delete the label \u201CWarm\u201D?");
  EXPECT_EQ(confirmBody(), ReplyLabelsTab::deleteBody(warm));
  answerConfirm(false);
  ASSERT_TRUE(waitUntil([&] { return !confirmShown(); }));
  // Runs whatever the answer may have queued, so that a request sent in spite of the refusal would
  // be counted below.
  QCoreApplication::processEvents();
  EXPECT_EQ(count("DELETE", labelsPath + "/warm"), 0) << "declined: nothing sent";

  // Opening the tab has already loaded the list, so reloads are counted from here: one after the
  // delete and a second after the undo.
  const qsizetype loads = count("GET", labelsPath);
  shown.deleteLabel(warm);
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  ASSERT_TRUE(waitUntil(
      [&] { return everyToast.contains("Deleted \u201CWarm\u201D. It\u2019s in Archived."); }));
  EXPECT_EQ(count("DELETE", labelsPath + "/warm"), 1);
  EXPECT_EQ(last("DELETE", labelsPath + "/warm")->query(), "") << "to Archived, not for good";
  EXPECT_EQ(count("GET", labelsPath), loads + 1);

  // Undo: the restore, a reload, then the restored toast.
  const Toasts::Toast *toast = nullptr;
  // The recorded toasts are plain texts, so the toast itself must be found to reach its action. If
  // several begin with "Deleted ", the last one is taken.
  for (const Toasts::Toast &t : model->toasts()->toasts()) {
    if (t.message.startsWith("Deleted ")) {
      toast = &t;
    }
  }
  ASSERT_TRUE(toast);
  ASSERT_TRUE(toast->hasAction());
  EXPECT_EQ(toast->actionLabel, "Undo");
  model->toasts()->runAction(toast->id);
  // The restored toast comes last in the undo, so once it is there both the restore and the reload
  // can be counted.
  ASSERT_TRUE(waitUntil([&] {
    return !everyToast.isEmpty() && everyToast.constLast() == "Label \u201CWarm\u201D restored";
  }));
  EXPECT_EQ(count("POST", labelsPath + "/warm/restore"), 1);
  EXPECT_EQ(count("GET", labelsPath), loads + 2) << "reloaded before the toast";
}

TEST_F(ReplyLabelsTabTest, TheArchiveRestoresAndDeletesForGood) {
  signedIn();
  QJsonObject archived = labelJson("cold", "negative", 3);
  archived.insert("archivedAt", "2026-03-01T10:00:00Z");
  // The live list is empty but counts one archived label, since the archive button is hidden at
  // zero. The second archived label has no archivedAt, so the list must also load without that
  // date.
  serve(listJson({}, 1), listJson({archived, labelJson("bare", "neutral")}));
  ReplyLabelsTab &shown = openLabels();
  shown.archiveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return shown.old().value() != nullptr; }));
  EXPECT_TRUE(shown.showsArchived());
  EXPECT_TRUE(shown.archivedView()->isVisibleTo(&shown));
  EXPECT_FALSE(shown.liveView()->isVisibleTo(&shown));
  EXPECT_EQ(last("GET", labelsPath)->query(), "archived=1");

  // Goes for good 30 × 24 hours after the deletion; without a date, "-".
  EXPECT_EQ(Format::dayMonthYearAfter30Days(QStringLiteral("2026-03-01T10:00:00Z")),
            "Mar 31, 2026");
  EXPECT_EQ(Format::dayMonthYearAfter30Days(std::nullopt), "-");

  // The answer is tied to the path alone; the query is checked once the request has been made.
  server.on("DELETE", labelsPath + "/cold").json(200, QJsonObject{});
  shown.deleteForGood(labelOf(archived));
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Delete \u201CCold\u201D for good?");
  EXPECT_EQ(confirmBody(),
            "It comes off 3 replies, which go back to no label. This can\u2019t be undone.");
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] {
    return !everyToast.isEmpty() &&
           everyToast.constLast() == "Label \u201CCold\u201D deleted for good";
  }));
  // This query is what separates deleting for good from moving to Archived, which goes to the same
  // path with an empty query.
  EXPECT_EQ(last("DELETE", labelsPath + "/cold")->query(), "permanent=1");

  // Back to the labels without a reload.
  const qsizetype loads = count("GET", labelsPath);
  shown.backButton()->click();
  EXPECT_FALSE(shown.showsArchived());
  // Gives an unwanted reload the chance to start before the requests are counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(count("GET", labelsPath), loads);
}

// Takes the editor through its three forms in turn. Each has to be closed, by a successful save or
// by dismissing it, before the next is opened.
TEST_F(ReplyLabelsTabTest, TheEditorForNewEditedAndBuiltInLabels) {
  signedIn();
  serve(listJson({labelJson("interested", "positive", 1, true), labelJson("meh", "neutral", 2)}));
  ReplyLabelsTab &shown = openLabels();

  // Without a label the editor starts blank, with the positive sentiment chosen and use with AI
  // switched on.
  shown.openEditor(std::nullopt);
  ASSERT_TRUE(editor());
  EXPECT_EQ(model->overlays()->modal()->title, "New reply label");
  EXPECT_EQ(editor()->name(), "");
  EXPECT_EQ(editor()->sentiment(), "positive");
  EXPECT_EQ(helperOf(editor()->sentimentBox()), "Counts as an opportunity.");
  EXPECT_TRUE(editor()->useWithAi());
  EXPECT_EQ(editor()->saveButton()->title(), "Add label");
  // The selection is set and its signal emitted by hand, as a click would do both, so that the
  // helper text follows the new choice.
  editor()->sentimentChoice()->setSelection(QStringLiteral("negative"));
  emit editor()->sentimentChoice()->selectionChanged(QStringLiteral("negative"));
  EXPECT_EQ(helperOf(editor()->sentimentBox()),
            "Stops the campaign\u2019s follow-ups to that lead.");
  // One character over the limit of 40 is dropped while typing.
  type(editor()->nameField(), QString(41, QLatin1Char('n')));
  EXPECT_EQ(editor()->name(), QString(40, QLatin1Char('n')));
  // The text goes in as one piece, like a paste, and is cut to the first 300 of its 500
  // characters.
  editor()->descriptionField()->editor()->insert(QString(500, QLatin1Char('d')));
  EXPECT_EQ(editor()->description(), QString(300, QLatin1Char('d')));
  // Three spaces fit the length limit but leave nothing after trimming, so the save stops with a
  // message.
  type(editor()->nameField(), QStringLiteral("   "));
  editor()->save();
  EXPECT_EQ(editor()->error(), "Give the label a name");
  server.on("POST", labelsPath).json(200, QJsonObject{}).once();
  type(editor()->nameField(), QStringLiteral("  Keen "));
  // The description still holds its 300 characters from above and would otherwise be sent with the
  // label.
  editor()->descriptionField()->editor()->clear();
  editor()->save();
  ASSERT_TRUE(waitUntil([&] { return editor() == nullptr; }));
  // The name is trimmed, from "  Keen " to "Keen", and keeps its capital. No key is sent for a new
  // label.
  EXPECT_EQ(
      lastBody("POST", labelsPath),
      (QJsonObject{
          {"name", "Keen"}, {"sentiment", "negative"}, {"description", ""}, {"useWithAi", true}}));
  EXPECT_EQ(everyToast.constLast(), "Label \u201CKeen\u201D added");

  // A label in use: its replies in the description; a name taken stays open with the message.
  shown.openEditor(labelOf(labelJson("meh", "neutral", 2)));
  ASSERT_TRUE(editor());
  EXPECT_EQ(model->overlays()->modal()->title, "Edit \u201CMeh\u201D");
  EXPECT_EQ(model->overlays()->modal()->description, "2 replies have this label.");
  EXPECT_EQ(editor()->saveButton()->title(), "Save label");
  // Both statuses count as a name already taken. The editor survives the first failure, so the
  // second round types into the same one.
  for (const int status : {409, 412}) {
    server.on("PATCH", labelsPath + "/meh").reply(status).once();
    type(editor()->nameField(), QStringLiteral(" Interested "));
    editor()->save();
    // A failed save leaves the editor open, so the end of saving is awaited here rather than its
    // closing.
    ASSERT_TRUE(waitUntil([&] { return !editor()->isSaving(); }));
    EXPECT_EQ(editor()->error(), "There is already a label called \u201CInterested\u201D");
  }
  // The last failure left the editor open, and it must go before the next label is opened.
  model->overlays()->dismiss();

  // A built-in label keeps its name and sentiment and sends only the other two.
  shown.openEditor(labelOf(labelJson("interested", "positive", 1, true)));
  ASSERT_TRUE(editor());
  EXPECT_EQ(model->overlays()->modal()->description, "1 reply have this label.");
  EXPECT_FALSE(editor()->nameField()->isEnabled());
  EXPECT_EQ(helperOf(editor()->nameBox()), "Built-in labels keep their name and sentiment.");
  // A built-in label has no sentiment control at all, so this pointer must not be used for one.
  EXPECT_FALSE(editor()->sentimentChoice()) << "a fixed badge";
  // The field takes focus a moment after the modal appears.
  EXPECT_TRUE(waitUntil([&] { return editor()->descriptionField()->editor()->hasFocus(); }));
  server.on("PATCH", labelsPath + "/interested").json(200, QJsonObject{}).once();
  // Nothing was changed, yet both editable fields are sent. The label's JSON has no description,
  // which goes out as an empty text.
  editor()->save();
  ASSERT_TRUE(waitUntil([&] { return editor() == nullptr; }));
  EXPECT_EQ(lastBody("PATCH", labelsPath + "/interested"),
            (QJsonObject{{"description", ""}, {"useWithAi", true}}));
}

TEST_F(ReplyLabelsTabTest, MembersAndViewersOnlyRead) {
  signedIn();
  for (const Role &role : {Role::member, Role::viewer}) {
    SCOPED_TRACE(role.rawValue.toStdString());
    // Holds the session for the whole round, because openLabels takes only a bare pointer to it.
    const auto session = sessionAs(role, model.get());
    // Three archived labels would bring up the archive button for someone who may make changes, so
    // its absence below is due to the role and not to the count.
    serve(listJson({labelJson("warm", "positive")}, 3));
    ReplyLabelsTab &shown = openLabels(session.get());
    EXPECT_FALSE(shown.newButton());
    EXPECT_FALSE(shown.archiveButton());
    EXPECT_FALSE(shown.archivedView());
    ASSERT_TRUE(shown.memberNote());
    EXPECT_EQ(qobject_cast<TextBlock *>(shown.memberNote())->text(),
              "Only owners and admins can change reply labels.");
  }
}

TEST_F(ReplyLabelsTabTest, TheErrorStateShowsOnlyWhileNothingIsHeld) {
  signedIn();
  // Only the first load fails; the retry below is answered by the list scripted after it.
  server.on("GET", labelsPath).reply(500).once();
  ReplyLabelsTab &shown = openLabels();
  ASSERT_TRUE(shown.errorState());
  EXPECT_TRUE(shown.errorState()->isVisibleTo(&shown));
  EXPECT_FALSE(shown.liveTable()->isVisibleTo(&shown));
  // The good answer must be in place before the retry is clicked, since the click sends the
  // request.
  serve(listJson({labelJson("warm", "positive")}));
  shown.errorState()->retryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return shown.live().value() != nullptr; }));
  EXPECT_FALSE(shown.errorState()->isVisibleTo(&shown));
  EXPECT_TRUE(shown.liveTable()->isVisibleTo(&shown));
}

// Pictures to look at: loaded, empty, in error, as viewer, the archive, and the editor new,
// built-in and with an error.
TEST_F(ReplyLabelsTabTest, PicturesInBothSchemes) {
  signedIn();
  QJsonObject archived = labelJson("cold", "negative", 3);
  archived.insert("archivedAt", "2026-03-01T10:00:00Z");
  QJsonObject described = labelJson("meh", "neutral", 12);
  described.insert("description", "Not now, maybe later");
  // One label of each sentiment, with one built-in and one described, so that a single picture
  // shows the different kinds of row.
  const QJsonObject live = listJson(
      {labelJson("interested", "positive", 40, true), described, labelJson("angry", "negative", 2)},
      1);
  // Each round scripts its lists anew, because the previous one ends with other answers in place.
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    serve(live, listJson({archived}));
    openLabels();
    picture(QStringLiteral("loaded"), scheme);
    labels->openEditor(std::nullopt);
    picture(QStringLiteral("editor-new"), scheme);
    // Each editor is dismissed before the next opens, so editor() and the picture always concern
    // the one just opened.
    model->overlays()->dismiss();
    labels->openEditor(labelOf(labelJson("interested", "positive", 40, true)));
    picture(QStringLiteral("editor-builtin"), scheme);
    model->overlays()->dismiss();
    labels->openEditor(labelOf(described));
    server.on("PATCH", labelsPath + "/meh").reply(409).once();
    type(editor()->nameField(), QStringLiteral("Interested"));
    editor()->save();
    // The message appears only once the refused save has ended, so a picture taken earlier would
    // miss it.
    ASSERT_TRUE(waitUntil([&] { return !editor()->isSaving(); }));
    picture(QStringLiteral("editor-error"), scheme);
    model->overlays()->dismiss();
    labels->archiveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return labels->old().value() != nullptr; }));
    picture(QStringLiteral("archived"), scheme);
    serve(listJson({}));
    // A new tab is opened for the empty state, which also leaves the archived view shown just
    // before.
    openLabels();
    picture(QStringLiteral("empty"), scheme);
    // The failure is used up by the one load of the tab opened next.
    server.on("GET", labelsPath).reply(500).once();
    openLabels();
    picture(QStringLiteral("error"), scheme);
    const auto viewer = sessionAs(Role::viewer, model.get());
    serve(live);
    openLabels(viewer.get());
    picture(QStringLiteral("viewer"), scheme);
  }
}

} // namespace replylabelstabtest
} // namespace vto::test
