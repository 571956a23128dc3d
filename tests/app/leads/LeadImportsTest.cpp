/*
 * Follows CSV imports through the store: importCsv() posts the file and loads the history, and
 * while an import in that history is unfinished a poll reloads it every two seconds. The poll ends
 * when the imports are done or the session ends, and a finished import also reloads the lists and
 * lead pages. Tests swap the server's answer for the history, move the clock by a beat and wait
 * for the poll to settle before reading statuses(). The last tests cover cancelling and the exact
 * bytes of the posted body.
 */
#include "LeadUseFixture.h"

#include "leads/import/CsvFile.h"

#include "models/leads/LeadImport.h"

#include <QFile>
#include <QTemporaryDir>

namespace vto::test {
namespace leadimportstest {

using namespace std::chrono_literals;

inline const QByteArray csvPath = importsPath + "/csv";

// The list id and file name are left out of the object when not given, not sent as null, so a test
// can tell an import without a name from one with it.
QJsonObject importJson(const QString &id, const QString &status,
                       std::optional<QString> listId = std::nullopt,
                       std::optional<QString> fileName = std::nullopt) {
  QJsonObject item{{"id", id},      {"kind", "csv"},  {"status", status},
                   {"readRows", 0}, {"inserted", 0},  {"updated", 0},
                   {"skipped", 0},  {"partsDone", 0}, {"createdAt", "2026-03-01"}};
  if (listId) {
    item.insert("listId", *listId);
  }
  if (fileName) {
    item.insert("fileName", *fileName);
  }
  return item;
}

QJsonObject importsJson(const QJsonArray &items) {
  return {{"items", items}};
}

CsvImportBody csvBody() {
  CsvImportBody body;
  body.fileName = "people.csv";
  body.csv = "email,name\na@x.example,Ann";
  body.mapping = {"email", "name"};
  body.listName = "March";
  return body;
}

class LeadImportsTest : public LeadUseFixture {
protected:
  // Loaded, with the session's preload wait over, so that the clock's waits are the poll's.
  void loaded() {
    loadedStore();
    clock.advance(1s);
    settle();
  }
  // Counts each load of the history, not just the timed ones: after importCsv() it already stands
  // at 1.
  qsizetype polls() const { return sent("GET", importsPath).size(); }

  // Moves the clock by the poll's beat and waits until the poll has taken its answer: it
  // waits again, or it has ended.
  void nextPoll() {
    // Both numbers are taken before the clock moves. The advance uses up the poll's wait, so a
    // count read afterwards would be one too low and answered() would return while the fetch is
    // still out.
    const qsizetype before = polls();
    const int waits = clock.pendingWaits();
    clock.advance(2s);
    // More than one when the network layer sends a reset request again.
    ASSERT_TRUE(waitUntil([&] { return polls() > before; }));
    answered(waits);
  }
  void answered(int waits) {
    // The pending waits are back at the earlier number once the poll sleeps again. A poll that has
    // ended adds no wait, hence the other half of the condition.
    ASSERT_TRUE(
        waitUntil([&] { return !store().importPolling() || clock.pendingWaits() >= waits; }));
    settle();
  }

