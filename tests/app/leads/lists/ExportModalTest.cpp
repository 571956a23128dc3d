/*
 * Drives the export modal from the choice of leads through the request and the save dialog to the
 * file on disk. The store's results for a list supply the ticked leads and the total, and these
 * decide between a POST with ids and a GET with an optional limit. The save dialog is replaced by
 * a function that records the proposed name and returns `savePath`; leaving that empty acts as a
 * cancelled dialog. Success closes the modal and leaves a toast, while a failed request or write
 * keeps it open with an error. Results and recorded requests live on between the cases of a test,
 * so loops clear the selection and count requests from a starting point.
 */
#include "leads/LeadUseFixture.h"
#include "support/FileManagerStandIn.h"

#include "leads/lists/ExportModal.h"

#include "api/APIError.h"
#include "api/Format.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/Toasts.h"

#include "support/LookChecks.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

namespace vto::test {
namespace exportmodaltest {

// Both forms of the export use this path: GET for the whole list or its newest leads, POST for
// ticked ones.
inline const QByteArray exportPath = workspacePath + "/leads/export.csv";

class ExportModalTest : public LeadUseFixture {
protected:
  // The list page's results for "a": a loaded page of `count` leads when `count` is given.
  LeadResults *listPage(std::optional<qint64> count, bool exact = true) {
    // The store hands out the results that the modal will read, so a page set here is the one the
    // total comes from.
    LeadResults *results = store().listResults(QStringLiteral("a"));
    if (count) {
      // The page holds at most 50 leads while its total says `count`. A count of 2,000 gives 50
      // ids and a total of 2,000, so the modal has to use the total and not the number of loaded
      // rows.
      results->page().set(*LeadSearchPage::fromJson(
          pageJson(ids("r", 0, int(std::min<qint64>(*count, 50))), std::nullopt, *count, exact)));
    }
    return results;
  }

  ExportModal *open(LeadResults *results, const QString &listId = QStringLiteral("a")) {
    presentExportModal(&store(), listId, results, model.get());
    const auto &modal = model->overlays()->modal();
    auto *shown = modal ? qobject_cast<ExportModal *>(modal->content()) : nullptr;
    if (shown != nullptr) {
      // The function reads `savePath` when the dialog would open, so a test may set the path
      // before or after this call.
      shown->setSavePanel([this](QString name) -> QCoro::Task<std::optional<QString>> {
        proposed << name;
        co_return savePath;
      });
    }
    return shown;
  }

  // The requests the export sent since `from`.
  QList<RecordedRequest> exports(qsizetype from = 0) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : server.requests()) {
      if (request.path() == exportPath) {
        out << request;
      }
    }
    // Requests pile up over a test. Passing the earlier count as `from` leaves just the new ones,
    // or an empty list when nothing was sent.
    return out.mid(from);
  }

  // Answers both methods alike, so a test need not know which one the selection leads to. A
  // failure passes its own status and a problem document as the body.
  void serveCsv(const QByteArray &body, int status = 200) {
    ScriptedReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "text/csv"}};
    reply.body = body;
    server.on("GET", exportPath).respond([reply](const RecordedRequest &) { return reply; });
    server.on("POST", exportPath).respond([reply](const RecordedRequest &) { return reply; });
  }

  QStringList proposed;
  // Empty means the user cancelled the dialog, which is how each test begins.
  std::optional<QString> savePath;
};

// A file system of 16 KiB mounted over a fresh folder for the test's life; none where the
// process may not mount one.
struct SmallFileSystem {
  // Removed by its own destructor, which runs after the body of ~SmallFileSystem, so the folder is
  // unmounted by then.
  QTemporaryDir folder;
  bool mounted = false;

  SmallFileSystem() {
    if (::geteuid() == 0 && folder.isValid()) {
      // Only exit code 0 counts as mounted. QProcess::execute returns a negative number when the
      // program cannot start or crashes, so those cases end as not mounted too.
      mounted = QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                   QStringLiteral("-o"), QStringLiteral("size=16k"),
                                   QStringLiteral("tmpfs"), folder.path()}) == 0;
    }
  }
  ~SmallFileSystem() {
    if (mounted) {
      QProcess::execute(QStringLiteral("umount"), {folder.path()});
    }
  }
};

