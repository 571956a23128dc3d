/*
 * Checks how analytics figures become CSV text, a file name and finally a saved file. The plain
 * tests build a small summary from JSON and compare the store's static functions with literal
 * text. The fixture tests sign in, start an export and answer its save step either through a real
 * QFileDialog or through a replacement coroutine given to setSavePanel. An export with no summary
 * held stops before that step, so a test that wants a file puts a summary into the store first.
 * Results are read from the toasts, the exporting flag and a temporary folder.
 */
#include "InsightsFixture.h"

#include "support/FileManagerStandIn.h"

#include "shell/palette/PaletteItems.h"

#include "api/TaskHandle.h"

#include <QDBusConnection>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

namespace vto::test {

namespace analyticsexporttest {

using Tab = AnalyticsStore::Tab;

// Keys in `extra` replace those of the base row, because QJsonObject::insert overwrites a key that
// is already there. Neighbouring CSV columns hold different numbers, for example contacted 40
// beside sent 50, so two swapped columns show up in the compared text.
QJsonObject campaignRow(const QString &name, const QJsonObject &extra = {}) {
  QJsonObject row{{"id", "c1"},
                  {"name", name},
                  {"status", "running"},
                  {"leads", 100},
                  {"sent", 50},
                  {"contacted", 40},
                  {"opens", 25},
                  {"clicks", 3},
                  {"replies", 5},
                  {"bounces", 1},
                  {"interested", 2},
                  {"opportunities", 1},
                  {"opportunityValue", 800}};
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    row.insert(it.key(), it.value());
  }
  return row;
}

// Works like campaignRow. The zero bounce count has to come out as 0, unlike a null, which leaves
// its cell empty.
QJsonObject accountRow(const QString &address, const QJsonObject &extra = {}) {
  QJsonObject row{{"id", "m1"},          {"address", address}, {"status", "active"},
                  {"health", "healthy"}, {"inboxPct7d", 97},   {"sent", 31},
                  {"contacted", 30},     {"opens", 20},        {"clicks", 1},
                  {"replies", 3},        {"bounces", 0},       {"interested", 1}};
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    row.insert(it.key(), it.value());
  }
  return row;
}

// The two empty arguments are the summary's first and last day, which the CSV text doesn't
// contain.
AnalyticsSummary withCampaigns(const QJsonArray &rows) {
  return summaryOf(summaryJson({}, {}, {{"campaigns", rows}}));
}

AnalyticsSummary withAccounts(const QJsonArray &rows) {
  return summaryOf(summaryJson({}, {}, {{"accounts", rows}}));
}

// The column order is part of what is tested: Contacted comes before Sent and Replied before
// Clicked, though the JSON rows above list those keys the other way round.
const QString campaignsHeader =
    QStringLiteral("Campaign,Status,Leads,Contacted,Sent,Opened,Replied,Clicked,Bounced,Interested,"
                   "Opportunities,Value\n");
const QString accountsHeader = QStringLiteral(
    "Account,Status,Health,Inbox 7d %,Contacted,Sent,Opened,Replied,Clicked,Bounced,Interested\n");

