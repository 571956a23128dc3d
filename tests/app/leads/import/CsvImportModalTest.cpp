/*
 * Drives the import modal as a user would, against a scripted server, from picking a file to the
 * toast and the import history. A dropped or browsed file is previewed first; starting the import
 * then reads the whole file on the thread pool and posts it. The tests stop that path at two
 * points, PoolHold for the read and a held server reply for the request, and change or dismiss
 * something in between. Replies are registered before the start that needs them. The last tests
 * check rendered pixels and layout in both colour schemes.
 */
#include "leads/LeadUseFixture.h"
#include "leads/import/SteppedFrames.h"

#include "leads/LeadsPage.h"
#include "leads/import/CsvColumnList.h"
#include "leads/import/CsvDropZone.h"
#include "leads/import/CsvFileRow.h"
#include "leads/import/CsvImportForm.h"
#include "leads/import/CsvImportModal.h"
#include "leads/import/ImportHistoryModal.h"
#include "shell/MainWindow.h"
#include "shell/palette/PaletteItems.h"

#include "core/Router.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/workspace/Role.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Toasts.h"
#include "overlays/menus/OverlayHooks.h"
#include "tables/layouts/VirtualGrid.h"

#include "support/LookChecks.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vto::test {
namespace csvimportmodaltest {

inline const QByteArray csvPath = importsPath + "/csv";

// The reply of a server that has accepted an import; tests of a successful start use it.
QJsonObject startedJson() {
  return {{"importId", "i1"}, {"jobId", "j1"}};
}

// Keeps every thread of the global pool busy until released, so that a whole-file read started
// meanwhile waits: what the user does "during the read" then happens during it.
class PoolHold {
public:
  // As many tasks as the pool has threads each wait on the empty semaphore. They capture `this`,
  // so the object must outlive them, which the destructor sees to.
  PoolHold() {
    for (int i = 0; i < QThreadPool::globalInstance()->maxThreadCount(); ++i) {
      held_.append(QtConcurrent::run([this] { gate_.acquire(); }));
    }
  }
  // Covers a test that leaves early on a failed ASSERT. After an explicit release() the list is
  // empty, so this second call adds no permits and waits for nothing.
  ~PoolHold() { release(); }
  void release() {
    // One permit for each task, given before the wait below; in the other order the tasks would
    // block forever.
    gate_.release(int(held_.size()));
    for (QFuture<void> &task : held_) {
      task.waitForFinished();
    }
    held_.clear();
  }

private:
  // Starts with no permits, so acquire() blocks until release().
  QSemaphore gate_;
  QList<QFuture<void>> held_;
};

class CsvImportModalTest : public LeadUseFixture {
protected:
  void SetUp() override {
    LeadUseFixture::SetUp();
    ASSERT_TRUE(folder.isValid());
  }

  QString writeCsv(const QString &name, const QByteArray &bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // Null when no modal is open and also when a different one is, such as the import history, so it
  // tells which modal is on top.
  CsvImportModal *shownImport() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<CsvImportModal *>(modal->content()) : nullptr;
  }

  CsvImportModal *openImport() {
    CsvImportModal::open(&store(), model.get());
    return shownImport();
  }

  // Drops the file and waits for its preview.
  void dropFile(CsvImportModal *modal, const QString &path) {
    // drop() tells just whether the files were taken; the preview comes later through the event
    // loop. A failed ASSERT here ends the helper, not the test.
    ASSERT_TRUE(modal->drop({QUrl::fromLocalFile(path)}));
    ASSERT_TRUE(waitUntil([&] { return !modal->form()->loading(); }));
    settle();
  }

  // Signed in with lists, the import modal open on `people.csv`.
  CsvImportModal *openWithFile(const QByteArray &bytes = "email,name\na@x.example,Ann\n") {
    loadedWithLists();
    CsvImportModal *modal = openImport();
    // A function that returns a value can't use ASSERT, so it records the failure and returns
    // null; callers assert on the result.
    EXPECT_NE(modal, nullptr);
    if (modal != nullptr) {
      dropFile(modal, writeCsv("people.csv", bytes));
    }
    return modal;
  }

  static void showModal(CsvImportModal *modal) {
    // The column list builds its rows once it has a size and is shown, so tests that look at rows
    // need this or the same steps first.
    modal->resize(472, 800);
    modal->show();
    settle();
  }

  // isVisibleTo() asks whether the widget would show if `within` did, so a test needn't put the
  // modal on screen.
  static bool shows(QWidget *widget, QWidget *within) { return widget->isVisibleTo(within); }

  // The column's row is built (the list builds once it is placed and scrolled).
  static bool rowBuilt(CsvImportModal *modal, qsizetype column) {
    return waitUntil([&] { return modal->columnList()->rowFor(column) != nullptr; });
  }

