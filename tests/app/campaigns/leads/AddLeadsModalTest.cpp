/*
 * Exercises the modal that adds leads to a campaign from a saved list, a CSV or one typed lead. A
 * press on its button first checks the chosen source, showing an error without a request if the
 * check fails, and otherwise posts a body whose shape depends on the source. The reply becomes a
 * summary in the banner. The fixture registers the routes before the modal opens, and tests that
 * need another reply replace the POST route before pressing.
 */
#include "LeadsTabFixture.h"

#include "campaigns/leads/AddLeadsModal.h"
#include "campaigns/leads/AddLeadsText.h"

#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextArea.h"
#include "design/controls/VtoTextField.h"
#include "models/campaigns/AddLeadsResult.h"
#include "models/leads/LeadList.h"

#include "support/LookChecks.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace vto::test {
namespace addleadsmodaltest {

using namespace std::chrono_literals;

// Builds a server reply. The counts are not checked against each other, so a caller has to keep
// added plus skipped equal to the total for a realistic one.
AddLeadsResult result(qint64 added, qint64 total, qint64 already = 0, qint64 invalid = 0) {
  AddLeadsResult r;
  r.added = added;
  r.total = total;
  r.skipped.alreadyInCampaign = already;
  r.skipped.invalid = invalid;
  return r;
}

class AddLeadsModalTest : public LeadsTabFixture {
protected:
  void SetUp() override {
    LeadsTabFixture::SetUp();
    // The base fixture's store must be open on a campaign first, since the modal is handed that
    // store.
    openWith(leadPage({"l1"}));
    LeadListPage lists;
    LeadList list;
    list.id = QStringLiteral("list-1");
    list.name = QStringLiteral("March fair");
    list.leadCount = 12;
    lists.items << list;
    server.on("GET", "/api/v1/w/north/lead-lists").json(200, lists.toJson());
    // The default reply adds one lead of one, which is where "1 of 1 added." comes from in tests
    // that set no reply of their own.
    server.on("POST", path("/c1/leads")).json(200, result(1, 1).toJson());
  }

  // Opens the modal the way the app does, through the overlay model, and gets it back from there.
  // The caller does not own the pointer.
  AddLeadsModal *open() {
    AddLeadsModal::open(store, model.get());
    auto *modal = qobject_cast<AddLeadsModal *>(model->overlays()->modal()->content());
    EXPECT_TRUE(modal);
    return modal;
  }

  // The body of the latest add, or an empty object when none was sent, so a missing request fails
  // the comparison instead of reading the end of an empty list.
  QJsonObject lastBody() const {
    const auto posts = requestsTo("POST", path("/c1/leads"));
    return posts.isEmpty() ? QJsonObject()
                           : QJsonDocument::fromJson(posts.constLast().body).object();
  }

  qsizetype adds() const { return requestsTo("POST", path("/c1/leads")).size(); }

  // Presses "Add leads" and waits for the add to end.
  void press(AddLeadsModal *modal) {
    modal->addButton()->click();
    // This relies on the click having set `adding` before it returns; otherwise the wait could
    // pass before the add has begun. It also ends when the server refuses, so callers check the
    // outcome themselves.
    ASSERT_TRUE(waitUntil([modal] { return !modal->adding(); }));
    drainEvents();
  }

  QTemporaryDir files;
};

TEST_F(AddLeadsModalTest, OpensOnAListWithTheAnyCampaignRule) {
  AddLeadsModal *modal = open();
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Add leads"));
  EXPECT_EQ(model->overlays()->modal()->width, 720);
  EXPECT_EQ(modal->source(), QStringLiteral("list"));
  EXPECT_EQ(modal->dedupeSelect()->value(), QStringLiteral("Any campaign"));
  EXPECT_EQ(modal->cancelButton()->title(), QStringLiteral("Cancel"));
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), modal->addButton());
  // The lists are fetched after opening, so the menu can be checked only once they have arrived.
  ASSERT_TRUE(waitUntil([this] { return store->leads()->lists()->value() != nullptr; }));
  const auto items = modal->listSelect()->items().value<QList<VtoMenuItem>>();
  EXPECT_EQ(menuLabels(items), QStringList{"March fair (12 leads)"});
  // Even a single list is not picked in advance; the user has to choose it.
  EXPECT_EQ(modal->listSelect()->value(), QStringLiteral("Pick a list"));
}