TEST(AnalyticsCSV, CampaignRowsAsWritten) {
  struct Case {
    const char *name;
    QJsonObject row;
    QString line;
  };
  // A name with a comma and quotes, or with a lone carriage return, goes into double quotes with
  // its inner quotes doubled. A name that starts with = or - gets an apostrophe in front, so a
  // spreadsheet reads it as text, while the count -5 stays bare and can still be summed. A null
  // gives an empty cell, and money has two decimals: 1234.5 becomes 1234.50.
  const Case cases[] = {
      {"plain", campaignRow("Q3"), "Q3,running,100,40,50,25,5,3,1,2,1,800.00\n"},
      {"comma and quotes", campaignRow("Dentists, \"US\""),
       "\"Dentists, \"\"US\"\"\",running,100,40,50,25,5,3,1,2,1,800.00\n"},
      {"tracking off leaves opens and clicks empty",
       campaignRow("Q3", {{"opens", QJsonValue::Null}, {"clicks", QJsonValue::Null}}),
       "Q3,running,100,40,50,,5,,1,2,1,800.00\n"},
      {"no value", campaignRow("Q3", {{"opportunityValue", QJsonValue::Null}}),
       "Q3,running,100,40,50,25,5,3,1,2,1,\n"},
      {"money with two decimals", campaignRow("Q3", {{"opportunityValue", 1234.5}}),
       "Q3,running,100,40,50,25,5,3,1,2,1,1234.50\n"},
      {"a lone carriage return is quoted", campaignRow("Q3\rEU"),
       "\"Q3\rEU\",running,100,40,50,25,5,3,1,2,1,800.00\n"},
      {"a formula runs nowhere", campaignRow("=SUM(A1)"),
       "'=SUM(A1),running,100,40,50,25,5,3,1,2,1,800.00\n"},
      {"a name starting with a minus", campaignRow("-x"),
       "'-x,running,100,40,50,25,5,3,1,2,1,800.00\n"},
      {"a negative count stays a number", campaignRow("Q3", {{"bounces", -5}}),
       "Q3,running,100,40,50,25,5,3,-5,2,1,800.00\n"},
      {"a status word as the service sent it", campaignRow("Q3", {{"status", "+paused, again"}}),
       "Q3,+paused, again,100,40,50,25,5,3,1,2,1,800.00\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The whole text is compared, header included, so a missing line end or an extra line fails as
    // well.
    EXPECT_EQ(AnalyticsStore::campaignsCSV(withCampaigns({c.row})), campaignsHeader + c.line);
  }
  // A summary with no rows still gives the header line, not an empty text.
  EXPECT_EQ(AnalyticsStore::campaignsCSV(withCampaigns({})), campaignsHeader);
  // Rows keep the order of the summary, and the header comes once.
  EXPECT_EQ(AnalyticsStore::campaignsCSV(withCampaigns({campaignRow("A"), campaignRow("B")})),
            campaignsHeader + "A,running,100,40,50,25,5,3,1,2,1,800.00\n" +
                "B,running,100,40,50,25,5,3,1,2,1,800.00\n");
}

TEST(AnalyticsCSV, AccountRowsAsWritten) {
  struct Case {
    const char *name;
    QJsonObject row;
    QString line;
  };
  // With both health and inbox rate null, two empty cells follow the status, hence the three
  // commas in "active,,,30". The address to quote begins with a quote itself, so its cell opens
  // with three: one that encloses the cell and two for the doubled one.
  const Case cases[] = {
      {"plain", accountRow("ann@acme.test"), "ann@acme.test,active,healthy,97,30,31,20,3,1,0,1\n"},
      {"no health and no inbox rate",
       accountRow("ann@acme.test",
                  {{"health", QJsonValue::Null}, {"inboxPct7d", QJsonValue::Null}}),
       "ann@acme.test,active,,,30,31,20,3,1,0,1\n"},
      {"tracking off",
       accountRow("ann@acme.test", {{"opens", QJsonValue::Null}, {"clicks", QJsonValue::Null}}),
       "ann@acme.test,active,healthy,97,30,31,,3,,0,1\n"},
      {"an address to quote", accountRow("\"Ann\", sales@acme.test"),
       "\"\"\"Ann\"\", sales@acme.test\",active,healthy,97,30,31,20,3,1,0,1\n"},
      {"status and health words as the service sent them",
       accountRow("a@x.test", {{"status", "-paused"}, {"health", "@risk \"low\""}}),
       "a@x.test,-paused,@risk \"low\",97,30,31,20,3,1,0,1\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnalyticsStore::accountsCSV(withAccounts({c.row})), accountsHeader + c.line);
  }
  EXPECT_EQ(AnalyticsStore::accountsCSV(withAccounts({})), accountsHeader);
}

TEST(AnalyticsCSV, FileNamesCarryTheSummarysDaysAndNoFolder) {
  struct Case {
    const char *name;
    Tab tab;
    QString from;
    QString to;
    QString file;
  };
  // Far longer than a real day, so the name has to be cut. The cut takes the end of the days,
  // "-to-x" included, and keeps ".csv".
  const QString longDay = QString(300, QLatin1Char('9'));
  // "é" is two bytes: 125 of them fill 250 bytes, and "campaigns-" ten more.
  const QString accents = QString(130, QChar(0x00E9));
  // Each repeat is one character of four UTF-8 bytes, which QString holds as two units, so a cut
  // by units could split it.
  const QString faces = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(70);
  // Slashes and backslashes become dashes, while dots stay. The limit counts UTF-8 bytes:
  // "accounts-" is 9, 242 nines and ".csv" bring it to exactly 255. With two-byte characters, 10 +
  // 120 * 2 + 4 is 254, and one more would make 256. With four-byte ones, 10 + 60 * 4 + 4 is also
  // 254, and one more would make 258.
  const Case cases[] = {
      {"campaigns", Tab::campaigns, "2025-03-01", "2025-03-28",
       "campaigns-2025-03-01-to-2025-03-28.csv"},
      {"accounts", Tab::accounts, "2025-03-01", "2025-03-28",
       "accounts-2025-03-01-to-2025-03-28.csv"},
      {"slashes from the service", Tab::campaigns, "2025/03/01", "..\\2025\\03\\28",
       "campaigns-2025-03-01-to-..-2025-03-28.csv"},
      {"cut to 255 bytes", Tab::accounts, longDay, "x",
       "accounts-" + QString(242, QLatin1Char('9')) + ".csv"},
      {"cut between two-byte characters", Tab::campaigns, accents, "x",
       "campaigns-" + QString(120, QChar(0x00E9)) + ".csv"},
      {"never half a pair", Tab::campaigns, faces, "x",
       "campaigns-" + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(60) + ".csv"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = AnalyticsStore::csvFileName(c.tab, summaryOf(summaryJson(c.from, c.to)));
    EXPECT_EQ(name, c.file);
    // Measured in UTF-8 and not with QString::size(), which would count an accented letter as one.
    EXPECT_LE(name.toUtf8().size(), 255);
  }
}

// Types the file's name into the dialog, as the user would, and saves.
void saveAs(QFileDialog *dialog, const QString &path) {
  // The folder is set first, because the name typed below is a bare file name that the dialog
  // resolves against its current folder.
  dialog->setDirectory(QFileInfo(path).absolutePath());
  // This is the object name inside Qt's own widget dialog; a native platform dialog has no such
  // child, and the check below would fail.
  auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(QFileInfo(path).fileName());
  // QFileDialog::accept() is protected but public in QDialog. The call is virtual, so the file
  // dialog's own version still runs.
  static_cast<QDialog *>(dialog)->accept();
}

// The save dialog on screen, once it shows.
QFileDialog *shownDialog() {
  QFileDialog *found = nullptr;
  // A timeout is a non-fatal failure and leaves `found` null, so callers have to check the pointer
  // before they use it.
  EXPECT_TRUE(waitUntil([&found] {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
      if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
        found = dialog;
        return true;
      }
    }
    return false;
  }));
  return found;
}

// Waits rather than looking once, so a dialog that is still closing doesn't count as open.
bool noDialog() {
  return waitUntil([] {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
      if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
        return false;
      }
    }
    return true;
  });
}