TEST_F(ExportModalTest, TheSelectionAndTheCountDecideTheRequest) {
  loadedWithLists();
  serveCsv("a,b\n");
  struct Case {
    const char *name;
    std::optional<qint64> count; // none: no page loaded
    int ticked;
    std::optional<qint64> firstN;
    bool uncheck;
    QString typed;
    QString method;
    std::optional<QString> limit;
  };
  // A limit is sent only when it would shorten the export: 12 of 40 sends 12, while 40 or 400 of
  // 40 sends none. A typed 0 is raised to 1. Without a loaded page there is no total to compare
  // with, so 25 is dropped. Text that does not read as a 64-bit number counts as an empty field.
  // Selecting the first 100 of exactly 60 covers the whole list and so becomes a plain GET.
  const Case cases[] = {
      {"nothing ticked, empty count", 40, 0, std::nullopt, false, "", "GET", std::nullopt},
      {"12 ticked", 40, 12, std::nullopt, false, "", "POST", std::nullopt},
      {"checkbox off, 25 of 40", 40, 12, std::nullopt, true, "25", "GET", "25"},
      {"0 of 40", 40, 0, std::nullopt, false, "0", "GET", "1"},
      {"40 of 40", 40, 0, std::nullopt, false, "40", "GET", std::nullopt},
      {"400 of 40", 40, 0, std::nullopt, false, "400", "GET", std::nullopt},
      {"no page loaded", std::nullopt, 0, std::nullopt, false, "25", "GET", std::nullopt},
      {"first 100 of an exact 60", 60, 0, 100, false, "", "GET", std::nullopt},
      {"1,000 pasted of 2,000", 2000, 0, std::nullopt, false, "1,000", "GET", "1000"},
      {"12 of 40", 40, 0, std::nullopt, false, "12", "GET", "12"},
      {"3.5 keeps 35", 40, 0, std::nullopt, false, "3.5", "GET", "35"},
      {"-3 keeps 3", 40, 0, std::nullopt, false, "-3", "GET", "3"},
      {"1e3 keeps 13", 40, 0, std::nullopt, false, "1e3", "GET", "13"},
      {"one half reads as empty", 40, 0, std::nullopt, false, "\u00bd", "GET", std::nullopt},
      {"12 and a half reads as empty", 40, 0, std::nullopt, false, "12\u00bd", "GET", std::nullopt},
      {"an Arabic-Indic 3 reads as empty", 40, 0, std::nullopt, false, "\u0663", "GET",
       std::nullopt},
      {"a superscript two reads as empty", 40, 0, std::nullopt, false, "\u00b2", "GET",
       std::nullopt},
      {"past the 64-bit range", 100, 0, std::nullopt, false, "99999999999999999999", "GET",
       std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LeadResults *results = store().listResults(QStringLiteral("a"));
    // The results for "a" are shared by the cases, so the ticks and the page of the case before
    // are wiped first.
    results->clearSelection();
    results->page().set(*LeadSearchPage::fromJson(pageJson({}, std::nullopt, 0, true)));
    if (c.count) {
      listPage(c.count);
    } else {
      // A fresh list's results, never loaded.
      results = store().listResults(QStringLiteral("unloaded"));
    }
    for (int i = 0; i < c.ticked; ++i) {
      // The id must match those made for the page; the second argument is false, so each call
      // ticks a single lead.
      results->toggle(QStringLiteral("r%1").arg(i), false);
    }
    if (c.firstN) {
      results->selectFirst(*c.firstN);
    }
    // The list id stays "a" even when the results come from "unloaded", so the checks on the
    // request's list hold for every case.
    ExportModal *modal = open(results);
    ASSERT_NE(modal, nullptr);
    // With no page loaded the label says "up to 0", although the export then covers the whole
    // list.
    const qint64 shownTotal = c.count.value_or(0);
    EXPECT_EQ(modal->countBox()->findChild<TextBlock *>()->text(),
              "How many (newest first, up to " + Format::num(shownTotal) + ")");
    if (c.ticked > 0 || c.firstN) {
      ASSERT_NE(modal->tickedBox(), nullptr);
      EXPECT_FALSE(modal->tickedRow()->isHidden());
      // Selecting the first 100 of 60 leads reads as 60 ticked leads, the smaller of the two
      // numbers.
      const qint64 s = c.firstN ? std::min(*c.firstN, shownTotal) : c.ticked;
      EXPECT_EQ(modal->tickedBox()->accessibleName(),
                "Only the " + Format::num(s) + " ticked leads");
      // While the box is on, the ticked leads decide the export and the count has no effect, so
      // its field is hidden.
      EXPECT_TRUE(modal->countBox()->isHidden());
    } else {
      EXPECT_TRUE(modal->tickedRow()->isHidden());
      EXPECT_FALSE(modal->countBox()->isHidden());
    }
    if (c.uncheck) {
      // Turning the box off brings the count back, and the ticks no longer matter: the case with
      // 12 ticked and 25 typed sends a GET with limit 25.
      modal->tickedBox()->click();
      EXPECT_FALSE(modal->countBox()->isHidden());
    }
    if (!c.typed.isEmpty()) {
      // QLineEdit::insert puts the whole text in at once, as a paste does, so the field's filter
      // has to cope with more than single key presses.
      modal->countField()->editor()->insert(c.typed);
    }
    // Taken before the export because the server still remembers the requests of earlier cases.
    const qsizetype before = exports().size();
    modal->runExport();
    ASSERT_TRUE(waitUntil([&] { return !modal->isBusy(); }));
    const QList<RecordedRequest> sent = exports(before);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().method, c.method);
    if (c.method == "POST") {
      const QJsonObject body = bodyOf(sent.first());
      // The raw bytes are compared because a parsed object would no longer show the order of the
      // keys.
      EXPECT_TRUE(sent.first().body.startsWith("{\"leadIds\":")) << "keys sorted";
      EXPECT_EQ(body.value("leadIds").toArray().size(), c.ticked);
      EXPECT_EQ(body.value("list"), QJsonValue("a"));
    } else {
      const QUrlQuery query(QString::fromUtf8(sent.first().query()));
      EXPECT_EQ(query.queryItemValue("list"), "a");
      // A missing limit is checked as missing, so an empty or zero value in the query would fail.
      EXPECT_EQ(query.hasQueryItem("limit"), c.limit.has_value());
      if (c.limit) {
        EXPECT_EQ(query.queryItemValue("limit"), *c.limit);
      }
    }
    // The dialog was cancelled: the modal stays as it was, ready for another go.
    EXPECT_EQ(model->overlays()->modal()->content(), modal);
    EXPECT_TRUE(modal->exportButton()->isEnabled());
    EXPECT_FALSE(modal->exportButton()->isLoading());
    EXPECT_TRUE(modal->cancelButton()->isEnabled());
    EXPECT_FALSE(modal->error());
    model->overlays()->dismiss();
  }
  // The names add up over the loop: each case must have asked for a file exactly once.
  EXPECT_EQ(proposed.size(), std::size(cases));
}