// Covers the checks made before a request. A CSV needs a header and a row with more than white
// space, and a typed email needs an at sign. The same modal runs through the cases, so an error
// must also be replaced by the next one.
TEST_F(AddLeadsModalTest, FailedChecksSendNothingAndKeepWhatWasTyped) {
  struct Case {
    const char *name;
    QString source;
    QString text;
    QString error;
  };
  const QList<Case> cases{
      {"no list", "list", "", "Pick a list."},
      {"empty CSV", "csv", "", "Paste a CSV with a header row and at least one lead."},
      {"a header alone", "csv", "email\n", "Paste a CSV with a header row and at least one lead."},
      {"header and blank lines", "csv", "email\n\n\r\n",
       "Paste a CSV with a header row and at least one lead."},
      {"a row of spaces", "csv", "email\n   ",
       "Paste a CSV with a header row and at least one lead."},
      {"no at sign", "manual", "kim.example", "Enter the lead\u2019s email."},
      {"only spaces", "manual", "   ", "Enter the lead\u2019s email."},
  };
  AddLeadsModal *modal = open();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    modal->setSource(c.source);
    if (c.source == "csv") {
      modal->setCsv(c.text);
    } else if (c.source == "manual") {
      modal->emailInput()->setText(c.text);
    }
    // Clicked directly and not through `press`, since no add starts and there is none to wait for.
    modal->addButton()->click();
    drainEvents();
    EXPECT_EQ(modal->error(), c.error);
    // No add has succeeded yet, so the banner is free to show the error. Once there is a summary,
    // the summary keeps the banner.
    EXPECT_EQ(modal->banner()->text(), c.error);
    EXPECT_EQ(modal->banner()->tone(), VtoBanner::Tone::danger);
    EXPECT_FALSE(modal->adding());
    EXPECT_EQ(adds(), 0);
    if (c.source == "csv") {
      EXPECT_EQ(modal->csv(), c.text);
    } else if (c.source == "manual") {
      EXPECT_EQ(modal->emailInput()->text(), c.text);
    }
  }
}

// One modal sends from the three sources in turn, so the test also shows that values left in one
// source don't leak into another's body. The dedupe rule is shared and goes with each of them.
TEST_F(AddLeadsModalTest, EachSourceSendsItsBody) {
  AddLeadsModal *modal = open();
  modal->setListId(QStringLiteral("list-1"));
  modal->setDedupe(QStringLiteral("workspace"));
  press(modal);
  EXPECT_EQ(lastBody(),
            (QJsonObject{{"source", "list"}, {"listId", "list-1"}, {"dedupe", "workspace"}}));

  modal->setSource(QStringLiteral("csv"));
  const QString csv = QStringLiteral("email\nkim@acme.example\n\n\n");
  modal->setCsv(csv);
  // The text splits into "email", the lead and empty pieces. The empty pieces drop and the header
  // is taken off, which leaves 1. The label has no singular form.
  EXPECT_EQ(modal->counter()->text(), QStringLiteral("1 rows"));
  press(modal);
  EXPECT_EQ(lastBody(), (QJsonObject{{"source", "csv"}, {"csv", csv}, {"dedupe", "workspace"}}))
      << "the text as held, with its trailing line breaks, and no file name";

  modal->setSource(QStringLiteral("manual"));
  // The email is trimmed of spaces, tabs and the no-break space, and "@kim" is enough because the
  // check asks for no more than an at sign. The other fields are sent untouched, so two spaces
  // stay two spaces.
  modal->emailInput()->setText(QStringLiteral(" \t @kim \u00a0"));
  modal->firstNameInput()->setText(QStringLiteral("  "));
  modal->companyInput()->setText(QStringLiteral("Acme "));
  press(modal);
  EXPECT_EQ(lastBody(),
            (QJsonObject{{"source", "manual"},
                         {"email", "@kim"},
                         {"data", QJsonObject{{"firstName", "  "}, {"company", "Acme "}}},
                         {"dedupe", "workspace"}}));
  EXPECT_EQ(modal->emailInput()->text(), QString()) << "a one-lead add empties the form";
  EXPECT_EQ(modal->firstNameInput()->text(), QString());
  EXPECT_EQ(modal->banner()->text(), QStringLiteral("1 of 1 added."));
  EXPECT_EQ(modal->banner()->tone(), VtoBanner::Tone::info);
  // After a successful add there is nothing left to cancel, so the button's title changes.
  EXPECT_EQ(modal->cancelButton()->title(), QStringLiteral("Done"));
  EXPECT_EQ(modal->csv(), csv) << "other sources keep their values";
}

