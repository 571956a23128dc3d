/*
 * Tests saved searches from end to end: naming and saving the current filters, applying, deleting
 * with undo, and restoring or deleting for good from the archive. The actions send a request to a
 * test server and then reload the list they changed, so most tests first set the server's answers,
 * run an action and then compare request counts, store lists, toasts and the modal on screen.
 * Answers are often held back to look at the state while a request is running, or to close the
 * modal before it is answered. A last, parameterized suite saves pictures of the menu and its
 * modals in light and dark.
 */
#include "leads/filters/FilterPanelFixture.h"

#include "leads/filters/FilterColumn.h"
#include "leads/filters/saved/ArchivedSearchesModal.h"
#include "leads/filters/saved/SaveSearchModal.h"
#include "leads/filters/saved/SavedSearchActions.h"
#include "leads/filters/saved/SavedSearchesMenu.h"

#include "leads/lists/LeadListsTab.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoTextField.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace vto::test {
namespace savedsearchestest {

using namespace std::chrono_literals;

// Both lists live under one path and differ only in the query. Answers are set per list with
// these; counts on savedPath alone take in both.
inline const QByteArray livePath = savedPath + "?archived=0";
inline const QByteArray archivedPath = savedPath + "?archived=1";

QJsonObject entryJson(const QString &id, const QString &name, const QJsonObject &search,
                      std::optional<QString> archivedAt = std::nullopt) {
  QJsonObject out{{"id", id}, {"name", name}, {"search", search}, {"updatedAt", "2026-03-01"}};
  // A live entry has no "archivedAt" key at all; it is left out and not sent as null.
  if (archivedAt) {
    out.insert("archivedAt", *archivedAt);
  }
  return out;
}

QJsonObject pageOf(const QJsonArray &items) {
  return {{"items", items}};
}

// Builds an entry without the server, for actions on searches that the store does not hold.
SavedSearch entryOf(const QString &id, const QString &name, QMap<QString, QString> search) {
  SavedSearch entry;
  entry.id = id;
  entry.name = name;
  entry.search = std::move(search);
  entry.updatedAt = QStringLiteral("2026-03-01");
  return entry;
}

// Keeps the order of the list, so comparing ids checks the order as well.
QStringList idsOf(const QList<SavedSearch> &entries) {
  QStringList out;
  for (const SavedSearch &entry : entries) {
    out << entry.id;
  }
  return out;
}

TEST(SaveSearchModal, NamesAreTrimmedAndCutBetweenCharacters) {
  const QString long121 = QString(121, u'a');
  // A thumbs-up with a skin tone takes two code points and four UTF-16 units, but reads as one
  // character.
  const QString emoji = QString::fromUtf8("👍🏽");
  struct Row {
    QString typed;
    QString saved;
  };
  // The limit of 120 counts characters as a reader sees them: 119 letters and the emoji make 120,
  // so only the final "c" is cut although the string has more than 120 units. A name of nothing
  // but white space becomes empty.
  const std::vector<Row> rows{
      {" acme LEADS ", "acme LEADS"},
      {long121, QString(120, u'a')},
      // An emoji with its modifier at the 120th place stays whole.
      {QString(119, u'b') + emoji + "c", QString(119, u'b') + emoji},
      {"\n\t ", ""},
  };
  for (const Row &row : rows) {
    EXPECT_EQ(SaveSearchModal::trimmedName(row.typed), row.saved) << row.typed.toStdString();
  }
}

TEST(ArchivedSearchesModal, PurgeDaysReadTimesWithAndWithoutFractions) {
  // No fixture does this here, so the test resets the environment itself at the end. The checks
  // are all EXPECT, which carry on after a failure, so the reset is still reached.
  Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                            return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                          }});
  EXPECT_EQ(LeadListsTab::goesForGood(QStringLiteral("2026-03-01T10:00:00.250Z")),
            LeadListsTab::goesForGood(QStringLiteral("2026-03-01T10:00:00Z")));
  // Without this line the comparison above would also pass if both times were unreadable, because
  // "-" stands for no date.
  EXPECT_NE(LeadListsTab::goesForGood(QStringLiteral("2026-03-01T10:00:00Z")), "-");
  EXPECT_EQ(LeadListsTab::goesForGood(std::nullopt), "-");
  EXPECT_EQ(LeadListsTab::goesForGood(QStringLiteral("-")), "-");
  Format::resetEnvironment();
}

