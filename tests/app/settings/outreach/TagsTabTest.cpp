/*
 * Runs the tags tab and its editor against a scripted server and checks requests, toasts,
 * questions and what each role may do. A test that needs the window signs in, scripts the list
 * with serveTags, then calls openTags, which returns once the first load has ended. Changes go
 * through the editor or the delete question, and after a success the tab fetches the list again.
 * The server holds no tags, so a test that wants to see a changed list has to script it before the
 * reload. Usage texts and sorting are checked on plain rows without a session.
 */
#include "settings/MembersTabFixture.h"

#include "settings/outreach/TagModal.h"
#include "settings/outreach/TagsTab.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/tags/TagRow.h"
#include "tables/table/VtoTable.h"

#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>

namespace vto::test {
namespace tagstabtest {

inline const QByteArray tagsPath = "/api/v1/w/north/tags";

// Without a description the key is left out altogether, which is not the same as sending an empty
// text.
QJsonObject tagJson(const QString &label, qint64 accounts, qint64 campaigns,
                    std::optional<QString> description = std::nullopt) {
  QJsonObject json{{"label", label}, {"accounts", accounts}, {"campaigns", campaigns}};
  if (description) {
    json.insert("description", *description);
  }
  return json;
}

// The JSON must parse as a tag, since the result is dereferenced without a check.
TagRow tagOf(const QJsonObject &json) {
  return *TagRow::fromJson(json);
}

// The Tags tab alone in the window's frame.
class TagsTabTest : public MembersTabFixture {
protected:
  // Answers until something else is scripted, so several tabs can load from one call.
  void serveTags(const QJsonArray &items) {
    server.on("GET", tagsPath).json(200, QJsonObject{{"items", items}});
  }

  // The tab in the signed-in session (or `session`), shown and loaded.
  TagsTab &openTags(WorkspaceSession *session = nullptr) {
    WorkspaceSession *in = session != nullptr ? session : model->session().get();
    tags = new TagsTab(in, SettingsStore::of(*in), model.get());
    host(tags, QSize(1000, 700));
    // A failed load ends the wait as well, which lets the error test open its tab this way. EXPECT
    // is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(waitUntil([&] { return !tags->list().isLoading() && !tags->list().refreshing(); }));
    settle();
    return *tags;
  }

  // Null when no modal is open or when it holds something other than the tag editor. The tests
  // wait for null to learn that a save went through and closed it.
  TagModal *editor() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<TagModal *>(modal->content()) : nullptr;
  }

  void picture(const QString &state, ColorScheme scheme) {
    savePicture(QStringLiteral("tags"), state, scheme);
    expectShownRight();
  }