TEST_F(AddLeadsModalTest, TheRowCounterCountsEveryKindOfLineBreak) {
  struct Case {
    const char *name;
    QString text;
    QString counter;
  };
  const QList<Case> cases{
      {"a header", "email", "0 rows"},
      {"one row", "email\na@x", "1 rows"},
      {"CR", "email\ra@x\rb@x", "2 rows"},
      {"CR LF", "email\r\na@x\r\n", "1 rows"},
      {"U+2028 and U+2029", "email\u2028a@x\u2029b@x", "2 rows"},
      {"VT, FF and NEL", "email\va@x\fb@x\u0085c@x", "3 rows"},
      {"a row of spaces counts", "email\n   ", "1 rows"},
      {"empty pieces drop", "\n\nemail\n\n", "0 rows"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AddLeadsText::rowCounter(c.text), c.counter);
  }
  // Without a header the subtraction must stop at zero and not give -1.
  EXPECT_EQ(AddLeadsText::rowCounter(QString()), QStringLiteral("0 rows"));
}

TEST_F(AddLeadsModalTest, FilesAreReadWholeAsStrictUTF8UpToFiftyMegabytes) {
  // The file closes when the lambda returns, which flushes the bytes before the path is used for
  // reading.
  const auto write = [this](const QString &name, const QByteArray &bytes) {
    const QString at = files.filePath(name);
    QFile file(at);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return at;
  };
  AddLeadsModal *modal = open();
  modal->setSource(QStringLiteral("csv"));

  modal->takeFile(write("m\u00e4rz.csv", "email,company\r\nkim@acme.example,M\xc3\xbcller\r\n"));
  EXPECT_EQ(modal->csv(), QStringLiteral("email,company\r\nkim@acme.example,M\u00fcller\r\n"))
      << "line ends as in the file";
  EXPECT_EQ(modal->fileName(), QStringLiteral("m\u00e4rz.csv"));
  EXPECT_FALSE(modal->error());
  press(modal);
  // The file's name travels with the CSV, unlike pasted text, whose body has no `fileName`.
  EXPECT_EQ(lastBody().value("fileName").toString(), QStringLiteral("m\u00e4rz.csv"));

  // Bytes that are not UTF-8 keep the text and the name held before.
  modal->takeFile(write("latin1.csv", "email,company\nkim@acme.example,M\xfcller\n"));
  // The byte 0xFC can't occur in UTF-8, so strict decoding fails rather than putting a replacement
  // character into a lead's name.
  EXPECT_EQ(modal->error(), QStringLiteral("Couldn\u2019t read that file as text."));
  EXPECT_EQ(modal->fileName(), QStringLiteral("m\u00e4rz.csv"));
  EXPECT_TRUE(modal->csv().contains(QStringLiteral("M\u00fcller")));

  // Sparse files of the limit's size and one byte more.
  const QString exact = write("exact.csv", "email\nx@");
  // Growing the file fills it with zero bytes, which are valid UTF-8. The size limit is therefore
  // the only thing under test, and it is inclusive.
  ASSERT_TRUE(QFile::resize(exact, AddLeadsText::maxFileBytes));
  const auto read = AddLeadsText::readFile(exact);
  ASSERT_TRUE(read.has_value());
  // The content is plain ASCII and zeros, one character per byte, so the size read equals the size
  // on disk.
  EXPECT_EQ(read->size(), AddLeadsText::maxFileBytes);
  const QString over = write("over.csv", "email\nx@");
  ASSERT_TRUE(QFile::resize(over, AddLeadsText::maxFileBytes + 1));
  modal->takeFile(over);
  EXPECT_EQ(modal->error(),
            QStringLiteral("That file is over 50 MB. Split it and import the parts."));
  // A refused file leaves the earlier name in place, as a failed decode does.
  EXPECT_EQ(modal->fileName(), QStringLiteral("m\u00e4rz.csv"));
  EXPECT_EQ(AddLeadsText::readFile(files.path()).error(),
            QStringLiteral("Couldn\u2019t read that file as text."))
      << "a folder";
}