class SavedSearchesTest : public FilterPanelFixture {
protected:
  // Two live entries over the same filters, one archived.
  void serveSaved() {
    // s1 and s2 hold the same filters, so the order decides which one counts as current. Tests
    // also pick entries by position, with s1 at 0 and s3 at 2.
    server.on("GET", livePath)
        .json(200, pageOf({entryJson("s1", "Acme leads", {{"title", "cto"}}),
                           entryJson("s2", "Twin", {{"title", "cto"}}),
                           entryJson("s3", "France", {{"country", "France"}})}));
    server.on("GET", archivedPath)
        .json(200,
              pageOf({entryJson("a1", "Old", {{"city", "leeds"}}, "2026-03-01T10:00:00.250Z")}));
  }
  void openWithSaved(const LeadSearch &search = {}) {
    open(search);
    serveSaved();
    // Both loads are finished before returning, so a test can index the store's lists straight
    // away.
    finish(store().loadSaved());
    finish(store().loadArchivedSaved());
  }
  SavedSearchesMenu *menu() const { return panel->column()->savedSearchesMenu(); }
  // Turns each menu item into one string: "---" for a separator, a tick for a checked item and
  // "(off)" for a disabled one. Comparing the list then checks labels, states and order together.
  QStringList entryLabels() const {
    QStringList out;
    for (const VtoMenuItem &item : menu()->entries()) {
      out << (item.kind == VtoMenuItem::Kind::separator
                  ? QStringLiteral("---")
                  : item.label + (item.checked ? " ✓" : "") + (item.disabled ? " (off)" : ""));
    }
    return out;
  }
  // Gives nothing when the menu has no such entry, so a test can also check that one is absent.
  std::optional<VtoMenuItem> entry(const QString &id) const {
    for (const VtoMenuItem &item : menu()->entries()) {
      if (item.id == id) {
        return item;
      }
    }
    return std::nullopt;
  }
  // Paths are matched without their query: one reload of both lists adds 2 to the GETs of
  // savedPath.
  qsizetype sentCount(const QByteArray &method, const QByteArray &path) const {
    return count(method, path);
  }
  // Yes presses the default button of the confirmation. No closes the modal without pressing
  // anything.
  void answerConfirm(bool yes) {
    if (yes) {
      model->overlays()->modal()->defaultButton()->click();
    } else {
      model->overlays()->close();
    }
  }
  // Compares only how a message begins, so tests do not depend on the text that follows.
  bool toastStartingWith(const QString &start) const {
    const QStringList messages = toastMessages();
    return std::any_of(messages.cbegin(), messages.cend(),
                       [&start](const QString &t) { return t.startsWith(start); });
  }
  // Gives null both when no modal is up and when it is of another type, so a plain truth check
  // also tells which modal is showing.
  template <typename Modal> Modal *shownModal() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<Modal *>(modal->content()) : nullptr;
  }
};

TEST_F(SavedSearchesTest, CurrentSavedIsTheFirstEqualDictionary) {
  openWithSaved();
  struct Row {
    const char *name;
    std::vector<std::pair<const char *, const char *>> values;
    std::optional<QString> only;
    std::optional<QString> current;
  };
  // A list in the search is ignored for the match, and so is the pool "new", but "used" prevents
  // it. A search without filters never has a saved one, and of the twins s1 and s2 the first wins.
  const std::vector<Row> rows{
      {"equal dictionaries give the first", {{"title", "cto"}}, std::nullopt, "s1"},
      {"a list filter still matches", {{"title", "cto"}, {"list", "l1"}}, std::nullopt, "s1"},
      {"the pool new still matches", {{"title", "cto"}}, "new", "s1"},
      {"another pool does not", {{"title", "cto"}}, "used", std::nullopt},
      {"no filters match nothing", {}, std::nullopt, std::nullopt},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // Made afresh for each row, so no key of an earlier row is carried along.
    LeadSearch search;
    for (const auto &[key, value] : row.values) {
      search.values.insert(QString::fromLatin1(key), QString::fromLatin1(value));
    }
    search.only = row.only;
    results().setSearch(search);
    const std::optional<SavedSearch> current = SavedSearchActions::currentSaved(store());
    EXPECT_EQ(current ? std::optional(current->id) : std::nullopt, row.current);
  }
  store().setSaved({});
  EXPECT_FALSE(SavedSearchActions::currentSaved(store()));
}