  // Null until openTags is called, then the tab opened last.
  TagsTab *tags = nullptr;
};

TEST_F(TagsTabTest, UsageTextJoinsTheCountsPresent) {
  // A count of zero is left out, and "and" appears only between two counts: 3 and 1 give both
  // parts, 0 and 2 only the campaigns. With both at zero the text is empty.
  const struct {
    qint64 accounts;
    qint64 campaigns;
    QString text;
  } cases[] = {
      {0, 0, ""},
      {1, 0, "1 account"},
      {3, 1, "3 accounts and 1 campaign"},
      {0, 2, "2 campaigns"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(tagUsageText(tagOf(tagJson("a", c.accounts, c.campaigns))), c.text);
  }
}

TEST_F(TagsTabTest, TheEditorsTitleAndDescriptionFollowTheTag) {
  signedIn();
  serveTags({});
  TagsTab &shown = openTags();
  // A tag used nowhere has no description in the modal, just like a new one; only the title and
  // the button show that it is being edited.
  const struct {
    const char *name;
    std::optional<TagRow> row;
    QString title;
    std::optional<QString> description;
    QString button;
  } cases[] = {
      {"new", std::nullopt, "New tag", std::nullopt, "Add tag"},
      {"used nowhere", tagOf(tagJson("cold", 0, 0)), "Edit \u201Ccold\u201D", std::nullopt,
       "Save tag"},
      {"used", tagOf(tagJson("cold", 3, 1)), "Edit \u201Ccold\u201D",
       "Changes apply to the 3 accounts and 1 campaign with this tag.", "Save tag"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    shown.openEditor(c.row);
    ASSERT_TRUE(editor());
    EXPECT_EQ(model->overlays()->modal()->title, c.title);
    EXPECT_EQ(model->overlays()->modal()->description, c.description);
    EXPECT_EQ(editor()->saveButton()->title(), c.button);
    // The save button is also the modal's default button, in all three cases.
    EXPECT_EQ(model->overlays()->modal()->defaultButton(), editor()->saveButton());
    // Clears the modal so that the next round finds its own editor.
    model->overlays()->dismiss();
  }
}

TEST_F(TagsTabTest, AddingTrimsAndLowersTheNameAndReloads) {
  signedIn();
  serveTags({});
  TagsTab &shown = openTags();
  shown.openEditor(std::nullopt);
  ASSERT_TRUE(editor());
  // The name is trimmed and lowered, from " Sales Team " to "sales team". The description is only
  // trimmed and keeps its capital.
  type(editor()->nameField(), QStringLiteral(" Sales Team "));
  type(editor()->descriptionField(), QStringLiteral("  Warm ones "));
  server.on("POST", tagsPath).json(200, QJsonObject{}).once();
  // Scripted before the save because the reload follows at once. The list held so far is empty, so
  // one item afterwards can only have come from that reload.
  serveTags({tagJson("sales team", 0, 0, QStringLiteral("Warm ones"))});
  const qsizetype loads = count("GET", tagsPath);
  editor()->saveButton()->click();
  // The editor closes only after the reload has finished, so the new list can be read below
  // without another wait.
  ASSERT_TRUE(waitUntil([&] { return editor() == nullptr; }));
  EXPECT_EQ(lastBody("POST", tagsPath),
            (QJsonObject{{"label", "sales team"}, {"description", "Warm ones"}}));
  EXPECT_EQ(everyToast.constLast(), "Tag \u201Csales team\u201D added");
  EXPECT_EQ(count("GET", tagsPath), loads + 1) << "the editor waits for the reload";
  ASSERT_TRUE(shown.list().value());
  EXPECT_EQ(shown.list().value()->items.size(), 1);
}

TEST_F(TagsTabTest, EditingSendsTheRenameOnlyWhenTheNameChanged) {
  signedIn();
  serveTags({tagJson("cold leads", 3, 1), tagJson("unused", 0, 0)});
  TagsTab &shown = openTags();
  const QByteArray coldPath = tagsPath + "/cold-leads";
  // A tag is addressed by its label, so the space in "cold leads" is percent-encoded in the path.
  const QByteArray encodedPath = tagsPath + "/cold%20leads";
  server.on("PATCH", encodedPath).json(200, QJsonObject{});
  server.on("PATCH", tagsPath + "/unused").json(200, QJsonObject{});
  Q_UNUSED(coldPath);
  // The path always carries the old name and the body the new one. An unchanged name is left out
  // of the body, while the description is sent each time. The rename toast adds the usage only
  // when there is some.
  const struct {
    const char *name;
    TagRow row;
    QString typed;
    QByteArray path;
    QJsonObject body;
    QString toast;
  } cases[] = {
      {"unchanged: only the description",
       tagOf(tagJson("cold leads", 3, 1)),
       QStringLiteral("cold leads"),
       encodedPath,
       {{"description", ""}},
       "Tag \u201Ccold leads\u201D saved"},
      {"a rename of a used tag",
       tagOf(tagJson("cold leads", 3, 1)),
       QStringLiteral("Warm"),
       encodedPath,
       {{"label", "warm"}, {"description", ""}},
       "Renamed to \u201Cwarm\u201D on 3 accounts and 1 campaign"},
      {"a rename of a tag used nowhere",
       tagOf(tagJson("unused", 0, 0)),
       QStringLiteral("spare"),
       tagsPath + "/unused",
       {{"label", "spare"}, {"description", ""}},
       "Renamed to \u201Cspare\u201D"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each round passes its own row, so it does not depend on the scripted list, which stays the
    // same after the renames.
    shown.openEditor(c.row);
    ASSERT_TRUE(editor());
    type(editor()->nameField(), c.typed);
    // Saves with the Return key from the name field, where other tests click the button or call
    // save.
    QTest::keyClick(editor()->nameField()->editor(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return editor() == nullptr; }));
    EXPECT_EQ(lastBody("PATCH", c.path), c.body);
    EXPECT_EQ(everyToast.constLast(), c.toast);
  }
}

TEST_F(TagsTabTest, AFailedSaveShowsItsMessageUnderTheName) {
  signedIn();
  serveTags({});
  TagsTab &shown = openTags();
  shown.openEditor(std::nullopt);
  ASSERT_TRUE(editor());
  // Kept so that the checks below can tell that the same editor is still open after a failure, and
  // not a new one.
  TagModal *shownEditor = editor();

  // Nothing to save.
  type(shownEditor->nameField(), QStringLiteral("   "));
  // A name of spaces is empty once trimmed, so the save ends before any request is made.
  shownEditor->save();
  EXPECT_EQ(shownEditor->error(), "Give the tag a name");
  EXPECT_EQ(count("POST", tagsPath), 0);
  type(shownEditor->nameField(), QStringLiteral("x"));
  EXPECT_EQ(shownEditor->error(), std::nullopt) << "a change of the name clears it";

  const QString taken = QStringLiteral("There is already a tag called \u201Csales\u201D");
  // 409 and 412 both mean that the name is taken. 500 must give some other message that is not
  // empty, whose wording is left open here.
  for (const int status : {409, 412, 500}) {
    SCOPED_TRACE(status);
    server.on("POST", tagsPath).reply(status).once();
    // Toasts are counted from here in each round, so that one raised by the failed save would
    // show.
    const qsizetype toasts = everyToast.size();
    type(shownEditor->nameField(), QStringLiteral("Sales"));
    shownEditor->save();
    // The editor does not close on a failure, so the end of saving is the thing to wait for.
    ASSERT_TRUE(waitUntil([&] { return !shownEditor->isSaving(); }));
    ASSERT_TRUE(shownEditor->error());
    if (status == 500) {
      EXPECT_NE(*shownEditor->error(), taken);
      EXPECT_FALSE(shownEditor->error()->isEmpty());
    } else {
      EXPECT_EQ(*shownEditor->error(), taken);
    }
    EXPECT_EQ(editor(), shownEditor) << "the editor stays open";
    // Lowering applies to what is sent and to the message, which quotes "sales"; the field keeps
    // the capital that was typed.
    EXPECT_EQ(shownEditor->label(), "Sales") << "with the text as typed";
    EXPECT_EQ(everyToast.size(), toasts) << "no toast";
  }
}

TEST_F(TagsTabTest, NamesAndDescriptionsAreCutWhileTyping) {
  signedIn();
  serveTags({});
  TagsTab &shown = openTags();
  shown.openEditor(std::nullopt);
  ASSERT_TRUE(editor());
  // One character over the limit of 40 is dropped.
  type(editor()->nameField(), QString(41, QLatin1Char('a')));
  EXPECT_EQ(editor()->label(), QString(40, QLatin1Char('a')));
  // A pasted text, and characters made of several code points, count as the user sees them.
  editor()->descriptionField()->editor()->clear();
  // Inserted as one piece, like a paste, and cut to the first 200 of its 500 characters.
  editor()->descriptionField()->editor()->insert(QString(500, QLatin1Char('b')));
  EXPECT_EQ(editor()->description(), QString(200, QLatin1Char('b')));
  // One visible character made of two code points, each taking two UTF-16 units, so four units in
  // a QString. The limit of 40 therefore leaves 40 × 4 = 160 units; counting units instead would
  // have kept only 10 of these characters.
  const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
  editor()->nameField()->editor()->clear();
  editor()->nameField()->editor()->insert(flag.repeated(41));
  EXPECT_EQ(editor()->label(), flag.repeated(40));
  EXPECT_EQ(editor()->label().size(), 160) << "no character is split";
}

TEST_F(TagsTabTest, DeletingAsksWithTheUsageAndReloads) {
  signedIn();
  serveTags({tagJson("cold", 3, 1), tagJson("unused", 0, 0)});
  TagsTab &shown = openTags();
  server.on("DELETE", tagsPath + "/cold").json(200, QJsonObject{});
  // The question names the accounts and campaigns that lose the tag, or says that nothing has it.
  const struct {
    const char *name;
    TagRow row;
    QString body;
  } cases[] = {
      {"used", tagOf(tagJson("cold", 3, 1)),
       "It comes off 3 accounts and 1 campaign. Campaigns that send from this tag lose those "
       "accounts."},
      {"unused", tagOf(tagJson("unused", 0, 0)), "Nothing has it yet."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    shown.confirmDelete(c.row);
    ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
    EXPECT_EQ(confirmTitle(), "Delete the tag \u201C" + c.row.label + "\u201D?");
    EXPECT_EQ(confirmBody(), c.body);
    // Both questions are declined, so neither tag may reach the server. Waiting for the question
    // to go keeps it from being mistaken for that of the next round.
    answerConfirm(false);
    ASSERT_TRUE(waitUntil([&] { return !confirmShown(); }));
  }
  // Runs what the refusals may have queued, so a stray request would be counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(count("DELETE", tagsPath + "/cold") + count("DELETE", tagsPath + "/unused"), 0)
      << "a declined delete sends nothing";

  // Counted after the declined rounds, so the one further load must come from the accepted delete.
  const qsizetype loads = count("GET", tagsPath);
  shown.confirmDelete(tagOf(tagJson("cold", 3, 1)));
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  // The reload comes after the delete, so once it is seen the request and the toast can be checked
  // without waiting again.
  ASSERT_TRUE(waitUntil([&] { return count("GET", tagsPath) == loads + 1; }));
  EXPECT_EQ(count("DELETE", tagsPath + "/cold"), 1);
  EXPECT_EQ(everyToast.constLast(), "Tag \u201Ccold\u201D deleted");
}

TEST_F(TagsTabTest, TheColumnsSortEachWay) {
  // No column holds the same value twice, so each order is fixed without a rule for ties.
  // Campaigns are 9, 1 and 4, for example, which puts alpha, gamma, beta in rising order.
  const QList<TagRow> rows{tagOf(tagJson("beta", 2, 9)), tagOf(tagJson("alpha", 5, 1)),
                           tagOf(tagJson("gamma", 1, 4))};
  const struct {
    QString column;
    bool ascending;
    QStringList order;
  } cases[] = {
      {"label", true, {"alpha", "beta", "gamma"}},
      {"label", false, {"gamma", "beta", "alpha"}},
      {"accounts", true, {"gamma", "beta", "alpha"}},
      {"accounts", false, {"alpha", "beta", "gamma"}},
      {"campaigns", true, {"alpha", "gamma", "beta"}},
      {"campaigns", false, {"beta", "gamma", "alpha"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE((c.column + (c.ascending ? " up" : " down")).toStdString());
    const auto sorted = sortRows(std::optional(rows), TagsTab::columns(),
                                 std::optional(VtoSort{c.column, c.ascending}));
    QStringList labels;
    for (const TagRow &row : *sorted) {
      labels << row.label;
    }
    EXPECT_EQ(labels, c.order);
  }
}

TEST_F(TagsTabTest, TheTabStartsSortedByNameAndGatesChangesByRole) {
  signedIn();
  serveTags({tagJson("beta", 2, 0), tagJson("alpha", 1, 0)});
  TagsTab &admin = openTags();
  // The sort is in place as soon as the tab opens, before any header is clicked.
  EXPECT_EQ(admin.sort(), (VtoSort{QStringLiteral("label"), true}));
  EXPECT_TRUE(admin.newButton());
  EXPECT_FALSE(admin.memberNote());
  for (const Role &role : {Role::member, Role::viewer}) {
    SCOPED_TRACE(role.rawValue.toStdString());
    // Holds the session while its tab is in use, because openTags takes only a bare pointer.
    const auto session = sessionAs(role, model.get());
    TagsTab &shown = openTags(session.get());
    // The button is not created for these roles, rather than hidden, and a note takes its place.
    EXPECT_FALSE(shown.newButton());
    ASSERT_TRUE(shown.memberNote());
    EXPECT_EQ(qobject_cast<TextBlock *>(shown.memberNote())->text(),
              "Only owners and admins can change tags.");
  }
}

TEST_F(TagsTabTest, TheErrorStateShowsOnlyWhileNothingIsHeld) {
  signedIn();
  // Fails the first load only, so the tab has no list to show and falls back to its error state.
  server.on("GET", tagsPath).reply(500).once();
  TagsTab &shown = openTags();
  ASSERT_TRUE(shown.errorState());
  EXPECT_TRUE(shown.errorState()->isVisibleTo(&shown));
  // Scripted before the click, because the retry asks the server at once.
  serveTags({tagJson("cold", 1, 0)});
  shown.errorState()->retryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return shown.list().value() != nullptr; }));
  EXPECT_FALSE(shown.errorState()->isVisibleTo(&shown));
  EXPECT_TRUE(shown.table()->isVisibleTo(&shown));
}

// Pictures to look at: loaded, empty, in error, as viewer, and the editor new, editing and with
// an error.
TEST_F(TagsTabTest, PicturesInBothSchemes) {
  signedIn();
  // The three rows cover usage by both kinds, by accounts only and by nothing, and only the first
  // has a description.
  const QJsonArray rows{tagJson("cold leads", 3, 1, QStringLiteral("Bought in March")),
                        tagJson("warm", 12, 0), tagJson("spare", 0, 0)};
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    serveTags(rows);
    openTags();
    picture(QStringLiteral("loaded"), scheme);
    // The editor is filled from the same JSON as the first row, so its picture matches the one of
    // the list.
    tags->openEditor(tagOf(rows[0].toObject()));
    picture(QStringLiteral("editor"), scheme);
    server.on("PATCH", tagsPath + "/cold%20leads").reply(409).once();
    type(editor()->nameField(), QStringLiteral("warm"));
    editor()->save();
    // The refused save must have ended before the picture, or its message would not be there yet.
    ASSERT_TRUE(waitUntil([&] { return !editor()->isSaving(); }));
    picture(QStringLiteral("editor-error"), scheme);
    model->overlays()->dismiss();
    tags->openEditor(std::nullopt);
    picture(QStringLiteral("editor-new"), scheme);
    model->overlays()->dismiss();
    // Each new answer is followed by a new tab, since a tab already open would go on showing the
    // list it holds.
    serveTags({});
    openTags();
    picture(QStringLiteral("empty"), scheme);
    server.on("GET", tagsPath).reply(500).once();
    openTags();
    picture(QStringLiteral("error"), scheme);
    const auto viewer = sessionAs(Role::viewer, model.get());
    // Puts the full list back after the empty and failing answers, so the viewer's picture has
    // rows in it.
    serveTags(rows);
    openTags(viewer.get());
    picture(QStringLiteral("viewer"), scheme);
  }
}

} // namespace tagstabtest
} // namespace vto::test