class AnalyticsExportTest : public InsightsFixture {
protected:
  // A summary held as a load would hold it.
  void hold(const AnalyticsSummary &summary) { analytics().summary().set(summary); }

  // Deleted with its files when the fixture goes. Each test has its own fixture object and so
  // starts with an empty folder.
  QTemporaryDir folder;
};

TEST_F(AnalyticsExportTest, SavesThroughTheDialogAndShowsTheFileInItsFolder) {
  FileManagerStandIn fileManager;
  if (!fileManager.claim()) {
    GTEST_SKIP() << "no private session bus";
  }
  signedIn();
  hold(summaryOf(summaryJson("2025-03-01", "2025-03-28",
                             {{"campaigns", QJsonArray{campaignRow("Q3, \"EU\"")}}})));
  analytics().startExport(model.get());
  // The flag is up as soon as startExport returns, before the dialog has been waited for.
  EXPECT_TRUE(analytics().exporting());
  QFileDialog *dialog = shownDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  ASSERT_FALSE(dialog->selectedFiles().isEmpty());
  EXPECT_TRUE(dialog->selectedFiles().first().endsWith("/campaigns-2025-03-01-to-2025-03-28.csv"));

  // A second export while the dialog is open does nothing; nor does a load that ends meanwhile.
  analytics().startExport(model.get());
  analytics().summary().set(summaryOf(summaryJson("2025-04-01", "2025-04-28")));

  const QString chosen = folder.filePath(QStringLiteral("mine.csv"));
  saveAs(dialog, chosen);
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(toastMessages(), QStringList{"Saved mine.csv"});
  EXPECT_EQ(shownToasts().constFirst().tone, Toasts::Tone::success);
  EXPECT_FALSE(analytics().exporting());
  EXPECT_TRUE(noDialog()) << "the second export opened no dialog";

  QFile file(chosen);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The April summary set while the dialog was open leaves no trace here: the file holds the
  // figures from the start of the export.
  EXPECT_EQ(
      file.readAll(),
      (campaignsHeader + "\"Q3, \"\"EU\"\"\",running,100,40,50,25,5,3,1,2,1,800.00\n").toUtf8());

  const Toasts::Toast toast = shownToasts().constFirst();
  ASSERT_TRUE(toast.hasAction());
  EXPECT_EQ(toast.actionLabel, "Show in folder");
  model->toasts()->runAction(toast.id);
  ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }));
  EXPECT_EQ(fileManager.shown, QList<QStringList>{{QUrl::fromLocalFile(chosen).toString()}});
}