// ASCII characters that are not digits are dropped, so "3.5" becomes "35" and "1e3" becomes "13".
// Numerals such as one half or an Arabic-Indic three stay in the field as typed, although the
// export then reads the field as empty. No message explains this, and the last check pins that
// down.
TEST_F(ExportModalTest, TheCountFieldKeepsNumeralsAsTypedWithoutAWord) {
  loadedWithLists();
  struct Case {
    QString typed;
    QString kept;
  };
  const Case cases[] = {
      {"12", "12"},
      {"3.5", "35"},
      {"-3", "3"},
      {"1e3", "13"},
      {"1,000", "1000"},
      {QStringLiteral("\u00bd"), QStringLiteral("\u00bd")},
      {QStringLiteral("12\u00bd"), QStringLiteral("12\u00bd")},
      {QStringLiteral("\u0663"), QStringLiteral("\u0663")},
      {QStringLiteral("\u00b2"), QStringLiteral("\u00b2")},
      {"99999999999999999999", "99999999999999999999"},
      {"", ""},
  };
  ExportModal *modal = open(listPage(40));
  ASSERT_NE(modal, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // One modal serves all cases, so the field is emptied before each; insert would otherwise add
    // to the text before it.
    modal->countField()->editor()->clear();
    modal->countField()->editor()->insert(c.typed);
    EXPECT_EQ(modal->countField()->text(), c.kept);
    EXPECT_EQ(modal->countBox()->messageLine(), nullptr) << "no hint and no error";
  }
}