  QStringList statuses() const {
    QStringList out;
    if (const LeadImportPage *page = store().imports().value()) {
      for (const LeadImport &item : page->items) {
        out << item.id + ':' + item.status;
      }
    }
    return out;
  }
};

TEST_F(LeadImportsTest, AStartedImportIsFollowedQuietlyUntilItEnds) {
  loaded();
  LeadResults &list = *store().listResults("L");
  // Opens the page of list L, so that the end of the import has a list page to reload beside the
  // Search page.
  finish(list.refresh());
  server.on("POST", csvPath)
      .json(202, QJsonObject{{"importId", "i1"}, {"jobId", "j1"}, {"listId", "L"}});
  server.on("GET", importsPath).json(200, importsJson({importJson("i1", "queued", "L")}));
  const qsizetype listLoads = sent("GET", listsPath).size();

  auto started = finish(store().importCsv(csvBody()));
  ASSERT_TRUE(started);
  EXPECT_EQ(started->importId, "i1");
  // QJsonObject keeps its keys sorted, so the body can be compared as text.
  EXPECT_EQ(sent("POST", csvPath).constFirst().body,
            R"({"csv":"email,name\na@x.example,Ann","fileName":"people.csv","listName":"March",)"
            R"("mapping":["email","name"]})");
  EXPECT_EQ(sent("GET", listsPath).size(), listLoads + 1);
  EXPECT_TRUE(store().importPolling());

  // Latched on each state change, because a loading state could come and go between two checks. It
  // is connected after the start's own load, which is not under test.
  bool shownLoading = false;
  QObject::connect(&store().imports(), &ResourceBase::stateChanged, &store(), [&] {
    shownLoading = shownLoading || store().imports().isLoading() || store().imports().refreshing();
  });
  server.on("GET", importsPath).json(200, importsJson({importJson("i1", "running", "L")}));
  const int waits = clock.pendingWaits();
  // 1.9 s pass without a request and the next 0.1 s brings it, which pins the beat at two seconds.
  clock.advance(1900ms);
  settle();
  EXPECT_EQ(polls(), 1) << "two seconds between polls";
  clock.advance(100ms);
  ASSERT_TRUE(waitUntil([&] { return polls() == 2; }));
  answered(waits);
  EXPECT_EQ(statuses(), QStringList{"i1:running"});
  EXPECT_TRUE(store().importPolling());

  server.on("GET", importsPath).json(200, importsJson({importJson("i1", "done", "L")}));
  const qsizetype pages = sent("GET", leadsPath).size();
  nextPoll();
  EXPECT_EQ(statuses(), QStringList{"i1:done"});
  EXPECT_FALSE(shownLoading) << "a poll replaces the list without a loading state";
  // The lists, the Search page and the imported list's page reload.
  ASSERT_TRUE(waitUntil([&] { return sent("GET", leadsPath).size() == pages + 2; }));
  EXPECT_EQ(sent("GET", listsPath).size(), listLoads + 2);
  EXPECT_EQ(lastQuery(leadsPath).queryItemValue("list"), "L");
  ASSERT_TRUE(waitUntil([&] { return !store().importPolling(); }));
  // Two more beats. The count stays at 3: the load at the start, the running answer and the done
  // answer.
  clock.advance(4s);
  settle();
  EXPECT_EQ(polls(), 3) << "ended";
}

TEST_F(LeadImportsTest, AnOlderPollAnswerNeitherShowsNorEndsTheFollowing) {
  loaded();
  server.on("GET", importsPath).json(200, importsJson({importJson("i0", "running")}));
  finish(store().refreshImports());
  ASSERT_TRUE(store().importPolling());

  // The poll's fetch goes out before the import starts, and lands after its load.
  server.on("GET", importsPath).json(200, importsJson({importJson("i0", "done")})).hold().once();
  clock.advance(2s);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.on("POST", csvPath).json(202, QJsonObject{{"importId", "i1"}, {"jobId", "j1"}});
  server.on("GET", importsPath)
      .json(200, importsJson({importJson("i1", "queued"), importJson("i0", "done")}));
  ASSERT_TRUE(finish(store().importCsv(csvBody())));
  // Read while the poll's fetch is held, so the poll is not among these waits. After the release
  // it must sleep again, which makes one more: hence waits + 1 below.
  const int waits = clock.pendingWaits();
  server.releaseAll();
  answered(waits + 1);
  // Had the late answer been taken, the list would read i0:done alone and, with nothing unfinished
  // in it, the poll would have stopped before i1 was done.
  EXPECT_EQ(statuses(), QStringList({"i1:queued", "i0:done"}));
  EXPECT_TRUE(store().importPolling());

  nextPoll();
  EXPECT_TRUE(store().importPolling());
  server.on("GET", importsPath)
      .json(200, importsJson({importJson("i1", "done"), importJson("i0", "done")}));
  nextPoll();
  ASSERT_TRUE(waitUntil([&] { return !store().importPolling(); }));
}

TEST_F(LeadImportsTest, OnePollStaysQuietOfflineAndEndsWithTheSession) {
  loaded();
  server.on("GET", importsPath).json(200, importsJson({importJson("i0", "running")}));
  // Two reloads with a running import, each a reason to poll. The single extra request after one
  // beat shows that they share one poll.
  finish(store().refreshImports());
  finish(store().refreshImports());
  ASSERT_TRUE(store().importPolling());
  const qsizetype loads = polls();
  nextPoll();
  settle();
  EXPECT_EQ(polls(), loads + 1) << "one poll, however often the history reloads";

  // The connection now drops on each request. Two failed beats show no toast and do not stop the
  // poll.
  server.on("GET", importsPath).reset();
  nextPoll();
  nextPoll();
  EXPECT_TRUE(toastMessages().isEmpty());
  EXPECT_TRUE(store().importPolling());

  const QPointer<LeadsStore> leads(&store());
  // Keeps the session, and with it the store, alive past endSession(). The poll is thus seen to
  // stop because the session ended, not because the store was destroyed.
  std::shared_ptr<WorkspaceSession> kept = model->session();
  model->endSession();
  settle();
  ASSERT_TRUE(leads);
  EXPECT_FALSE(leads->importPolling());
  const qsizetype after = polls();
  clock.advance(4s);
  settle();
  EXPECT_EQ(polls(), after);
}

TEST_F(LeadImportsTest, FinishedHistoryStartsNoPollAndCancelSaysWhich) {
  loaded();
  server.on("GET", importsPath).json(200, importsJson({importJson("i0", "done")}));
  finish(store().refreshImports());
  EXPECT_FALSE(store().importPolling());

  struct Case {
    std::optional<QString> fileName;
    int status;
    QString toast;
  };
  const Case cases[] = {
      {std::nullopt, 200, "Cancelled the import of the file"},
      {"march.csv", 200, "Cancelled the import of march.csv"},
      {"march.csv", 500, "Couldn\u2019t cancel the import. "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.toast.toStdString());
    server.on("POST", importsPath + "/i0/cancel")
        .json(c.status, c.status == 200 ? importJson("i0", "cancelled") : problemJson());
    const qsizetype loads = polls();
    // Neither the history nor the cancel answer carries a file name, so the name in the toast
    // comes from this argument.
    finish(store().cancelImport(
        LeadImport::fromJson(importJson("i0", "running", std::nullopt, c.fileName)).value()));
    EXPECT_TRUE(toastMessages().constLast().startsWith(c.toast))
        << toastMessages().constLast().toStdString();
    EXPECT_EQ(polls(), loads + 1) << "the history reloads either way";
  }

  // A refused start reloads nothing.
  server.on("POST", csvPath).json(500, problemJson());
  const qsizetype loads = polls();
  auto refused = finish(store().importCsv(csvBody()));
  ASSERT_FALSE(refused);
  EXPECT_FALSE(refused.error().isCancelled());
  EXPECT_EQ(polls(), loads);
}

TEST_F(LeadImportsTest, APreparedBodySendsTheSameBytes) {
  loaded();
  server.on("POST", csvPath).json(202, QJsonObject{{"importId", "i1"}, {"jobId", "j1"}});
  server.on("GET", importsPath).json(200, importsJson({}));
  ASSERT_TRUE(finish(store().importCsv(csvBody())));
  // The prepared body is an open JSON object holding just the csv field; the store adds the other
  // fields and closes it. As "csv" sorts first among the keys, the bytes match those built from
  // the fields. In the raw string, \n is the two-character JSON escape.
  ASSERT_TRUE(
      finish(store().importCsv(QByteArray(R"({"csv":"email,name\na@x.example,Ann")"), csvBody())));
  QList<RecordedRequest> posts = sent("POST", csvPath);
  ASSERT_EQ(posts.size(), 2);
  EXPECT_EQ(posts[1].body, posts[0].body);

  // A spreadsheet's "Unicode text": UTF-16 with its byte-order mark, read from the file.
  QTemporaryDir folder;
  const QString path = folder.filePath("people.csv");
  const QString text = QStringLiteral("email,name\r\na@x.example,Ann \u00e9\r\n");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // FF FE marks little-endian UTF-16. The length is given in bytes, as is the next write's: two
  // for each UTF-16 unit.
  file.write("\xff\xfe", 2);
  file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
  // Closing flushes the bytes before readBody() opens the same path.
  file.close();
  const auto read = CsvFile::readBody(path);
  ASSERT_TRUE(read);
  CsvImportBody fields = csvBody();
  // The csv in fields still holds the short sample here, yet the body sent equals the one built
  // from the file's text, so the prepared csv is what goes out.
  ASSERT_TRUE(finish(store().importCsv(*read, fields)));
  // The decoder keeps the mark, and the body sends what the decoder gives.
  fields.csv = QChar(0xFEFF) + text;
  ASSERT_TRUE(finish(store().importCsv(fields)));
  posts = sent("POST", csvPath);
  ASSERT_EQ(posts.size(), 4);
  EXPECT_EQ(posts[2].body, posts[3].body);
}

} // namespace leadimportstest
} // namespace vto::test