TEST_F(SavedSearchesTest, MenuEntriesFollowTheState) {
  open();
  // Set on the path without a query, this empty page serves the live list and the archive alike.
  server.on("GET", savedPath).json(200, pageOf({}));
  finish(store().loadSaved());
  finish(store().loadArchivedSaved());
  settle();
  // Nothing saved or archived, no filters: entry 1 alone, off; a database alone keeps it off.
  EXPECT_EQ(entryLabels(), (QStringList{"Save this search\u2026 (off)"}));
  store().pick(QStringLiteral("linkedin"));
  EXPECT_EQ(entryLabels(), (QStringList{"Save this search\u2026 (off)"}));
  EXPECT_EQ(TooltipModifier::of(menu()->button())->text(), QStringLiteral("Saved searches"));
  EXPECT_FALSE(menu()->showsCurrent());

  serveSaved();
  finish(store().loadSaved());
  finish(store().loadArchivedSaved());
  // These filters equal those of s3, so the first entry only names the match and is off, "France"
  // gets the tick, and an entry to delete it appears.
  results().setSearch(searchOf({{"country", "France"}}));
  settle();
  EXPECT_EQ(entryLabels(),
            (QStringList{"Saved as \u201CFrance\u201D (off)", "---", "Saved searches", "Acme leads",
                         "Twin", "France \u2713", "---", "Delete \u201CFrance\u201D", "---",
                         "Archived (1)"}));
  EXPECT_TRUE(menu()->showsCurrent());
  EXPECT_EQ(TooltipModifier::of(menu()->button())->text(), QStringLiteral("Saved search: France"));
  EXPECT_TRUE(entry("delete")->danger);

  // No saved search matches Spain, so saving is on offer again and the delete entry, which needs a
  // current search, is gone.
  results().setSearch(searchOf({{"country", "Spain"}}));
  settle();
  EXPECT_EQ(entryLabels().first(), QStringLiteral("Save this search\u2026"));
  EXPECT_FALSE(entry("delete"));
}

TEST_F(SavedSearchesTest, ApplyingSendsOneSearchAtOnceThePoolsLaterAndClosesTheGroups) {
  openWithSaved(searchOf({{"country", "Spain"}}));
  store().setOpenGroups({QStringLiteral("location"), QStringLiteral("email")});
  const qsizetype before = searches();
  const qsizetype poolsBefore = poolLoads();
  // The applied entry need not be in the store. Its stored list "l9" is not taken over, so only
  // the title ends up in the search, and the old country is replaced.
  menu()->apply(entryOf("s9", "Listed", {{"title", "ceo"}, {"list", "l9"}}));
  ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
  EXPECT_EQ(results().search().values, (QMap<QString, QString>{{"title", "ceo"}}));
  EXPECT_TRUE(store().openGroups().isEmpty());
  drain();
  EXPECT_EQ(searches(), before + 1);
  // The pools follow 60 ms after applying: nothing at 50 ms, one load after 10 ms more. The search
  // itself did not wait.
  pass(50ms);
  drain();
  EXPECT_EQ(poolLoads(), poolsBefore);
  pass(10ms);
  ASSERT_TRUE(waitUntil([&] { return poolLoads() == poolsBefore + 1; }));
}