TEST_F(ExportModalTest, FailuresShowTheBannerAndReturnTwiceSendsOnce) {
  loadedWithLists();
  serveCsv(QJsonDocument(problemJson()).toJson(), 500);
  ExportModal *modal = open(listPage(40));
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(model->overlays()->modal()->title, "Export Alpha");
  EXPECT_EQ(model->overlays()->modal()->description, std::nullopt);
  EXPECT_EQ(model->overlays()->modal()->width, 420);
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), modal->exportButton());
  modal->show();
  // The first Return starts the export and the second comes while it is busy. One recorded request
  // shows that the second was ignored.
  QTest::keyClick(modal->countField()->editor(), Qt::Key_Return);
  QTest::keyClick(modal->countField()->editor(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return modal->error().has_value(); }));
  EXPECT_EQ(exports().size(), 1);
  EXPECT_TRUE(modal->banner()->isVisibleTo(modal));
  EXPECT_FALSE(modal->isBusy());
  EXPECT_TRUE(proposed.isEmpty()) << "no dialog after a failure";

  // A lost session is silent.
  server.on("GET", exportPath).stall();
  // The stalled request gets no answer, so only the end of the session can finish it. The count of
  // 2 includes the failed export above.
  modal->runExport();
  ASSERT_TRUE(waitUntil([&] { return exports().size() == 2; }));
  store().setSession(nullptr);
  ASSERT_TRUE(waitUntil([&] { return !modal->isBusy(); }));
  // The error of the first export has to be gone as well: starting again clears it, and the lost
  // session puts none in its place.
  EXPECT_FALSE(modal->error());
  EXPECT_TRUE(toastMessages().isEmpty());
}

// The modal is closed while its request is held and the reply arrives afterwards. The result must
// be dropped without a dialog or a toast, and `modal` is not touched again, since closing may have
// destroyed it.
TEST_F(ExportModalTest, ADismissalDuringTheRequestOpensNoDialog) {
  loadedWithLists();
  server.on("GET", exportPath).json(200, QJsonObject{}).hold();
  ExportModal *modal = open(listPage(40));
  ASSERT_NE(modal, nullptr);
  modal->runExport();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  model->overlays()->close();
  server.release();
  settle();
  ASSERT_TRUE(waitUntil([&] { return !server.requests().isEmpty(); }));
  // Gives the late reply time to be handled; checking too early would pass even if a dialog were
  // about to open.
  settle();
  EXPECT_TRUE(proposed.isEmpty());
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(ExportModalTest, TheServicesBytesAreSavedUnchangedWithShowInFolder) {
  loadedWithLists();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // These bytes would not survive a trip through text: a byte-order mark, mixed line endings,
  // invalid UTF-8 and zero bytes. Cells that begin like formulas must not be altered either. The
  // zeros are added by count because a literal would end at the first one.
  const QByteArray body = QByteArray("\xEF\xBB\xBF") + "name,formula\r\n" +
                          "a,=SUM(A1)\r\nb,+1\nc,-2\rd,@x\n" + QByteArray("\xFF\xFE bad utf-8\n") +
                          QByteArray(3, '\0');
  serveCsv(body);
  const QString path = folder.filePath("out.csv");
  {
    // The inner scope closes the file and flushes its text to disk before the export replaces it.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older and much longer file that must be replaced whole\n");
  }
  savePath = path;
  ExportModal *modal = open(listPage(40));
  ASSERT_NE(modal, nullptr);
  modal->runExport();
  // The modal closes by itself only after a successful save, so its absence is the signal that the
  // file can be read.
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal(); }));
  // The proposal comes from the list's name, but the file lands at the path the dialog returned,
  // here out.csv.
  EXPECT_EQ(proposed, QStringList{"Alpha.csv"});
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), body);
  ASSERT_EQ(toastMessages(), QStringList{"Exported Alpha"});
  const Toasts::Toast toast = shownToasts().constFirst();
  EXPECT_EQ(toast.actionLabel, "Show in folder");
  EXPECT_TRUE(toast.action);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"out.csv"})
      << "no temporary file is left";
}