TEST_F(AnalyticsExportTest, ACancelledDialogEndsTheExportWithNoToast) {
  signedIn();
  hold(summaryOf(summaryJson()));
  analytics().startExport(model.get());
  QFileDialog *dialog = shownDialog();
  ASSERT_NE(dialog, nullptr);
  // Leaves the export without a path. `exporting` still has to fall back to false, since a store
  // that is exporting ignores the next startExport.
  dialog->reject();
  ASSERT_TRUE(waitUntil([&] { return !analytics().exporting(); }));
  EXPECT_TRUE(noDialog());
  EXPECT_TRUE(everyToast.isEmpty());
}

TEST_F(AnalyticsExportTest, OutcomesWithoutTheDialog) {
  signedIn();
  // The dialog answers at once with the path of each case.
  std::optional<QString> answer;
  QStringList proposed;
  // Holds references to locals of this test, so no export may outlive it; finish() is called on
  // each one.
  analytics().setSavePanel([&](QString name) -> QCoro::Task<std::optional<QString>> {
    proposed << name;
    // A copy: the answer is read again after the export.
    const std::optional<QString> path = answer;
    co_return path;
  });

  // Nothing held: no dialog, and `exporting` never moves.
  int exportingNotes = 0;
  QObject::connect(&analytics(), &AnalyticsStore::exportingChanged, &analytics(),
                   [&] { ++exportingNotes; });
  finish(analytics().exportCSV(model.get()));
  EXPECT_TRUE(proposed.isEmpty());
  EXPECT_EQ(exportingNotes, 0);
  ASSERT_EQ(everyToast, QStringList{"Nothing to export yet."});
  EXPECT_EQ(shownToasts().constLast().tone, Toasts::Tone::error);

  // The accounts tab writes the accounts layout under its own name.
  hold(summaryOf(summaryJson("2025-03-01", "2025-03-28",
                             {{"accounts", QJsonArray{accountRow("ann@acme.test")}}})));
  // The tab picks both the column layout and the start of the proposed file name.
  analytics().setTab(Tab::accounts);
  answer = folder.filePath(QStringLiteral("accounts.csv"));
  finish(analytics().exportCSV(model.get()));
  EXPECT_EQ(proposed.constLast(), "accounts-2025-03-01-to-2025-03-28.csv");
  EXPECT_EQ(everyToast.constLast(), "Saved accounts.csv");
  QFile file(*answer);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(),
            (accountsHeader + "ann@acme.test,active,healthy,97,30,31,20,3,1,0,1\n").toUtf8());

  // A file that can't be written says so and leaves nothing.
  answer = folder.filePath(QStringLiteral("missing/folder/file.csv"));
  // The parent folders don't exist, and the export doesn't create them, so the file can't be
  // opened for writing.
  finish(analytics().exportCSV(model.get()));
  EXPECT_EQ(everyToast.constLast(), "Couldn\u2019t save the file.");
  EXPECT_EQ(shownToasts().constLast().tone, Toasts::Tone::error);
  EXPECT_FALSE(QFile::exists(*answer));
  EXPECT_FALSE(analytics().exporting());
  // One toast for each of the three exports above: nothing to export, saved, and failed.
  EXPECT_EQ(everyToast.size(), 3);
}