TEST_F(SavedSearchesTest, SaveModalHintsReplacesSavesOnceAndClosesAfterTheReload) {
  openWithSaved(searchOf({{"title", "vp"}}));
  // The answer is held so that the modal can be examined while its save is running.
  server.on("POST", savedPath).json(200, entryJson("s1", "acme LEADS", {{"title", "vp"}})).hold();
  SavedSearchesMenu::presentSave(&store());
  settle();
  auto *modal = shownModal<SaveSearchModal>();
  ASSERT_TRUE(modal);
  modal->nameField()->editor()->setFocus();
  // The name differs from "Acme leads" in case and outer spaces only, and the hint must still see
  // that it would replace that entry.
  QTest::keyClicks(modal->nameField()->editor(), QStringLiteral(" acme LEADS "));
  settle();
  EXPECT_EQ(modal->hint(), QString::fromUtf8("Replaces “Acme leads”."));
  EXPECT_TRUE(modal->hintLine()->isVisibleTo(modal));

  QTest::keyClick(modal->nameField()->editor(), Qt::Key_Return);
  // A second Return while the first save is running must not send again; the count of 1 below
  // checks this.
  QTest::keyClick(modal->nameField()->editor(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  drain();
  EXPECT_EQ(sentCount("POST", savedPath), 1);
  EXPECT_TRUE(modal->saveButton()->isLoading());
  // The live list's reload is held too: the modal stays until it has answered.
  server.on("GET", livePath)
      .json(200, pageOf({entryJson("s1", "acme LEADS", {{"title", "vp"}})}))
      .hold();
  // Lets the save through alone. The reload it sets off is then the one request held, so the modal
  // is seen between the two answers.
  server.release();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  drain();
  EXPECT_EQ(shownModal<SaveSearchModal>(), modal);
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal(); }));
  EXPECT_TRUE(toastMessages().contains(QString::fromUtf8("Saved “acme LEADS”")));
  // The body must hold the trimmed name with its case as typed. The count above has shown that
  // there is exactly one such request, so the loop cannot pass by finding none.
  for (const RecordedRequest &request : server.requests()) {
    if (request.method == "POST" && request.path() == savedPath) {
      const QJsonObject body = QJsonDocument::fromJson(request.body).object();
      EXPECT_EQ(body.value("name").toString(), QStringLiteral("acme LEADS"));
      EXPECT_EQ(body.value("search").toObject().value("title").toString(), QStringLiteral("vp"));
    }
  }
}

TEST_F(SavedSearchesTest, ASaveAnsweredAfterTheArchiveOpenedLeavesTheArchiveOpen) {
  openWithSaved(searchOf({{"title", "vp"}}));
  server.on("POST", savedPath).json(200, entryJson("s7", "Late", {{"title", "vp"}})).hold();
  SavedSearchesMenu::presentSave(&store());
  settle();
  auto *modal = shownModal<SaveSearchModal>();
  ASSERT_TRUE(modal);
  QTest::keyClicks(modal->nameField()->editor(), QStringLiteral("Late"));
  modal->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // The save is still running when its modal goes and the archive takes its place. When it ends it
  // may close its own modal, but not whichever one is on top by then.
  model->overlays()->dismiss();
  SavedSearchesMenu::presentArchive(&store());
  settle();
  ASSERT_TRUE(shownModal<ArchivedSearchesModal>());
  server.releaseAll();
  ASSERT_TRUE(
      waitUntil([&] { return toastMessages().contains(QString::fromUtf8("Saved “Late”")); }));
  // Gives a late close time to happen before the archive is checked.
  settle();
  EXPECT_TRUE(shownModal<ArchivedSearchesModal>());
}

TEST_F(SavedSearchesTest, AFailedSaveKeepsTheModalAndTheName) {
  openWithSaved(searchOf({{"title", "vp"}}));
  server.on("POST", savedPath).json(500, QJsonObject{{"title", "Nope"}, {"detail", "No."}});
  SavedSearchesMenu::presentSave(&store());
  settle();
  auto *modal = shownModal<SaveSearchModal>();
  ASSERT_TRUE(modal);
  QTest::keyClicks(modal->nameField()->editor(), QStringLiteral("Mine"));
  modal->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !modal->isBusy(); }));
  settle();
  // The same modal object must still be there with the name in its field, so the user can try
  // again without typing it anew.
  EXPECT_EQ(shownModal<SaveSearchModal>(), modal);
  EXPECT_EQ(modal->nameField()->text(), QStringLiteral("Mine"));
  EXPECT_TRUE(toastStartingWith(QString::fromUtf8("Couldn’t save the search.")));
}