  // Runs the item's action directly, as a click in an open menu would. An unknown id, or an item
  // without an action, fails the test instead of passing as a pick that did nothing.
  static void pick(const QList<VtoMenuItem> &items, const QString &id) {
    for (const VtoMenuItem &item : items) {
      if (item.id == id && item.action) {
        item.action();
        return;
      }
    }
    ADD_FAILURE() << "no menu item " << id.toStdString();
  }

  static QStringList labels(const QList<VtoMenuItem> &items) {
    QStringList out;
    for (const VtoMenuItem &item : items) {
      out << (item.kind == VtoMenuItem::Kind::separator ? QStringLiteral("-") : item.label);
    }
    return out;
  }

  // Counts posts of a CSV alone; the GET that fills the history isn't among them.
  QList<RecordedRequest> imports() const { return sent("POST", csvPath); }

  // The Lists tab's import buttons for a role: the history for all, the import for members.
  void listsTabAs(Role role) {
    WorkspaceSummary north = workspace("north");
    // The role is set before signing in, because the session is made from this summary.
    north.role = role;
    signedIn({north});
    serveAll();
    finish(store().load());
    LeadsPage page(&store(), model.get());
    page.resize(1320, 800);
    page.show();
    EXPECT_FALSE(page.importHistoryButton()->isVisible()) << "the Search tab has neither";
    EXPECT_FALSE(page.importButton()->isVisible());
    store().setTab(LeadsStore::Tab::lists);
    EXPECT_TRUE(page.importHistoryButton()->isVisible());
    EXPECT_EQ(page.importButton()->isVisible(), role == Role::member);
    // The history asks for its items when it opens, so the reply must be in place before the
    // click.
    server.on("GET", importsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
    page.importHistoryButton()->click();
    ASSERT_TRUE(model->overlays()->modal());
    EXPECT_EQ(model->overlays()->modal()->title, "Import history");
    if (role == Role::member) {
      // The history is still open at this point, so this also shows that the import takes its
      // place.
      page.importButton()->click();
      EXPECT_NE(shownImport(), nullptr);
    }
    model->overlays()->dismiss();
  }

  // A file must stay on disk after its preview, since starting the import reads it again from the
  // start; the folder lasts as long as the test.
  QTemporaryDir folder;
};

TEST_F(CsvImportModalTest, OpensEmptyOnANewListWithStartDisabled) {
  loadedWithLists();
  CsvImportModal *modal = openImport();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(model->overlays()->modal()->title, "Import leads");
  EXPECT_EQ(model->overlays()->modal()->description, "Bring in a CSV with an email column.");
  EXPECT_EQ(model->overlays()->modal()->width, 520);
  // The default button is named even while it is disabled, so Return has its target before a file
  // is chosen.
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), modal->startButton());
  EXPECT_TRUE(shows(modal->dropZone(), modal));
  EXPECT_FALSE(shows(modal->fileRow(), modal));
  EXPECT_FALSE(shows(modal->mappingSection(), modal));
  EXPECT_FALSE(shows(modal->errorLine(), modal));
  EXPECT_EQ(modal->listSelect()->value(), "New list\u2026");
  EXPECT_TRUE(shows(modal->nameField(), modal));
  EXPECT_EQ(modal->nameField()->text(), "");
  EXPECT_FALSE(modal->startButton()->isEnabled());
  EXPECT_TRUE(modal->cancelButton()->isEnabled());

  // Calling start() directly goes past the disabled button: the form itself refuses and gives the
  // reason.
  modal->start();
  EXPECT_EQ(modal->form()->error(), "Choose a .csv file");
  modal->cancelButton()->click();
  EXPECT_FALSE(model->overlays()->modal());
}

TEST_F(CsvImportModalTest, StartSendsTheWholeFileForANewListThenShowsTheHistory) {
  // The literal is split after \xBF because the `e` of `email` would be read as one more hex
  // digit.
  CsvImportModal *modal = openWithFile("\xEF\xBB\xBF"
                                       "email,name\na@x.example,Ann\n");
  ASSERT_NE(modal, nullptr);
  EXPECT_TRUE(shows(modal->fileRow(), modal));
  EXPECT_FALSE(shows(modal->dropZone(), modal));
  EXPECT_EQ(modal->nameField()->text(), "people");
  EXPECT_EQ(modal->counter()->text(), "2 of 2 matched");
  ASSERT_TRUE(modal->startButton()->isEnabled());

  // Field and form are both set, so they agree whatever the field reports for text that code puts
  // in. The spaces and the tab around the name are there to be trimmed.
  modal->nameField()->setText(" \tMarch owners ");
  modal->form()->setListName(" \tMarch owners ");
  server.on("POST", csvPath).json(200, startedJson());
  server.on("GET", importsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  modal->startButton()->click();
  // Busy is set before the click returns, with no turn of the event loop, so a second click finds
  // it.
  EXPECT_TRUE(modal->form()->busy());
  EXPECT_TRUE(modal->startButton()->isLoading());
  EXPECT_FALSE(modal->cancelButton()->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));

  ASSERT_EQ(imports().size(), 1);
  // The file's byte-order mark goes with it: the text is sent as the file decodes.
  EXPECT_EQ(imports().constFirst().body.toStdString(),
            "{\"csv\":\"\xEF\xBB\xBF"
            R"(email,name\na@x.example,Ann\n","fileName":"people.csv",)"
            R"("listName":"March owners","mapping":["email","full_name"]})");
  EXPECT_EQ(toastMessages(), QStringList{"Importing people.csv\u2026"});
  EXPECT_EQ(shownToasts().constFirst().tone, Toasts::Tone::success);
  EXPECT_EQ(store().tab(), LeadsStore::Tab::lists);
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, "Import history");
  EXPECT_NE(qobject_cast<ImportHistoryModal *>(model->overlays()->modal()->content()), nullptr);
}