// The skipped part lists just the reasons with a count above zero and goes away when there are
// none. The tone turns on whether anything was added: 38 of 40 is still info, while 0 of 3 is a
// warning.
TEST_F(AddLeadsModalTest, TheSummaryReadsAddedOfTotalAndWhatWasSkipped) {
  struct Case {
    AddLeadsResult result;
    QString text;
    VtoBanner::Tone tone;
  };
  const QList<Case> cases{
      {result(38, 40, 2), "38 of 40 added. Skipped: 2 already in this campaign.",
       VtoBanner::Tone::info},
      {result(0, 3, 2, 1),
       "0 of 3 added. Skipped: 2 already in this campaign, 1 not a valid email.",
       VtoBanner::Tone::warning},
      {result(120, 120), "120 of 120 added.", VtoBanner::Tone::info},
  };
  AddLeadsModal *modal = open();
  modal->setSource(QStringLiteral("manual"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // The text is checked twice, from the static function and in the banner after a real add, so a
    // fault in the wording can be told from one in the display.
    EXPECT_EQ(AddLeadsModal::summary(c.result), c.text);
    server.on("POST", path("/c1/leads")).json(200, c.result.toJson());
    // Filled again for each case because a successful one-lead add empties the form.
    modal->emailInput()->setText(QStringLiteral("kim@acme.example"));
    press(modal);
    EXPECT_EQ(modal->banner()->text(), c.text);
    EXPECT_EQ(modal->banner()->tone(), c.tone);
  }
  // A later failure keeps the summary on show.
  server.on("POST", path("/c1/leads")).json(422, QJsonObject{{"title", "No"}});
  modal->emailInput()->setText(QStringLiteral("kim@acme.example"));
  press(modal);
  // The error is set although the banner still shows the last summary, so `error` and not the
  // banner tells whether the latest add failed. The typed email stays for another try.
  EXPECT_TRUE(modal->error());
  EXPECT_EQ(modal->banner()->text(), cases.constLast().text);
  EXPECT_EQ(modal->emailInput()->text(), QStringLiteral("kim@acme.example"));
}

TEST_F(AddLeadsModalTest, ReturnAddsAndASecondPressWhileAddingSendsNothing) {
  // The reply is held back so that the modal stays in its adding state while the test looks at it.
  server.on("POST", path("/c1/leads")).json(200, result(1, 1).toJson()).hold();
  AddLeadsModal *modal = open();
  modal->setSource(QStringLiteral("manual"));
  modal->emailInput()->setText(QStringLiteral("kim@acme.example"));
  // The field's signal stands for the Return key and has to start the same add as the button.
  emit modal->emailInput()->submitted();
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  EXPECT_TRUE(modal->adding());
  EXPECT_TRUE(modal->addButton()->isLoading());
  // Both ways of starting an add are tried while the first is under way, and the count must stay
  // at 1.
  modal->addButton()->click();
  emit modal->emailInput()->submitted();
  drainEvents();
  EXPECT_EQ(adds(), 1);
  server.releaseAll();
  ASSERT_TRUE(waitUntil([modal] { return !modal->adding(); }));
  EXPECT_FALSE(modal->addButton()->isLoading());
}

// Saves a picture of the modal for each source in both color schemes beside the test program, then
// checks the layout by geometry. The pictures are not compared with stored ones, so a change in
// looks alone does not fail here.
TEST_F(AddLeadsModalTest, PicturesOfEachSource) {
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    const QString suffix = scheme == ColorScheme::dark ? "dark" : "light";
    for (const QString &source :
         {QStringLiteral("list"), QStringLiteral("csv"), QStringLiteral("manual")}) {
      SCOPED_TRACE((source + " " + suffix).toStdString());
      server.on("POST", path("/c1/leads")).json(200, result(38, 40, 2).toJson());
      // Replacing the host destroys the previous one together with the modal inside it, so each
      // round starts from a new modal.
      host = std::make_unique<QWidget>();
      host->resize(720, 640);
      auto *layout = new QVBoxLayout(host.get());
      // Built directly in a plain widget and not through the overlay, which fixes the width at 720
      // less the layout's margins. The layout hands ownership to the host.
      auto *modal = new AddLeadsModal(store, model.get());
      layout->addWidget(modal);
      layout->addStretch();
      host->show();
      ASSERT_TRUE(waitUntil([this] { return store->leads()->lists()->value() != nullptr; }));
      modal->setSource(source);
      // The inputs of all three sources are filled whichever is chosen, so the same steps serve
      // each round and the press passes its check.
      modal->setListId(QStringLiteral("list-1"));
      modal->setCsv(QStringLiteral("email,firstName\nkim@acme.example,Kim\n"));
      modal->emailInput()->setText(QStringLiteral("kim@acme.example"));
      // The add puts the summary in the banner, which the picture and the layout checks below
      // need.
      press(modal);
      drainEvents();
      const QImage picture = host->grab().toImage();
      EXPECT_TRUE(
          picture.save(QDir(QCoreApplication::applicationDirPath())
                           .filePath(QStringLiteral("addleads-%1-%2.png").arg(source, suffix))));
      // The chosen source's own control shows and no other's; the result's banner, the
      // source's control and the buttons stand apart in the modal, nothing in it cut.
      const std::pair<QString, const QWidget *> controls[] = {
          {QStringLiteral("list"), modal->listSelect()},
          {QStringLiteral("csv"), modal->csvArea()},
          {QStringLiteral("manual"), modal->emailInput()},
      };
      for (const auto &[owner, control] : controls) {
        EXPECT_EQ(control->isVisibleTo(host.get()), owner == source) << owner.toStdString();
      }
      // The list's control is just a starting value; the loop swaps in the one that belongs to the
      // chosen source, because hidden controls have no place in the check for overlaps.
      const QWidget *shown = modal->listSelect();
      for (const auto &[owner, control] : controls) {
        if (owner == source) {
          shown = control;
        }
      }
      EXPECT_TRUE(modal->banner()->isVisibleTo(host.get()));
      EXPECT_TRUE(laidOut(host.get()));
      EXPECT_TRUE(inside(modal, host.get()));
      EXPECT_TRUE(apart({modal->banner(), shown, modal->cancelButton(), modal->addButton()}));
    }
  }
}

} // namespace addleadsmodaltest
} // namespace vto::test