TEST_F(AnalyticsExportTest, ADialogThatOutlivesTheStoreWritesNothing) {
  signedIn();
  // A store of the test's own, so that it can be destroyed while its dialog is open.
  auto store = freshStore();
  store->summary().set(summaryOf(summaryJson()));
  store->startExport(model.get());
  QFileDialog *dialog = shownDialog();
  ASSERT_NE(dialog, nullptr);
  // The dialog outlives the store, and `dialog` stays valid for saveAs below.
  store.reset();
  const QString chosen = folder.filePath(QStringLiteral("late.csv"));
  saveAs(dialog, chosen);
  // Nothing is expected to happen, so there is no condition to wait for. These rounds give a late
  // write the chance to show itself.
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
  }
  EXPECT_FALSE(QFile::exists(chosen));
  EXPECT_TRUE(everyToast.isEmpty());
}

TEST_F(AnalyticsExportTest, ThePaletteCommandExportsTheCurrentSessionsTable) {
  signedIn();
  // Builds the palette's items anew on each call and returns a copy, which can be kept after the
  // list is gone.
  const auto command = [this] {
    for (const CommandItem &item : paletteItems(model.get())) {
      if (item.id == QLatin1String("act:export-analytics")) {
        return item;
      }
    }
    ADD_FAILURE() << "no export command";
    return CommandItem{};
  };
  const QString chosen = folder.filePath(QStringLiteral("palette.csv"));
  analytics().setSavePanel(
      [chosen](QString) -> QCoro::Task<std::optional<QString>> { co_return chosen; });
  hold(summaryOf(summaryJson()));
  // Makes sure the page check after the action proves a move and not the starting page.
  ASSERT_NE(model->router()->page(), Page::analytics);
  command().action();
  EXPECT_EQ(model->router()->page(), Page::analytics) << "the analytics page first";
  ASSERT_TRUE(waitUntil([&] { return !everyToast.isEmpty(); }));
  EXPECT_EQ(everyToast, QStringList{"Saved palette.csv"});
  EXPECT_TRUE(QFile::exists(chosen));

  // Without a session the command does nothing.
  const CommandItem item = command();
  model->endSession();
  ASSERT_FALSE(model->session());
  item.action();
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents();
  }
  // Still the one toast from the first run.
  EXPECT_EQ(everyToast.size(), 1);
}

} // namespace analyticsexporttest
} // namespace vto::test