TEST_F(CsvImportModalTest, AnExistingListSendsItsIdAndNoName) {
  CsvImportModal *modal = openWithFile();
  ASSERT_NE(modal, nullptr);
  // The separator takes index 1, so Alpha is at 2 and Beta at 3 in the checks below.
  EXPECT_EQ(labels(modal->listItems()),
            QStringList({"New list\u2026", "-", "Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(modal->listItems().at(2).hint, "1 leads");
  pick(modal->listItems(), "b");
  EXPECT_EQ(modal->listSelect()->value(), "Beta");
  EXPECT_FALSE(shows(modal->nameField(), modal));
  EXPECT_TRUE(modal->listItems().at(3).checked);

  server.on("POST", csvPath).json(200, startedJson());
  server.on("GET", importsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  // Made before start(), so the read can't get a thread and the pick below falls between the start
  // and the request.
  PoolHold reading;
  modal->start();
  // Picked again while the file is read: the choice made at the start stands.
  pick(modal->listItems(), "new");
  reading.release();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  ASSERT_EQ(imports().size(), 1);
  const QJsonObject body = bodyOf(imports().constFirst());
  // Beta was chosen at the start and `new` during the read. The body carries b, so the list is
  // fixed when the import starts, not when it is sent.
  EXPECT_EQ(body.value("listId"), "b");
  EXPECT_FALSE(body.contains("listName"));
}

TEST_F(CsvImportModalTest, ANewListChosenAtTheStartStaysNewWhateverIsPickedDuringTheRead) {
  CsvImportModal *modal = openWithFile();
  ASSERT_NE(modal, nullptr);
  server.on("POST", csvPath).json(200, startedJson());
  server.on("GET", importsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  // The reverse of the test above: a new list at the start, an existing one picked during the
  // read.
  PoolHold reading;
  modal->start();
  pick(modal->listItems(), "a");
  reading.release();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  const QJsonObject body = bodyOf(imports().constFirst());
  EXPECT_EQ(body.value("listName"), "people");
  EXPECT_FALSE(body.contains("listId"));
  // The raw body is searched, so the marker is caught under whatever key it might turn up.
  EXPECT_FALSE(imports().constFirst().body.contains("__new__"));
}

TEST_F(CsvImportModalTest, AFailedRequestKeepsEverythingAndLetsTheUserStartAgain) {
  CsvImportModal *modal = openWithFile("email,name,company\na@x.example,Ann,Acme\n");
  ASSERT_NE(modal, nullptr);
  // The column would be matched as the company; setting it to skip by hand gives the test a choice
  // that a reset would visibly lose.
  modal->form()->setMapping(2, CsvImportForm::skip);
  pick(modal->listItems(), "c");
  server.on("POST", csvPath).json(500, problemJson());
  modal->start();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(toastMessages(), QStringList{"Nope: The service said no."});
  EXPECT_EQ(shownToasts().constFirst().tone, Toasts::Tone::error);
  EXPECT_EQ(shownImport(), modal);
  EXPECT_FALSE(modal->form()->busy());
  EXPECT_TRUE(modal->startButton()->isEnabled());
  EXPECT_TRUE(modal->cancelButton()->isEnabled());
  EXPECT_TRUE(modal->form()->url());
  EXPECT_EQ(modal->form()->mapping(), QStringList({"email", "full_name", "skip"}));
  EXPECT_EQ(modal->form()->listId(), "c");
  // The page moves to the Lists tab on success alone, so a failure leaves the user where the
  // import was started.
  EXPECT_EQ(store().tab(), LeadsStore::Tab::search);
}

TEST_F(CsvImportModalTest, ALostSessionEndsTheStartSilently) {
  CsvImportModal *modal = openWithFile();
  ASSERT_NE(modal, nullptr);
  // The reply is held back, so the request is under way when the session ends.
  server.on("POST", csvPath).json(200, startedJson()).hold();
  modal->start();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // A QPointer turns null when its object is destroyed, so the last check tells whether the store
  // outlived the end of the session.
  const QPointer<LeadsStore> leads(&store());
  // Holding the session keeps the store alive past endSession(). The reply then reaches a living
  // store whose session is over, and silence must come from that and not from a destroyed object.
  std::shared_ptr<WorkspaceSession> kept = model->session();
  model->endSession();
  server.release();
  settle();
  EXPECT_TRUE(toastMessages().isEmpty());
  EXPECT_NE(leads.data(), nullptr);
}

TEST_F(CsvImportModalTest, ReturnTwiceSendsOnceAndADropWhileBusyIsRefused) {
  CsvImportModal *modal = openWithFile();
  ASSERT_NE(modal, nullptr);
  const QString other = writeCsv("other.csv", "email\nb@x.example\n");
  server.on("POST", csvPath).json(200, startedJson()).hold();
  server.on("GET", importsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  modal->startButton()->click();
  modal->startButton()->click();
  modal->start();
  // No event has been processed since the start, so this drop meets the reading phase. The one
  // after the wait meets the request phase, and both must be refused.
  EXPECT_FALSE(modal->drop({QUrl::fromLocalFile(other)}));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_FALSE(modal->drop({QUrl::fromLocalFile(other)}));
  settle();
  EXPECT_EQ(QFileInfo(modal->form()->url()->toLocalFile()).fileName(), "people.csv");
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  // Counted after the toast, when the one import has ended; two clicks and a direct call had asked
  // for it.
  EXPECT_EQ(imports().size(), 1);
}

TEST_F(CsvImportModalTest, DismissedDuringTheReadSendsNothing) {
  CsvImportModal *modal = openWithFile();
  ASSERT_NE(modal, nullptr);
  server.on("POST", csvPath).json(200, startedJson());
  PoolHold reading;
  modal->start();
  // The pool is still held, so the modal goes away before the read has begun.
  model->overlays()->dismiss();
  reading.release();
  // Proving that nothing is sent needs the read to be over first. The settles after it then let
  // the event loop run whatever the finished read has queued.
  QThreadPool::globalInstance()->waitForDone();
  settle();
  settle();
  EXPECT_TRUE(imports().isEmpty());
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(CsvImportModalTest, DismissedDuringTheRequestItStillEndsWithTheToastAndTheTab) {
  CsvImportModal *modal = openWithFile();
  ASSERT_NE(modal, nullptr);
  server.on("POST", csvPath).json(200, startedJson()).hold();
  server.on("GET", importsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  modal->start();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // From here on the modal may be gone, so the checks below use the store, the toasts and the
  // overlay host.
  model->overlays()->dismiss();
  settle();
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(toastMessages(), QStringList{"Importing people.csv\u2026"});
  EXPECT_EQ(store().tab(), LeadsStore::Tab::lists);
  EXPECT_FALSE(model->overlays()->modal()) << "the history takes only its own modal's place";
}

TEST_F(CsvImportModalTest, AMappingWithoutEmailAtSendingTimeSendsNothing) {
  CsvImportModal *modal = openWithFile();
  ASSERT_NE(modal, nullptr);
  PoolHold reading;
  modal->start();
  // The list choice is fixed at the start, but the mapping is looked at again when the read is
  // done. Taking the email away in between therefore stops the request.
  modal->form()->setMapping(0, CsvImportForm::extra);
  reading.release();
  QThreadPool::globalInstance()->waitForDone();
  ASSERT_TRUE(waitUntil([&] { return !modal->form()->busy(); }));
  // The text after << is evaluated only when the check fails, so constFirst() isn't called on the
  // empty list.
  EXPECT_TRUE(imports().isEmpty()) << imports().constFirst().body.toStdString();
  EXPECT_EQ(modal->counter()->text(), "Pick the email column");
}

TEST_F(CsvImportModalTest, ABlankNameIsRefusedUnderTheFieldUntilTheUserTypes) {
  CsvImportModal *modal = openWithFile();
  ASSERT_NE(modal, nullptr);
  // Typing over the selection replaces the name taken from the file, and key events go through the
  // field's own editing path to the form.
  modal->nameField()->editor()->selectAll();
  QTest::keyClicks(modal->nameField()->editor(), "   ");
  EXPECT_EQ(modal->form()->listName(), "   ");
  modal->start();
  EXPECT_EQ(modal->form()->nameError(), "Name the new list");
  EXPECT_TRUE(shows(modal->nameErrorLine(), modal));
  EXPECT_EQ(modal->nameErrorLine()->text(), "Name the new list");
  EXPECT_FALSE(modal->form()->busy());
  // The name is now three spaces and an x. The error goes with the keystroke, without another
  // start.
  QTest::keyClicks(modal->nameField()->editor(), "x");
  EXPECT_FALSE(modal->form()->nameError());
  EXPECT_FALSE(shows(modal->nameErrorLine(), modal));
  settle();
  EXPECT_TRUE(imports().isEmpty());
}

TEST_F(CsvImportModalTest, TypingKeepsTheFirst120CharactersUntrimmed) {
  loadedWithLists();
  CsvImportModal *modal = openImport();
  ASSERT_NE(modal, nullptr);
  // One space and 129 letters make 130 characters. The first 120 are the space and 119 letters;
  // trimming first would have kept 120 letters.
  const QString typed = QStringLiteral(" ") + QString(129, QLatin1Char('a'));
  QTest::keyClicks(modal->nameField()->editor(), typed);
  EXPECT_EQ(modal->nameField()->text(), typed.left(120));
  EXPECT_EQ(modal->form()->listName(), typed.left(120));
}

TEST_F(CsvImportModalTest, BeforeTheListsLoadTheMenuHoldsOnlyANewList) {
  // Signed in without loading the lists, so the menu must not show a separator with nothing under
  // it.
  signedIn();
  CsvImportModal *modal = openImport();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(labels(modal->listItems()), QStringList{"New list\u2026"});
  EXPECT_EQ(modal->listSelect()->value(), "New list\u2026");
}

TEST_F(CsvImportModalTest, TheListMenuAndValueFollowTheChoice) {
  struct Row {
    QString listId;
    QString value;
    bool nameShown;
  };
  // `gone` is an id that no loaded list has. The select asks for a pick instead of showing the id,
  // and the name field stays hidden because it isn't a new list.
  const QList<Row> rows{
      {CsvImportForm::newList, "New list\u2026", true},
      {"a", "Alpha", false},
      {"gone", "Pick a list", false},
  };
  loadedWithLists();
  CsvImportModal *modal = openImport();
  ASSERT_NE(modal, nullptr);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.listId.toStdString());
    // One modal goes through the rows in turn, so each row also checks that the field shows or
    // hides again after the one before.
    modal->form()->setListId(row.listId);
    EXPECT_EQ(labels(modal->listItems()),
              QStringList({"New list\u2026", "-", "Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(modal->listSelect()->value(), row.value);
    EXPECT_EQ(shows(modal->nameField(), modal), row.nameShown);
  }
}

TEST_F(CsvImportModalTest, PickTheEmailColumnUntilSomeColumnIsEmail) {
  // Neither header is one the form recognizes, so both columns begin as extra data and no email
  // column exists.
  CsvImportModal *modal = openWithFile("who,what\nAnn,Acme\n");
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(modal->counter()->text(), "Pick the email column");
  EXPECT_EQ(modal->counter()->style().color, Palette::warningText);
  EXPECT_FALSE(modal->startButton()->isEnabled());
  // Called past the disabled button, it must not begin a read.
  modal->start();
  settle();
  EXPECT_FALSE(modal->form()->busy());

  showModal(modal);
  ASSERT_TRUE(rowBuilt(modal, 1));
  auto *select = modal->columnList()->rowFor(1)->findChild<VtoSelect *>();
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->value(), "Extra data");
  // The pick can rebuild the row and delete this select, so the pointer isn't used after this
  // line.
  pick(select->items().value<QList<VtoMenuItem>>(), "email");
  settle();
  EXPECT_EQ(modal->counter()->text(), "1 of 2 matched");
  EXPECT_EQ(modal->counter()->style().color, Palette::textMuted);
  EXPECT_TRUE(modal->startButton()->isEnabled());
  // The row is looked up again on each try, because it can be missing for a moment while the list
  // rebuilds.
  ASSERT_TRUE(waitUntil([&] {
    QWidget *row = modal->columnList()->rowFor(1);
    auto *built = row != nullptr ? row->findChild<VtoSelect *>() : nullptr;
    return built != nullptr && built->value() == "Email";
  }));
  auto *rebuilt = modal->columnList()->rowFor(1)->findChild<VtoSelect *>();
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->value(), "Email");
}

TEST_F(CsvImportModalTest, DropsLoadTheFirstFileOnlyAndASecondKeepsTheTypedName) {
  loadedWithLists();
  CsvImportModal *modal = openImport();
  ASSERT_NE(modal, nullptr);
  // An empty drop is refused and starts no load.
  EXPECT_FALSE(modal->drop({}));
  const QString first = writeCsv("first.csv", "email,name\na@x.example,Ann\n");
  const QString second = writeCsv("second.csv", "email\nb@x.example\n");
  ASSERT_TRUE(modal->drop(
      {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second), QUrl::fromLocalFile(second)}));
  ASSERT_TRUE(waitUntil([&] { return !modal->form()->loading(); }));
  EXPECT_EQ(QFileInfo(modal->form()->url()->toLocalFile()).fileName(), "first.csv");
  EXPECT_EQ(modal->form()->headers().size(), 2);

  // The field already holds `first`, taken from the file. Typing after it makes the name the
  // user's own, which the next file must not overwrite.
  QTest::keyClicks(modal->nameField()->editor(), " owners");
  dropFile(modal, second);
  EXPECT_EQ(QFileInfo(modal->form()->url()->toLocalFile()).fileName(), "second.csv");
  EXPECT_EQ(modal->form()->mapping(), QStringList{"email"});
  EXPECT_EQ(modal->nameField()->text(), "first owners");

  // A refused file keeps the one shown and says why.
  dropFile(modal, writeCsv("notes.pdf", "email\n"));
  // The content would pass as a CSV, so the extension alone causes the refusal. The message shows
  // together with the row of the file that stays.
  EXPECT_EQ(modal->errorLine()->text(), "Choose a .csv file");
  EXPECT_TRUE(shows(modal->errorLine(), modal));
  EXPECT_TRUE(shows(modal->fileRow(), modal));
}

TEST_F(CsvImportModalTest, AFileDraggedOverTheModalLightsItAndItsDropLoadsIt) {
  loadedWithLists();
  CsvImportModal *modal = openImport();
  ASSERT_NE(modal, nullptr);
  showModal(modal);
  QMimeData web;
  web.setUrls({QUrl(QStringLiteral("https://example.com/people.csv"))});
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
  // sendEvent() delivers before it returns, so the accepted flag and the form's `over` can be read
  // at once. The mime data must outlive the events that point to it.
  QApplication::sendEvent(modal, &refused);
  EXPECT_FALSE(refused.isAccepted()) << "only local files can be dropped";
  EXPECT_FALSE(modal->form()->over());

  QMimeData file;
  file.setUrls({QUrl::fromLocalFile(writeCsv("people.csv", "email\na@x.example\n"))});
  QDragEnterEvent enter(QPoint(10, 400), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(modal, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_TRUE(modal->form()->over());
  QDropEvent drop(QPointF(10, 400), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(modal, &drop);
  // The highlight goes with the drop itself, before the file has loaded.
  EXPECT_FALSE(modal->form()->over());
  ASSERT_TRUE(waitUntil([&] { return modal->form()->url().has_value(); }));
  EXPECT_TRUE(shows(modal->fileRow(), modal));
}

TEST_F(CsvImportModalTest, FiftyColumnsListInOrderWithTheirSamples) {
  QStringList headers;
  QStringList cells;
  // Cell 3 is empty and header 7 is replaced by blanks below, one column for each fallback text.
  for (int i = 0; i < 50; ++i) {
    headers << (i == 0 ? QStringLiteral("Email") : QStringLiteral("field %1").arg(i));
    cells << (i == 3 ? QString() : QStringLiteral("v%1").arg(i));
  }
  headers[7] = QStringLiteral(" \t ");
  CsvImportModal *modal =
      openWithFile((headers.join(',') + '\n' + cells.join(',') + '\n').toUtf8());
  ASSERT_NE(modal, nullptr);
  EXPECT_TRUE(shows(modal->mappingSection(), modal));
  // Only `Email` is recognized; the `field N` headers count as unmatched.
  EXPECT_EQ(modal->counter()->text(), "1 of 50 matched");
  EXPECT_EQ(modal->columnScroll()->maxHeight(), 260);
  modal->resize(472, 800);
  modal->show();
  settle();
  EXPECT_LE(modal->columnScroll()->height(), 260);
  ASSERT_TRUE(rowBuilt(modal, 7));
  QWidget *row = modal->columnList()->rowFor(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->accessibleName(), "Email");
  const QList<TextBlock *> lines = modal->columnList()->rowFor(3)->findChildren<TextBlock *>();
  // The row holds two texts, the header and then the sample, so index 1 is the sample.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines.at(1)->text(), "empty in the first rows");
  // A blank header is named by its position counted from one: index 7 gives `Column 8`.
  EXPECT_EQ(modal->columnList()->rowFor(7)->accessibleName(), "Column 8");
}

TEST_F(CsvImportModalTest, TenThousandColumnsKeepRealRowsOnlyNearTheVisiblePart) {
  QStringList headers{QStringLiteral("email")};
  for (int i = 1; i < 10000; ++i) {
    headers << QStringLiteral("c%1").arg(i);
  }
  // Longer than the 200 characters that the row's accessible name keeps.
  headers[5] = QString(300, QLatin1Char('h'));
  // The header line is about 59 KB, so it fits in the preview whole and no column is cut off.
  CsvImportModal *modal = openWithFile((headers.join(',') + "\na@x.example\n").toUtf8());
  ASSERT_NE(modal, nullptr);
  modal->resize(472, 800);
  modal->show();
  settle();
  ASSERT_EQ(modal->form()->headers().size(), 10000);
  ASSERT_TRUE(rowBuilt(modal, 5));
  // Selects stand in for rows in this count. It must stay under 60 whatever the number of columns,
  // or a wide file would make the modal slow.
  const qsizetype built = modal->columnList()->findChildren<VtoSelect *>().size();
  EXPECT_GT(built, 0);
  EXPECT_LT(built, 60);
  EXPECT_EQ(modal->columnList()->rowFor(9999), nullptr);
  EXPECT_EQ(modal->columnList()->rowFor(5)->accessibleName().size(), 200);

  QScrollBar *bar = modal->columnScroll()->scrollArea()->verticalScrollBar();
  // Jumping to the end must build the last row and drop the first, so the rows move with the view
  // instead of piling up.
  bar->setValue(bar->maximum());
  ASSERT_TRUE(rowBuilt(modal, 9999));
  EXPECT_EQ(modal->columnList()->rowFor(0), nullptr);
  EXPECT_LT(modal->columnList()->findChildren<VtoSelect *>().size(), 60);
}

TEST_F(CsvImportModalTest, ThePaletteCommandOpensTheModalOnTheLeadsPage) {
  loadedWithLists();
  // If no command has this id, nothing opens and the assert on the modal below fails.
  for (const CommandItem &command : paletteItems(model.get())) {
    if (command.id == "act:import-leads") {
      command.action();
    }
  }
  EXPECT_EQ(model->router()->page(), Page::leads);
  CsvImportModal *modal = shownImport();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(model->overlays()->modal()->title, "Import leads");
}

TEST_F(CsvImportModalTest, TheListsTabOffersTheHistoryToAViewer) {
  listsTabAs(Role::viewer);
}

TEST_F(CsvImportModalTest, TheListsTabOffersTheHistoryAndTheImportToAMember) {
  listsTabAs(Role::member);
}

TEST_F(CsvImportModalTest, BrowseLoadsTheChosenFileThroughThePanel) {
  loadedWithLists();
  CsvImportModal *modal = openImport();
  ASSERT_NE(modal, nullptr);
  const QString path = writeCsv("people.csv", "email\na@x.example\n");
  QStringList askedTypes;
  QString askedTitle;
  // Puts a coroutine in place of the system's file dialog. It records what it was asked and
  // returns the path at once, so the test needs no native window.
  modal->setOpenPanel([&](QStringList types, QString title) -> QCoro::Task<std::optional<QString>> {
    askedTypes = types;
    askedTitle = title;
    co_return path;
  });
  modal->dropZone()->click();
  ASSERT_TRUE(waitUntil([&] { return modal->form()->url().has_value(); }));
  EXPECT_EQ(askedTypes, QStringList({"text/csv", "text/tab-separated-values", "text/plain"}));
  EXPECT_EQ(askedTitle, "Choose a CSV with an email column");
}

// In the window, in both schemes: the modal takes the keyboard itself and leaves the name field
// alone, and the chosen file's row keeps its outline and 12 points between its tile and the
// file's name and size.
TEST_F(CsvImportModalTest, InTheWindowNoFieldTakesTheKeyboardAndTheFileRowKeepsItsGapAndOutline) {
  loadedWithLists();
  SteppedFrames frames;
  const auto settleFrames = [&frames] { frames.settle(); };
  const QString path = writeCsv("people.csv", "email,name\na@x.example,Ann\n");
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
    // Set before the window is made, so the window and the modal take the scheme from their first
    // paint.
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    const std::unique_ptr<MainWindow> window = SteppedFrames::showWindow(model.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    CsvImportModal *modal = openImport();
    ASSERT_NE(modal, nullptr);
    settleFrames();
    ASSERT_TRUE(modal->isVisible());
    QWidget *focused = QApplication::focusWidget();
    // Keyboard focus lands on the editor inside the field, so descendants are checked too. No
    // focus at all passes as well.
    EXPECT_FALSE(focused != nullptr &&
                 (focused == modal->nameField() || modal->nameField()->isAncestorOf(focused)))
        << "the name field takes no automatic focus";
    dropFile(modal, path);
    settleFrames();

    QWidget *row = modal->fileRow();
    ASSERT_TRUE(row->isVisible());
    const QImage shown = window->grab().toImage();
    // The grabbed image is in device pixels while the layout is in points. At a ratio of 2 the
    // window point (10, 20) is read from pixel (20, 40).
    const double ratio = shown.devicePixelRatio();
    const auto at = [&](int x, int y) {
      return shown.pixelColor(row->mapTo(window.get(), QPoint(x, y)) * ratio);
    };
    const int middle = row->height() / 2;
    // The tile begins after the row's padding, so its right edge is the sum of the two.
    const int tileRight = CsvFileRow::padding + int(CsvDropZone::tileSide);
    // The 12 points after the tile hold the row's ground only, along the name's line too; the
    // name starts after them.
    auto *name = row->findChild<CsvFileName *>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->mapTo(row, QPoint(0, 0)).x(), tileRight + 12);
    const QColor ground = resolved(Palette::surfacePage, row);
    const int nameLine = name->mapTo(row, name->rect().center()).y();
    // x runs from tileRight + 1 to tileRight + 11. The pixel right at the tile's edge is left out,
    // and the name starts at + 12.
    for (int x = tileRight + 1; x < tileRight + 12; ++x) {
      EXPECT_EQ(at(x, nameLine).rgb(), ground.rgb()) << x;
    }
    // The outline is the subtle border over the ground, a point wide along the left edge.
    const QColor border = resolved(Palette::borderSubtle, row);
    // The border colour is translucent, so the screen shows border * alpha + ground * (1 - alpha)
    // in each channel. With border 0, ground 1 and alpha 0.1 that is 0.9.
    const double alpha = border.alphaF();
    const QColor expected =
        QColor::fromRgbF(float(border.redF() * alpha + ground.redF() * (1 - alpha)),
                         float(border.greenF() * alpha + ground.greenF() * (1 - alpha)),
                         float(border.blueF() * alpha + ground.blueF() * (1 - alpha)));
    // Half way down the left edge, away from the corners.
    const QColor edge = at(0, middle);
    // The differences of the three channels are added up, and a sum of 6 is allowed for rounding
    // in the blend.
    EXPECT_LE(std::abs(edge.red() - expected.red()) + std::abs(edge.green() - expected.green()) +
                  std::abs(edge.blue() - expected.blue()),
              6)
        << edge.name().toStdString() << " " << expected.name().toStdString();
    // Closed while the window still exists; the next scheme then opens its own modal in a new
    // window.
    model->overlays()->dismiss();
    settleFrames();
  }
}

TEST_F(CsvImportModalTest, PicturesOfTheModal) {
  // An empty `file` means that no file is dropped, and the single letter x stands for a file that
  // is refused.
  struct Shot {
    const char *name;
    QByteArray file;
    bool over;
    bool busy = false;
    bool scrolled = false;
  };
  QStringList many{QStringLiteral("Email")};
  for (int i = 1; i < 40; ++i) {
    many << QStringLiteral("Column heading %1").arg(i);
  }
  const QList<Shot> shots{
      {"empty", {}, false},
      {"hovered", {}, true},
      {"error", "x", false},
      {"columns", (many.join(',') + "\na@x.example\n").toUtf8(), false},
      {"scrolled", (many.join(',') + "\na@x.example\n").toUtf8(), false, false, true},
      {"importing", "email,name\na@x.example,Ann\n", false, true},
  };
  // The pictures go to VTO_PICTURES when it names a folder; the checks run either way.
  const QString out = qEnvironmentVariable("VTO_PICTURES");
  loadedWithLists();
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    for (const Shot &shot : shots) {
      CsvImportModal *modal = openImport();
      ASSERT_NE(modal, nullptr);
      if (shot.file == "x") {
        dropFile(modal, writeCsv("notes.pdf", "x"));
      } else if (!shot.file.isEmpty()) {
        dropFile(modal, writeCsv("people.csv", shot.file));
      }
      // Hover and busy are set directly, without a real drag or import, so the state holds still
      // for the picture.
      modal->setOver(shot.over);
      modal->form()->setBusy(shot.busy);
      forceScheme(modal, scheme);
      // Asked after the file and the states are set, because they change the height. If there is
      // no height for this width, the size hint's height is used.
      modal->resize(472, modal->heightForWidth(472) > 0 ? modal->heightForWidth(472)
                                                        : modal->sizeHint().height());
      modal->show();
      settle();
      if (shot.scrolled) {
        QScrollBar *bar = modal->columnScroll()->scrollArea()->verticalScrollBar();
        // Half way down, so rows are cut off at both the top and the bottom of the list.
        bar->setValue(bar->maximum() / 2);
        settle();
      }
      if (!out.isEmpty()) {
        modal->grab().save(out + QStringLiteral("/import-%1-%2.png")
                                     .arg(shot.name)
                                     .arg(scheme == ColorScheme::dark ? "dark" : "light"));
      }
      // Nothing in the modal cut; before a file the drop zone shows alone, a refused file
      // shows its reason, and a read file shows its row and its columns in place of the zone,
      // each part apart from the others.
      SCOPED_TRACE(shot.name);
      const QByteArray name(shot.name);
      const bool read = name == "columns" || name == "scrolled" || name == "importing";
      EXPECT_TRUE(laidOut(modal));
      EXPECT_EQ(shows(modal->errorLine(), modal), name == "error");
      EXPECT_EQ(shows(modal->mappingSection(), modal), read);
      // A refused file leaves the zone and the row out of the checks here; its error line is
      // checked above.
      if (name != "error") {
        EXPECT_EQ(shows(modal->dropZone(), modal), !read);
        EXPECT_EQ(shows(modal->fileRow(), modal), read);
      }
      QList<const QWidget *> parts;
      // The casts give the braced list one element type, which the loop needs in order to deduce
      // it.
      for (QWidget *part : {static_cast<QWidget *>(modal->dropZone()), modal->fileRow(),
                            static_cast<QWidget *>(modal->errorLine()), modal->mappingSection()}) {
        if (shows(part, modal)) {
          parts.append(part);
        }
      }
      // Hidden parts are left out, since their stale geometry could overlap the visible ones.
      EXPECT_TRUE(apart(parts));
      // Each picture gets a new modal, so no file, hover or busy state carries over to the next.
      model->overlays()->dismiss();
      settle();
    }
  }
}

} // namespace csvimportmodaltest
} // namespace vto::test