TEST_F(SavedSearchesTest, DeleteOffersUndoAndAFailedOneComesBackOnlyWithTheReload) {
  openWithSaved(searchOf({{"country", "France"}}));
  server.on("DELETE", savedPath + "/s3").reply(204);
  server.on("POST", savedPath + "/s3/restore").json(200, entryJson("s3", "France", {}));
  // Not finished like the direct calls below, because the action now waits for an answer to its
  // confirmation.
  menu()->confirmDelete(store().saved()[2]);
  ASSERT_TRUE(waitUntil([&] { return model->overlays()->awaitsAnswer(); }));
  EXPECT_EQ(model->overlays()->modal()->title, QString::fromUtf8("Delete “France”?"));
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] {
    return toastMessages().contains(QString::fromUtf8("Deleted “France”. It’s in Archived."));
  }));
  // The newest toast is last in the list and carries the undo as its action, which is run by the
  // toast's id.
  const Toasts::Toast undo = shownToasts().constLast();
  ASSERT_TRUE(undo.hasAction());
  model->toasts()->runAction(undo.id);
  ASSERT_TRUE(waitUntil([&] { return sentCount("POST", savedPath + "/s3/restore") == 1; }));
  // The server still lists s3, so it is the reload after the restore that brings the entry back.
  ASSERT_TRUE(waitUntil([&] { return idsOf(store().saved()).contains("s3"); }));
  drain();

  // Refused, with the reload failing too: nothing is put back locally.
  server.on("DELETE", savedPath + "/s1").json(500, QJsonObject{{"title", "Nope"}});
  server.on("GET", livePath).reply(500);
  // A copy, because the entry leaves the store's list during the delete and the same search is
  // deleted again further down.
  const SavedSearch refused = store().saved()[0];
  finish(SavedSearchActions::deleteSaved(&store(), refused));
  // The entry leaves the list before the server has agreed. With the reload failing as well, it
  // stays away: the refusal only gives a toast.
  EXPECT_EQ(idsOf(store().saved()), (QStringList{"s2", "s3"}));
  EXPECT_TRUE(toastStartingWith(QString::fromUtf8("Couldn’t delete “Acme leads”.")));

  // Refused again, with the reload answering: the reload is what brings it back.
  serveSaved();
  finish(SavedSearchActions::deleteSaved(&store(), refused));
  EXPECT_EQ(idsOf(store().saved()), (QStringList{"s1", "s2", "s3"}));
}

TEST_F(SavedSearchesTest, RestoreAndDeleteForGoodReloadWhatTheyChanged) {
  openWithSaved();
  server.on("POST", savedPath + "/zz/restore").json(200, entryJson("zz", "Gone", {}));
  // Counts loads of both lists, so the restore below adds 2: the entry leaves the archive and
  // joins the live list.
  const qsizetype live = sentCount("GET", savedPath);
  // Not held here: still sent, and both lists reload.
  finish(SavedSearchActions::restoreSaved(&store(), entryOf("zz", "Gone", {})));
  EXPECT_EQ(sentCount("POST", savedPath + "/zz/restore"), 1);
  EXPECT_EQ(sentCount("GET", savedPath), live + 2);

  server.on("DELETE", savedPath + "/a1").reply(204);
  // From here the archive answers with an empty page, as it would after the delete. Only this list
  // is affected, so just one reload is expected.
  server.on("GET", archivedPath).json(200, pageOf({}));
  const qsizetype before = sentCount("GET", savedPath);
  finish(SavedSearchActions::deleteSavedForGood(&store(), store().archivedSaved()[0]));
  EXPECT_EQ(sentCount("GET", savedPath), before + 1);
  EXPECT_EQ(lastQuery(savedPath).queryItemValue("archived"), "1");
  // A permanent delete uses the same path as a normal one; this query value is what sets them
  // apart.
  EXPECT_EQ(lastQuery(savedPath + "/a1").queryItemValue("permanent"), "1");
  EXPECT_TRUE(store().archivedSaved().isEmpty());
}

