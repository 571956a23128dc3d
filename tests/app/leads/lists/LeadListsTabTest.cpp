/*
 * Drives the lists tab as a real widget against a scripted server, with the store, router,
 * overlays and toasts supplied by the base fixture. A test signs in, scripts the replies, shows
 * the tab, waits for the store to settle, then checks rows, menus, toasts and the recorded
 * requests. Replies must be scripted before the step that asks for them, and scripting the same
 * path again changes the answer for the next request. The gate tests repeat the checks for each
 * role, and the closing tests reach the same modal through palette commands.
 */
#include "leads/LeadUseFixture.h"

#include "leads/lists/LeadListsTab.h"
#include "leads/lists/NewListModal.h"
#include "leads/lists/RenameListModal.h"
#include "shell/palette/PaletteItems.h"

#include "core/Router.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoControl.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "models/workspace/Role.h"
#include "overlays/host/Toasts.h"

#include <QDir>
#include <QLineEdit>

namespace vto::test {
namespace leadliststabtest {

inline QJsonObject archivedJson(const QString &id, const QString &name) {
  QJsonObject list = listJson(id, name);
  list.insert("archivedAt", "2026-03-01T10:00:00Z");
  return list;
}

class LeadListsTabTest : public LeadUseFixture {
protected:
  void TearDown() override {
    // The tab is built on plain pointers to the store and the model, so it has to go before the
    // base fixture is torn down.
    tab.reset();
    LeadUseFixture::TearDown();
  }

  // A second call builds the new tab before the old one is destroyed, and shows it only
  // afterwards. References from an earlier call are dead from then on, so tests go through the
  // member.
  LeadListsTab &showTab() {
    tab = std::make_unique<LeadListsTab>(&store(), model.get());
    tab->resize(1000, 600);
    tab->show();
    return *tab;
  }

  // GETs of the live (false) or archived (true) lists.
  qsizetype listLoads(bool archived) const {
    // Counts every matching request since the server started, so a test must compare with the
    // loads its own setup has already made.
    return std::count_if(server.requests().cbegin(), server.requests().cend(),
                         [archived](const RecordedRequest &r) {
                           // With archived false, a request with any query other than exactly
                           // "archived=1" counts as a live load.
                           return r.method == "GET" && r.path() == listsPath &&
                                  (r.query() == "archived=1") == archived;
                         });
  }

  // Lists that are not loaded and lists that are loaded but empty both come out as an empty result
  // here.
  QStringList rowIds() const {
    QStringList out;
    for (const LeadList &row : tab->rows().value_or(QList<LeadList>())) {
      out << row.id;
    }
    return out;
  }

  // The pointer leads into the list passed in. With a temporary, as in item(tab->rowMenu(...),
  // "delete")->action(), it holds only until the end of that statement.
  static const VtoMenuItem *item(const QList<VtoMenuItem> &items, const QString &id) {
    for (const VtoMenuItem &entry : items) {
      if (entry.id == id) {
        return &entry;
      }
    }
    return nullptr;
  }

  // The table is synced first, so that the search looks at child widgets that match its present
  // state.
  VtoEmptyState *emptyState() const {
    tab->table()->sync();
    return tab->table()->findChild<VtoEmptyState *>();
  }

  // Null means either that no modal is open or that the open one holds another kind of content.
  template <typename Modal> Modal *shown() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<Modal *>(modal->content()) : nullptr;
  }