TEST_F(ExportModalTest, AFailedWriteKeepsTheModalAndAnyExistingFile) {
  loadedWithLists();
  serveCsv("new bytes\n");
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString path;
  if (::geteuid() == 0) {
    // Folder permissions do not stop the superuser: a file system that takes no new files does.
    path = QStringLiteral("/proc/vantoro-export.csv");
  } else {
    path = folder.filePath("kept.csv");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("kept\n");
    old.close();
    // The file itself stays writable and just the folder refuses new entries. The save fails
    // because it makes a new file beside the old one instead of writing into it, and that is also
    // what keeps the old content whole.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
  }
  savePath = path;
  ExportModal *modal = open(listPage(40));
  ASSERT_NE(modal, nullptr);
  modal->runExport();
  ASSERT_TRUE(waitUntil([&] { return modal->error().has_value(); }));
  // A write that fails is neither a service nor a network failure: the unreachable case's text.
  EXPECT_EQ(*modal->error(), APIError::unreachable().userMessage());
  // The modal stays open and usable, so the user can try again with another place.
  EXPECT_EQ(model->overlays()->modal()->content(), modal);
  EXPECT_FALSE(modal->isBusy());
  EXPECT_TRUE(modal->cancelButton()->isEnabled());
  EXPECT_TRUE(toastMessages().isEmpty());
  if (::geteuid() != 0) {
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept\n");
    // The write permission has to come back, or QTemporaryDir could not delete the file inside the
    // folder.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

TEST_F(ExportModalTest, ShowInFolderReachesTheFileManagerAfterTheModalClosed) {
  FileManagerStandIn fileManager;
  if (!fileManager.claim()) {
    GTEST_SKIP() << "no private session bus";
  }
  loadedWithLists();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  serveCsv("email\r\nada@example.com\r\n");
  const QString path = folder.filePath("owners.csv");
  savePath = path;
  ExportModal *modal = open(listPage(40));
  ASSERT_NE(modal, nullptr);
  modal->runExport();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  // The toast belongs to the model and not to the modal, so its action has to work when the modal
  // is gone.
  EXPECT_FALSE(model->overlays()->modal().has_value());
  const Toasts::Toast toast = shownToasts().constFirst();
  ASSERT_TRUE(toast.hasAction());
  model->toasts()->runAction(toast.id);
  ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }));
  // Exactly one call with one entry, and the file is named by its file: URL, not by its plain
  // path.
  EXPECT_EQ(fileManager.shown, QList<QStringList>{{QUrl::fromLocalFile(path).toString()}});
}

TEST_F(ExportModalTest, AFullFileSystemKeepsTheModalAndTheOlderFile) {
  // Declared first so that it is destroyed last: the QFile opened below is closed by then, and an
  // open file would keep the file system from being unmounted.
  SmallFileSystem small;
  if (!small.mounted) {
    GTEST_SKIP() << "no small file system can be mounted here";
  }
  const QString path = small.folder.filePath("kept.csv");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("kept\n");
  }
  loadedWithLists();
  // 64 KiB cannot fit into 16 KiB, so the write itself runs out of space, unlike the test above
  // where no new file could be made at all.
  serveCsv(QByteArray(64 * 1024, 'x'));
  savePath = path;
  ExportModal *modal = open(listPage(40));
  ASSERT_NE(modal, nullptr);
  modal->runExport();
  ASSERT_TRUE(waitUntil([&] { return modal->error().has_value(); }));
  EXPECT_EQ(*modal->error(), APIError::unreachable().userMessage());
  EXPECT_EQ(model->overlays()->modal()->content(), modal);
  EXPECT_FALSE(modal->isBusy());
  EXPECT_TRUE(toastMessages().isEmpty());
  QFile kept(path);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The old file survives because the new bytes never go into it directly, and the folder listing
  // shows that the failed attempt was cleaned up.
  EXPECT_EQ(kept.readAll(), "kept\n");
  EXPECT_EQ(QDir(small.folder.path()).entryList(QDir::Files), QStringList{"kept.csv"})
      << "no partial file is left";
}

TEST_F(ExportModalTest, ProposedNamesAndAnUnknownList) {
  // A slash would be taken for a folder in a path, so it becomes a dash.
  EXPECT_EQ(ExportModal::fileName("Q1/Q2 owners"), "Q1-Q2 owners.csv");
  const QString longName = QString(300, QChar(u'\u00e9'));
  const QString cut = ExportModal::fileName(longName);
  EXPECT_LE(cut.toUtf8().size(), 255);
  // The name with its extension may take 255 bytes, a common file system limit. Each letter here
  // takes 2 bytes: 125 × 2 + 4 = 254 fits, while one more would make 256.
  EXPECT_EQ(cut, QString(125, QChar(u'\u00e9')) + ".csv") << "whole characters only";
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(70);
  // At 4 bytes for each emoji, 62 × 4 + 4 = 252 fits and 63 would make 256. The cut falls between
  // characters and never inside one.
  EXPECT_EQ(ExportModal::fileName(emoji),
            QString::fromUtf8("\xF0\x9F\x98\x80").repeated(62) + ".csv");

  loadedWithLists();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  serveCsv("x\n");
  savePath = folder.filePath("somewhere.csv");
  // No list has this id, so there is no name to use. The title, the proposed file and the toast
  // all fall back to the word "list".
  ExportModal *modal = open(store().listResults("gone"), "gone");
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(model->overlays()->modal()->title, "Export list");
  modal->runExport();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(proposed, QStringList{"list.csv"});
  EXPECT_EQ(toastMessages(), QStringList{"Exported list"});
}