TEST_F(SavedSearchesTest, WithoutASessionNothingHappens) {
  // This store has no session behind it, so saving must report false and deleting must return
  // without doing anything.
  LeadsStore alone;
  EXPECT_FALSE(finish(SavedSearchActions::saveSearch(&alone, QStringLiteral("x"))));
  finish(SavedSearchActions::deleteSaved(&alone, entryOf("s1", "x", {})));

  // Undo after the session ended does nothing.
  openWithSaved(searchOf({{"country", "France"}}));
  server.on("DELETE", savedPath + "/s3").reply(204);
  finish(SavedSearchActions::deleteSaved(&store(), store().saved()[2]));
  ASSERT_FALSE(shownToasts().isEmpty());
  // Copied, so that its id is still at hand after the session has ended.
  const Toasts::Toast undo = shownToasts().constLast();
  const qsizetype sentBefore = server.requests().size();
  model->endSession();
  settle();
  if (undo.hasAction()) {
    model->toasts()->runAction(undo.id);
  }
  drain();
  // The undo would have sent this restore; with the session over it must not go out.
  EXPECT_EQ(sentCount("POST", savedPath + "/s3/restore"), 0);
  EXPECT_GE(server.requests().size(), sentBefore);
}

TEST_F(SavedSearchesTest, TheArchiveRestoresWithADimmedRowAndComesBackAfterACancelledDelete) {
  openWithSaved();
  SavedSearchesMenu::presentArchive(&store());
  settle();
  auto *archive = shownModal<ArchivedSearchesModal>();
  ASSERT_TRUE(archive);
  ASSERT_TRUE(archive->showsRow("a1"));
  // Taken before the confirmation opens, so that the load made when the archive returns can be
  // told from earlier ones.
  const qsizetype loads = sentCount("GET", savedPath);

  // Delete for good, cancelled: the archive comes back, nothing deleted, its list fetched.
  archive->confirmDeleteForGood(store().archivedSaved()[0]);
  ASSERT_TRUE(waitUntil([&] { return model->overlays()->awaitsAnswer(); }));
  EXPECT_EQ(model->overlays()->modal()->title, QString::fromUtf8("Delete “Old” for good?"));
  answerConfirm(false);
  // The same object returns after the confirmation, so the archive pointer can be used for the
  // rest of the test.
  ASSERT_TRUE(waitUntil([&] { return shownModal<ArchivedSearchesModal>() == archive; }));
  ASSERT_TRUE(waitUntil([&] { return sentCount("GET", savedPath) > loads; }));
  EXPECT_EQ(lastQuery(savedPath).queryItemValue("archived"), "1");
  EXPECT_EQ(sentCount("DELETE", savedPath + "/a1"), 0);

  // A restore dims its row until it is done; the row then goes with the reload.
  server.on("POST", savedPath + "/a1/restore").json(200, entryJson("a1", "Old", {})).hold();
  // Started without waiting, because the answer is held and the dimmed row can be seen only while
  // the restore runs.
  archive->restore(store().archivedSaved()[0]);
  settle();
  EXPECT_EQ(archive->working(), QStringLiteral("a1"));
  EXPECT_TRUE(archive->dimsRow("a1"));
  // Set before the release: the list is fetched once the restore has been answered, and by then
  // the server must no longer return the row.
  server.on("GET", archivedPath).json(200, pageOf({}));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  // working holds the id of the entry being restored and is empty again once the restore is done,
  // which also ends the dimming.
  ASSERT_TRUE(waitUntil([&] { return !archive->working(); }));
  EXPECT_FALSE(archive->dimsRow("a1"));
  ASSERT_TRUE(waitUntil([&] { return archive->emptyState() != nullptr; }));
}