  std::unique_ptr<LeadListsTab> tab;
};

TEST_F(LeadListsTabTest, TheFirstAppearanceLoadsBothALaterOneOnlyWhatIsMissing) {
  signedIn();
  server.on("GET", listsPath).json(200, listPageJson({listJson("a", "Alpha")}));
  server.on("GET", listsPath + "?archived=1")
      .json(200,
            listPageJson({archivedJson("x", "X"), archivedJson("y", "Y"), archivedJson("z", "Z")}));
  // Read straight after showing, before the test waits for any reply, so the archive has no count
  // to put in brackets yet.
  EXPECT_EQ(showTab().switchText(), "Archived") << "before the archive has loaded";
  ASSERT_TRUE(waitUntil([&] { return store().archivedLists().value() != nullptr; }));
  EXPECT_EQ(listLoads(false), 1);
  EXPECT_EQ(listLoads(true), 1);
  EXPECT_EQ(rowIds(), QStringList{"a"});
  EXPECT_EQ(tab->switchText(), "Archived (3)");
  EXPECT_EQ(tab->viewSwitch()->accessibleName(), "Archived (3)");

  // Shown again, by this tab or a new one: both are held, nothing is sent.
  tab->hide();
  tab->show();
  showTab();
  // Gives an unwanted request time to go out; the unchanged counts below would prove little if
  // they were read at once.
  settle();
  EXPECT_EQ(listLoads(false), 1);
  EXPECT_EQ(listLoads(true), 1);

  // An empty archive says "Archived" alone.
  server.on("GET", listsPath + "?archived=1").json(200, listPageJson({}));
  // The reload goes through the store and not through the tab, so the text has to follow the
  // store's data by itself.
  finish(store().loadListsInto(true));
  EXPECT_EQ(tab->switchText(), "Archived");
}

TEST_F(LeadListsTabTest, ALaterAppearanceLoadsOnlyTheMissingArchive) {
  signedIn();
  server.on("GET", listsPath).json(200, listPageJson({listJson("a", "Alpha")}));
  server.on("GET", listsPath + "?archived=1").json(200, listPageJson({}));
  // Loads the live lists before a tab exists. That is the one live load counted at the end; the
  // tab adds the archived one.
  finish(store().loadListsInto(false));
  showTab();
  ASSERT_TRUE(waitUntil([&] { return store().archivedLists().value() != nullptr; }));
  EXPECT_EQ(listLoads(false), 1);
  EXPECT_EQ(listLoads(true), 1);
}

TEST_F(LeadListsTabTest, EnteringArchivedReloadsItAndSwapsTheFourthColumn) {
  loadedWithLists();
  server.on("GET", listsPath + "?archived=1").json(200, listPageJson({archivedJson("x", "X")}));
  showTab();
  ASSERT_TRUE(waitUntil([&] { return store().archivedLists().value() != nullptr; }));
  const auto columnIds = [this] {
    tab->table()->sync();
    return tab->table()->shownColumnIds();
  };
  EXPECT_EQ(columnIds().constLast(), "updated");

  tab->viewSwitch()->click();
  EXPECT_TRUE(store().showArchived());
  // The request is recorded before its answer has been applied, so the count alone is not enough:
  // the refresh must have ended too. The first archived load came from showing the tab, the second
  // from the click.
  ASSERT_TRUE(
      waitUntil([&] { return listLoads(true) == 2 && !store().archivedLists().refreshing(); }));
  EXPECT_EQ(columnIds().constLast(), "gone");
  EXPECT_EQ(rowIds(), QStringList{"x"});
  EXPECT_EQ(tab->switchText(), "Back to lists");

  // Going back loads nothing.
  const qsizetype before = server.requests().size();
  tab->viewSwitch()->click();
  settle();
  EXPECT_FALSE(store().showArchived());
  EXPECT_EQ(server.requests().size(), before);
  EXPECT_EQ(columnIds().constLast(), "updated");
  EXPECT_EQ(rowIds(), QStringList({"a", "b", "c"}));
}

TEST_F(LeadListsTabTest, RowsOpenForwardAndMenusFollowTheRowKind) {
  loadedWithLists();
  showTab();
  // Starts from the opposite direction, so that the 1 read after "open" must have been set by the
  // menu action.
  model->router()->setDirection(-1);
  const LeadList alpha = *store().list("a");
  const QList<VtoMenuItem> live = tab->rowMenu(alpha);
  QStringList ids;
  for (const VtoMenuItem &entry : live) {
    ids << entry.id;
  }
  ASSERT_EQ(ids.size(), 4);
  EXPECT_EQ(ids[0], "open");
  EXPECT_EQ(ids[1], "rename");
  EXPECT_EQ(ids[3], "delete");
  EXPECT_TRUE(item(live, "delete")->danger);
  item(live, "open")->action();
  EXPECT_EQ(model->router()->direction(), 1);
  EXPECT_EQ(model->router()->page(), Page::leads);
  EXPECT_EQ(model->router()->leadList(), "a");

  // A copy of the live list with just the archive date added, so the different menu can come from
  // nothing but that field.
  LeadList archived = alpha;
  archived.archivedAt = "2026-03-01T10:00:00Z";
  const QList<VtoMenuItem> old = tab->rowMenu(archived);
  ASSERT_EQ(old.size(), 2);
  EXPECT_EQ(old[0].id, "restore");
  EXPECT_EQ(old[1].id, "forgood");
  EXPECT_TRUE(old[1].danger);
}

TEST_F(LeadListsTabTest, DeleteFromTheMenuTakesTheRowAtOnceAndUndoRestoresIt) {
  loadedWithLists();
  showTab();
  // The delete is held unanswered, so the test can see the row disappear before the server has
  // agreed to it.
  server.on("DELETE", listPath("a")).reply(204).hold();
  server.on("POST", listPath("a", "/restore")).json(200, listJson("a", "Alpha", 1));
  server.on("GET", listsPath)
      .json(200, listPageJson({listJson("b", "Beta"), listJson("c", "Gamma")}));

  item(tab->rowMenu(*store().list("a")), "delete")->action();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Delete Alpha?");
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(rowIds(), QStringList({"b", "c"})) << "gone before the answer";
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(toastMessages(), QStringList{"Deleted Alpha. It\u2019s in Archived."});

  // Scripted before the undo runs, so that a reload after it finds Alpha in the list again. The
  // earlier script leaves Alpha out for the same reason: to agree with the delete.
  server.on("GET", listsPath)
      .json(200, listPageJson(
                     {listJson("a", "Alpha", 1), listJson("b", "Beta"), listJson("c", "Gamma")}));
  // The only toast at this point is the one checked above, so its action is the undo of this
  // delete.
  model->toasts()->runAction(shownToasts().constFirst().id);
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Restored Alpha"); }));
  ASSERT_TRUE(waitUntil([&] { return rowIds() == QStringList({"a", "b", "c"}); }));
}

TEST_F(LeadListsTabTest, AFailedDeleteBringsTheRowBackAlsoWhenTheReloadFails) {
  loadedWithLists();
  showTab();
  // With both the delete and the reload failing, no reply can supply Beta again; the row has to
  // come back from what the client still holds.
  server.on("DELETE", listPath("b")).json(500, problemJson());
  server.on("GET", listsPath).reply(500);
  item(tab->rowMenu(*store().list("b")), "delete")->action();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  // An idle store could also mean that the reload has not begun. Requiring the toast and at least
  // two live loads as well makes sure the failed reload is over before the rows are read.
  ASSERT_TRUE(waitUntil([&] {
    return !toastMessages().isEmpty() && !store().lists().refreshing() && listLoads(false) >= 2;
  }));
  EXPECT_TRUE(toastMessages().constFirst().startsWith("Couldn\u2019t delete Beta. "));
  EXPECT_EQ(rowIds(), QStringList({"a", "b", "c"}));
}

TEST_F(LeadListsTabTest, ArchivedRowsRestoreAndGoForGood) {
  loadedWithLists();
  // The view is chosen and the archive loaded before the tab appears, so the archived rows can be
  // checked without waiting.
  store().setShowArchived(true);
  server.on("GET", listsPath + "?archived=1")
      .json(200, listPageJson({archivedJson("x", "Old"), archivedJson("y", "Older")}));
  finish(store().loadListsInto(true));
  showTab();
  EXPECT_EQ(rowIds(), QStringList({"x", "y"}));

  server.on("POST", listPath("x", "/restore")).json(200, listJson("x", "Old"));
  server.on("GET", listsPath + "?archived=1").json(200, listPageJson({archivedJson("y", "Older")}));
  item(tab->rowMenu(*store().list("x")), "restore")->action();
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Restored Old"); }));
  // There is no wait here: the row must already be gone when the toast appears.
  EXPECT_EQ(rowIds(), QStringList{"y"});

  server.on("DELETE", listPath("y")).reply(204);
  server.on("GET", listsPath + "?archived=1").json(200, listPageJson({}));
  item(tab->rowMenu(*store().list("y")), "forgood")->action();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Delete Older for good?");
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Deleted Older for good"); }));
  // Both kinds of delete use the same method and path, so it is the query that marks this one as
  // permanent.
  EXPECT_EQ(sent("DELETE", listPath("y")).constFirst().query(), "permanent=1");
  ASSERT_TRUE(waitUntil([&] { return rowIds().isEmpty(); }));
  ASSERT_NE(emptyState(), nullptr);
  // Unlike the empty live view, an empty archive offers no button.
  EXPECT_EQ(emptyState()->action(), nullptr);
}

TEST_F(LeadListsTabTest, AFailedFirstLoadShowsTheErrorStateAndRetries) {
  signedIn();
  server.on("GET", listsPath).json(500, problemJson());
  server.on("GET", listsPath + "?archived=1").json(200, listPageJson({}));
  showTab();
  ASSERT_TRUE(waitUntil([&] { return store().lists().error().has_value(); }));
  tab->table()->sync();
  auto *state = tab->table()->findChild<VtoErrorState *>();
  ASSERT_NE(state, nullptr);
  // The good reply must be in place before the retry signal is sent, because the signal sets off
  // the new load.
  server.on("GET", listsPath).json(200, listPageJson({listJson("a", "Alpha")}));
  emit state->retry();
  ASSERT_TRUE(waitUntil([&] { return rowIds() == QStringList{"a"}; }));
}

TEST_F(LeadListsTabTest, WithoutASessionNothingIsSentAndNoMenuShows) {
  signedIn();
  // The user stays signed in to the app while the store alone loses its session. Toggling and
  // reloading are then called directly, so the store cannot rely on buttons being hidden.
  store().setSession(nullptr);
  showTab();
  tab->toggleArchived();
  tab->reload();
  settle();
  EXPECT_EQ(listLoads(false) + listLoads(true), 0);
  EXPECT_FALSE(tab->canEdit());
  ASSERT_NE(emptyState(), nullptr);
  EXPECT_EQ(emptyState()->action(), nullptr);
}

TEST_F(LeadListsTabTest, TheNewListButtonOfTheEmptyStateOpensTheModal) {
  signedIn();
  server.on("GET", listsPath).json(200, listPageJson({}));
  server.on("GET", listsPath + "?archived=1").json(200, listPageJson({}));
  showTab();
  ASSERT_TRUE(waitUntil([&] { return store().archivedLists().value() != nullptr; }));
  ASSERT_NE(emptyState(), nullptr);
  auto *button = qobject_cast<VtoButton *>(emptyState()->action());
  ASSERT_NE(button, nullptr);
  button->click();
  ASSERT_NE(shown<NewListModal>(), nullptr);
  EXPECT_EQ(model->overlays()->modal()->title, "New list");
  EXPECT_EQ(model->overlays()->modal()->width, 420);
}

// The gate of the row menu and "New list", by the role held in the workspace.
class LeadListsGateTest : public LeadListsTabTest,
                          public ::testing::WithParamInterface<std::pair<const char *, bool>> {};

// The parameter pairs a role's text with whether that role may edit. The one flag must agree
// across the tab, the empty state's button, the modal and the refusal toast.
TEST_P(LeadListsGateTest, OnlyMembersAndAboveSeeTheMenuAndNewList) {
  WorkspaceSummary north = workspace("north");
  north.role = Role(QString::fromLatin1(GetParam().first));
  signedIn({north});
  server.on("GET", listsPath).json(200, listPageJson({}));
  server.on("GET", listsPath + "?archived=1").json(200, listPageJson({}));
  showTab();
  ASSERT_TRUE(waitUntil([&] { return store().archivedLists().value() != nullptr; }));
  EXPECT_EQ(tab->canEdit(), GetParam().second);
  ASSERT_NE(emptyState(), nullptr);
  EXPECT_EQ(emptyState()->action() != nullptr, GetParam().second);

  // Called directly, past the button that is missing for viewers and guests, to show that the
  // modal has a gate of its own and answers with a toast.
  presentNewListModal(model.get());
  EXPECT_EQ(shown<NewListModal>() != nullptr, GetParam().second);
  EXPECT_EQ(toastMessages().contains("Only members can create lists."), !GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Roles, LeadListsGateTest,
                         ::testing::Values(std::pair{"owner", true}, std::pair{"admin", true},
                                           std::pair{"member", true}, std::pair{"viewer", false},
                                           std::pair{"guest", false}));

TEST_F(LeadListsTabTest, ThePaletteCommandOpensTheListsTabAndTheModal) {
  signedIn();
  // Starting on the search tab makes the later check meaningful: the command itself must have
  // changed the tab.
  ASSERT_EQ(store().tab(), LeadsStore::Tab::search);
  // If no command had this id, nothing would run and the checks after the loop would fail.
  for (const CommandItem &command : paletteItems(model.get())) {
    if (command.id == "act:new-list") {
      command.action();
    }
  }
  EXPECT_EQ(model->router()->page(), Page::leads);
  EXPECT_EQ(store().tab(), LeadsStore::Tab::lists);
  ASSERT_NE(shown<NewListModal>(), nullptr);
}

TEST_F(LeadListsTabTest, ThePaletteCommandTellsAViewerWhy) {
  WorkspaceSummary north = workspace("north");
  north.role = Role::viewer;
  signedIn({north});
  for (const CommandItem &command : paletteItems(model.get())) {
    if (command.id == "act:new-list") {
      command.action();
    }
  }
  // For a viewer the command is still offered and still goes to the leads page; what is refused is
  // the modal.
  EXPECT_EQ(model->router()->page(), Page::leads);
  EXPECT_FALSE(model->overlays()->modal());
  EXPECT_EQ(toastMessages(), QStringList{"Only members can create lists."});
}

} // namespace leadliststabtest
} // namespace vto::test