// Pictures of the modal, light and dark: nothing ticked, 12 ticked, the box off, busy while
// the request runs, and the banner after a failure.
TEST_F(ExportModalTest, PicturesOfTheModal) {
  // The pictures go to VTO_PICTURES when it names a folder; the checks run either way.
  const QString out = qEnvironmentVariable("VTO_PICTURES");
  loadedWithLists();
  // The box's check moves on the frame clock: each picture is taken once it has come to rest.
  double now = 0;
  // The clock reads a local variable through a reference, so the source must be taken away again
  // before the test returns.
  FrameClock::shared().setTimeSource([&now] { return now; });
  enum class Shot { none, ticked, boxOff, busy, banner };
  const std::pair<Shot, const char *> shots[] = {{Shot::none, "nothing-ticked"},
                                                 {Shot::ticked, "ticked"},
                                                 {Shot::boxOff, "box-off"},
                                                 {Shot::busy, "busy"},
                                                 {Shot::banner, "banner"}};
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    for (const auto &[shot, name] : shots) {
      // The busy picture needs a request that stays open. The other shots script a failure, which
      // only the banner shot goes on to trigger.
      if (shot == Shot::busy) {
        server.on("GET", exportPath).stall();
        server.on("POST", exportPath).stall();
      } else {
        serveCsv(QJsonDocument(problemJson()).toJson(), 500);
      }
      LeadResults *results = listPage(40);
      // The results are shared by the shots, so ticks from the one before would show up in
      // "nothing-ticked".
      results->clearSelection();
      if (shot != Shot::none) {
        for (int i = 0; i < 12; ++i) {
          results->toggle(QStringLiteral("r%1").arg(i), false);
        }
      }
      ExportModal *modal = open(results);
      ASSERT_NE(modal, nullptr);
      forceScheme(modal, scheme);
      modal->resize(372, modal->sizeHint().height());
      modal->show();
      // Busy and banner are also taken with the box off, so that the count field is part of those
      // pictures.
      if (shot == Shot::boxOff || shot == Shot::busy || shot == Shot::banner) {
        modal->tickedBox()->click();
      }
      if (shot == Shot::busy || shot == Shot::banner) {
        modal->runExport();
        // For busy it is not enough that the modal says so; a request must have been recorded too.
        ASSERT_TRUE(waitUntil([&] {
          return shot == Shot::busy ? modal->isBusy() && exports().size() > 0
                                    : modal->error().has_value();
        })) << name;
      }
      QCoreApplication::processEvents();
      // One step of time and one tick take the running check animation to its end.
      now += 1;
      FrameClock::shared().tick();
      // The banner or the count field can change the wanted height after the first sizing, so the
      // size is set again before the picture.
      modal->resize(372, modal->sizeHint().height());
      if (!out.isEmpty()) {
        EXPECT_TRUE(
            modal->grab().save(out + QStringLiteral("/export-%1-%2.png")
                                         .arg(QLatin1String(name))
                                         .arg(scheme == ColorScheme::dark ? "dark" : "light")));
      }
      // Nothing in the modal cut; the ticked-only choice only with ticked rows, the failure's
      // banner only after a failed export, each part apart from the others.
      SCOPED_TRACE(name);
      EXPECT_TRUE(laidOut(modal));
      EXPECT_EQ(modal->tickedRow()->isVisibleTo(modal), shot != Shot::none);
      EXPECT_EQ(modal->banner()->isVisibleTo(modal), shot == Shot::banner);
      QList<const QWidget *> parts;
      // The casts give the list one element type, which the loop over a braced list needs.
      for (const QWidget *part : {static_cast<const QWidget *>(modal->tickedRow()),
                                  static_cast<const QWidget *>(modal->countBox()),
                                  static_cast<const QWidget *>(modal->banner()),
                                  static_cast<const QWidget *>(modal->cancelButton()),
                                  static_cast<const QWidget *>(modal->exportButton())}) {
        // Hidden parts keep no place in the layout, so comparing them could report overlaps nobody
        // sees.
        if (part->isVisibleTo(modal)) {
          parts.append(part);
        }
      }
      EXPECT_TRUE(apart(parts));
      // Closes this shot's modal and lets pending events run, so the next one opens on an empty
      // host.
      model->overlays()->dismiss();
      QCoreApplication::processEvents();
    }
  }
  FrameClock::shared().setTimeSource(nullptr);
}

} // namespace exportmodaltest
} // namespace vto::test