TEST_F(SavedSearchesTest, AnArchiveGoneMidRestoreIsClean) {
  openWithSaved();
  SavedSearchesMenu::presentArchive(&store());
  settle();
  auto *archive = shownModal<ArchivedSearchesModal>();
  ASSERT_TRUE(archive);
  server.on("POST", savedPath + "/a1/restore").json(200, entryJson("a1", "Old", {})).hold();
  archive->restore(store().archivedSaved()[0]);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Removes the modal while its restore is still held. The archive pointer is not used from here
  // on, since the modal may be gone.
  model->overlays()->dismiss();
  drain();
  // The late answer now arrives with no modal to return to. Nothing is compared afterwards; the
  // test passes if handling the answer does no harm.
  server.releaseAll();
  drain();
}

} // namespace savedsearchestest
} // namespace vto::test

namespace vto::test {
namespace savedsearchestest {

// Pictures of the menu and its modals over the column, in both schemes.
class SavedSearchesLookTest : public SavedSearchesTest,
                              public ::testing::WithParamInterface<ColorScheme> {
protected:
  void TearDown() override {
    // The host was built on the model's overlays and toasts, so it has to go before the base
    // fixture is torn down. The colour scheme is shared by the process and is unset so that later
    // tests do not inherit it.
    host.reset();
    SavedSearchesTest::TearDown();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  }
  // Saves the host as a picture next to the test program, for example
  // filters-saved-archive-dark.png. Only the saving is checked; the picture is not compared with
  // anything.
  void shoot(const QString &name) {
    settle();
    const QString scheme = GetParam() == ColorScheme::dark ? "dark" : "light";
    EXPECT_TRUE(host->grab().toImage().save(
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("filters-saved-%1-%2.png").arg(name, scheme))));
  }
  // Made in the test body, because it needs the model and the chosen scheme; it is empty until
  // then.
  std::unique_ptr<OverlayHost> host;
};

TEST_P(SavedSearchesLookTest, MenuSaveModalAndArchive) {
  openWithSaved(searchOf({{"country", "France"}}));
  ThemeEnvironment::shared().setPreferredScheme(GetParam());
  // The panel from openWithSaved is not the one pictured. A second panel on the same store goes
  // into this host, which also draws the menu and the modals.
  host = std::make_unique<OverlayHost>(*model->overlays(), *model->toasts());
  auto *ground = new FilterPanelGround;
  auto *layout = new QVBoxLayout(ground);
  layout->setContentsMargins(16, 16, 16, 16);
  auto *shown = new LeadsFilterPanel(&store(), ground);
  layout->addWidget(shown, 0, Qt::AlignLeft);
  host->setContent(ground);
  host->resize(760, 640);
  host->show();
  // The window has to be on screen before the first click and picture.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  settle();
  shown->column()->savedSearchesMenu()->button()->click();
  shoot("menu-current");
  model->overlays()->closeMenu();

  // No saved search has these filters, so there is something to save. The name typed below, "twin
  // ", matches "Twin" and brings up the hint.
  results().setSearch(searchOf({{"title", "vp"}}));
  SavedSearchesMenu::presentSave(&store());
  settle();
  auto *modal = shownModal<SaveSearchModal>();
  ASSERT_TRUE(modal);
  QTest::keyClicks(modal->nameField()->editor(), QStringLiteral("twin "));
  shoot("save-hint");
  model->overlays()->dismiss();

  SavedSearchesMenu::presentArchive(&store());
  shoot("archive");
  // Empties the archive under the open modal, so the next picture shows the same modal in its
  // empty state.
  store().setArchivedSaved({});
  shoot("archive-empty");
  model->overlays()->dismiss();
  // With the archive already emptied, the menu now has neither saved nor archived entries to list.
  store().setSaved({});
  shown->column()->savedSearchesMenu()->button()->click();
  shoot("menu-empty");
  model->overlays()->closeMenu();
}

INSTANTIATE_TEST_SUITE_P(Schemes, SavedSearchesLookTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           // This becomes the end of the test's name, as in
                           // MenuSaveModalAndArchive/dark. GoogleTest needs these names to be
                           // unique and without spaces.
                           return info.param == ColorScheme::dark ? std::string("dark")
                                                                  : std::string("light");
                         });

} // namespace savedsearchestest
} // namespace vto::test
