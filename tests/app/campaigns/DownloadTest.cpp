#include "CampaignListFixture.h"

#include "support/FileManagerStandIn.h"

#include "overlays/desktop/ShowInFolder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

namespace vto::test {

namespace {

QJsonObject analyticsCampaign() {
  // One reply out of 3 sent is the 33% in the expected CSV. The expected Total row stays at zero,
  // so totals are not added up from the variants.
  const QJsonObject stats{{"sent", 3}, {"replied", 1}, {"positive", 1}, {"bounced", 0}};
  // The comma in the subject makes the CSV writer quote that field.
  const QJsonObject variant{{"id", "v1"},    {"label", "A"},  {"subject", "Hi, there"},
                            {"body", "Hi"},  {"weight", 100}, {"enabled", true},
                            {"stats", stats}};
  const QJsonObject step{{"id", "s1"},
                         {"position", 1},
                         {"delayMinutes", 0},
                         {"sameThread", false},
                         {"variants", QJsonArray{variant}}};
  // The name differs from the one in `row()`, so the proposed file name shows which of the two was
  // used.
  return campaignJson("c1", "Fetched name", "running", {{"steps", QJsonArray{step}}});
}

// Types the file's name into the dialog, as the user would, and saves.
void saveAs(QFileDialog *dialog, const QString &path) {
  dialog->setDirectory(QFileInfo(path).absolutePath());
  // This object name belongs to the line edit inside Qt's own file dialog. A native dialog has no
  // such child, and the assertion would then end this helper but not the calling test.
  auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(QFileInfo(path).fileName());
  // `accept` is protected in QFileDialog but public in QDialog. It is virtual, so the call through
  // the base still runs the file dialog's version.
  static_cast<QDialog *>(dialog)->accept();
}

// The save dialog on screen, once it shows.
QFileDialog *shownDialog() {
  QFileDialog *found = nullptr;
  // A function that returns a value can't use ASSERT, so a timeout is recorded here and null comes
  // back for the caller to check.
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

class DownloadTest : public CampaignListFixture {
protected:
  CampaignSummary row() const {
    // The dash, spaces and parentheses have to collapse into single hyphens: the dialog proposes
    // "q3-dentists-us-analytics.csv".
    return summary(summaryJson("c1", "Q3 \u2013 Dentists (US)", "running"));
  }

  QTemporaryDir folder;
};

TEST_F(DownloadTest, SavesThroughTheDialogAndShowsTheFileInItsFolder) {
  FileManagerStandIn fileManager;
  if (!fileManager.claim()) {
    GTEST_SKIP() << "no private session bus";
  }
  signedIn();
  server.on("GET", campaignPath("c1")).json(200, analyticsCampaign());

  // The download is started without waiting for its end, because it can't end until the dialog
  // below is answered.
  campaigns().run(
      [&](CancelToken c) { return campaigns().downloadAnalytics(row(), std::move(c)); });
  QFileDialog *dialog = shownDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  ASSERT_FALSE(dialog->selectedFiles().isEmpty());
  EXPECT_TRUE(dialog->selectedFiles().first().endsWith("/q3-dentists-us-analytics.csv"));

  // The user picks another name: the toast names that one.
  const QString chosen = folder.filePath(QStringLiteral("mine.csv"));
  saveAs(dialog, chosen);
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(toastMessages(), QStringList{"Saved mine.csv"});

  QFile file(chosen);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "Step,Variant,Subject,Sent,Replied,Positive,Bounced,Reply rate\n"
                            "1,A,\"Hi, there\",3,1,1,0,33%\n"
                            "Total,,,0,0,0,0,0%\n");

  const Toasts::Toast toast = shownToasts().constFirst();
  ASSERT_TRUE(toast.hasAction());
  EXPECT_EQ(toast.actionLabel, "Show in folder");
  model->toasts()->runAction(toast.id);
  ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }));
  EXPECT_EQ(fileManager.shown, QList<QStringList>{{QUrl::fromLocalFile(chosen).toString()}});
}

TEST_F(DownloadTest, ACancelledDialogWritesNothingAndSaysNothing) {
  signedIn();
  server.on("GET", campaignPath("c1")).json(200, analyticsCampaign());
  campaigns().run(
      [&](CancelToken c) { return campaigns().downloadAnalytics(row(), std::move(c)); });
  QFileDialog *dialog = shownDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->reject();
  // Hidden dialogs count too, so this waits until the dialog is destroyed, not just closed.
  ASSERT_TRUE(waitUntil([] {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<QFileDialog *>(widget) != nullptr) {
        return false;
      }
    }
    return true;
  }));
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(DownloadTest, ADialogThatOutlivesTheStoreWritesNothing) {
  signedIn();
  server.on("GET", campaignPath("c1")).json(200, analyticsCampaign());
  // A store of the test's own can be destroyed while its dialog is still open; the fixture's store
  // has to outlive the test body.
  auto store = std::make_unique<CampaignListStore>();
  store->setSession(model->session().get());
  store->run([&](CancelToken c) { return store->downloadAnalytics(row(), std::move(c)); });
  QFileDialog *dialog = shownDialog();
  ASSERT_NE(dialog, nullptr);
  store.reset();
  const QString chosen = folder.filePath(QStringLiteral("late.csv"));
  saveAs(dialog, chosen);
  // There is no event to wait for when nothing should happen, so a fixed number of rounds gives a
  // late write the chance to show itself.
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
  }
  EXPECT_FALSE(QFile::exists(chosen));
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(DownloadTest, FetchAndWriteFailuresSayCouldNotDownload) {
  signedIn();
  server.on("GET", campaignPath("c1")).reply(500);
  finish(campaigns().downloadAnalytics(row()));
  EXPECT_EQ(toastMessages(), QStringList{"Couldn\u2019t download the analytics. " +
                                         APIError::server(500).userMessage()});

  server.on("GET", campaignPath("c1")).json(200, analyticsCampaign());
  // The parent folders don't exist, so opening the file for writing fails.
  const QString nowhere = folder.filePath(QStringLiteral("missing/folder/file.csv"));
  // This panel answers at once with the bad path, so no dialog opens and the write is reached
  // directly.
  campaigns().setSavePanel(
      [nowhere](QString) -> QCoro::Task<std::optional<QString>> { co_return nowhere; });
  finish(campaigns().downloadAnalytics(row()));
  // The toast from the failed fetch is still listed, hence two.
  ASSERT_EQ(toastMessages().size(), 2);
  EXPECT_TRUE(toastMessages().last().startsWith("Couldn\u2019t download the analytics. "));
  EXPECT_EQ(shownToasts().last().tone, Toasts::Tone::error);
  EXPECT_FALSE(QFile::exists(nowhere));
}

} // namespace
} // namespace vto::test
