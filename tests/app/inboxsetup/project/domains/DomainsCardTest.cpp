/*
 * Drives the domains card and the archived-domains modal against a scripted server, checking the
 * requests sent, the text shown and the geometry of tiles and rows. Table tests call the card's
 * static functions directly; the fixture tests go through open(), which scripts the replies, seeds
 * the project and shows a card. A change then leaves as a PATCH that patchNumber() reads back,
 * while `served` is the project the reply carries. The modal tests call hostModals() after open(),
 * because the main window is built from the model. Motion tests replace the frame clock's time
 * with `frameNow` and move it by hand.
 */
#include "InboxSetupFixture.h"

#include "inboxsetup/project/domains/ArchivedDomainRow.h"
#include "inboxsetup/project/domains/ArchivedDomainsModal.h"
#include "inboxsetup/project/domains/DomainsCard.h"
#include "inboxsetup/project/fields/CloseGlyph.h"
#include "inboxsetup/project/fields/SetupErrorLine.h"
#include "inboxsetup/project/fields/SetupInputBox.h"

#include "core/Router.h"
#include "shell/MainWindow.h"

#include "api/Format.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/inboxsetup/SetupUsernames.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"
#include "tables/layouts/VirtualGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace vto::test {
namespace domainscardtest {

// These globals are initialised from top to bottom, so projectPath has to stay above restorePath,
// which is built from it.
const QByteArray projectPath = setupProjectsPath + "/p1";
const QByteArray registrarsPath = "/api/v1/w/north/registrars";
const QByteArray lookupPath = "/api/v1/w/north/inbox-setup/registrar-lookup";
const QByteArray restorePath = projectPath + "/archived-domains/restore";
// The scripted refusals carry other titles ("Conflict", "Changed"), so finding this text shows
// that the card uses its own wording and not the server's.
const QString conflictText =
    QStringLiteral("This project changed since you opened it. Reload and try again.");

// A body that is not a JSON object comes back as an empty object, so a bad request fails the
// comparison that follows and does not crash the test.
QJsonObject bodyOf(const RecordedRequest &request) {
  return QJsonDocument::fromJson(request.body).object();
}

// Keeps the order of the array, so a comparison with the result checks the order sent as well as
// the names. A missing "domains" gives an empty list.
QList<QString> domainsOf(const QJsonObject &body) {
  QList<QString> out;
  for (const QJsonValue &value : body.value("domains").toArray()) {
    out.append(value.toString());
  }
  return out;
}

// numbered(3) is d0.com, d1.com, d2.com. Tests rely on these names, both to fill a project close
// to its limit and to enter a domain that is already listed.
QList<QString> numbered(int count) {
  QList<QString> out;
  for (int i = 0; i < count; ++i) {
    out.append(QStringLiteral("d%1.com").arg(i));
  }
  return out;
}

QJsonObject registrar(const QString &provider, const QString &label) {
  return {{"provider", provider},
          {"label", label},
          {"domains", QJsonArray{}},
          {"connectedAt", "2026-03-01T09:00:00Z"}};
}

TEST(DomainsCard, NormalizesAnEntryToABareDomain) {
  const QList<std::pair<QString, QString>> rows{
      {"https://www.Acme.com/path?q=1", "acme.com"},
      {"  ACME.COM  ", "acme.com"},
      {"acme.com...", "acme.com"},
      {"ann@acme.com", "acme.com"},
      {"ann@www.acme.com", "www.acme.com"},
      {"a@b@c.com", "c.com"},
      {"@", ""},
      {"...", ""},
      {"https://", ""},
  };
  for (const auto &[entry, cleaned] : rows) {
    EXPECT_EQ(DomainsCard::normalize(entry), cleaned) << entry.toStdString();
  }
}

TEST(DomainsCard, TheDomainPatternAsATable) {
  // The trailing line break has a row of its own because a regular expression ending in `$` also
  // matches just before a final newline, and would let "acme.com\n" through.
  const QList<std::pair<QString, bool>> rows{
      {"acme.c0m", false},   {"acme", false},       {"-acme.com", false}, {"acme-.com", false},
      {"acmé.com", false},   {"acme.c", false},     {"a.co", true},       {"123.com", true},
      {"acme.com\n", false}, {"sub.acme.io", true},
  };
  for (const auto &[domain, valid] : rows) {
    EXPECT_EQ(SetupUsernames::isValidDomain(domain), valid) << domain.toStdString();
  }
}

TEST(DomainsCard, PlansWhatAnEnteredTextDoes) {
  using Kind = DomainsAdd::Kind;
  struct Row {
    const char *name;
    QString text;
    QList<QString> held;
    DomainsAdd planned;
  };
  // An empty DomainsAdd is the expected result when no entry is left after cleaning. One invalid
  // entry refuses the whole text, and the message names at most the first three: five bad ones
  // give "v, w, x". Repeats and listed domains drop out before the limit is applied, so 498 held
  // plus 2 new makes 500 and passes, while 498 plus 3 makes 501 and is refused.
  const QList<Row> rows{
      {"blank", "  \n ", {}, {}},
      {"entries that clean to nothing", "@ ... https://", {}, {}},
      {"one invalid among valid",
       "a.com bad b.com",
       {},
       {Kind::refused, "“bad” isn’t a domain", {}}},
      {"five invalid", "v,w,x;y z", {}, {Kind::refused, "5 entries aren’t domains: v, w, x", {}}},
      {"a new one twice and one listed",
       "new.com\nold.com\tnew.com",
       {"old.com"},
       {Kind::add, {}, {"new.com"}}},
      {"only listed", "old.com, OLD.com", {"old.com"}, {Kind::listed, {}, {}}},
      {"498 and 2", "x1.com x2.com", numbered(498), {Kind::add, {}, {"x1.com", "x2.com"}}},
      {"498 and 3",
       "x1.com x2.com x3.com",
       numbered(498),
       {Kind::refused, "A project holds 500 domains at most", {}}},
  };
  for (const Row &row : rows) {
    EXPECT_EQ(DomainsCard::plan(row.text, row.held), row.planned) << row.name;
  }
}

TEST(DomainsCard, NamesARegistrarByItsLabelUpToTheDot) {
  ConnectedRegistrar cut;
  cut.provider = QStringLiteral("namecheap");
  cut.label = QStringLiteral("Namecheap · ann@acme.com");
  ConnectedRegistrar whole;
  whole.provider = QStringLiteral("porkbun");
  whole.label = QStringLiteral("Porkbun");
  ConnectedRegistrar bare;
  bare.provider = QStringLiteral("godaddy");
  // The label is cut before " · ", a label without the dot is used whole, and an empty label falls
  // back to the provider.
  EXPECT_EQ(DomainsCard::registrarName(cut), QStringLiteral("Namecheap"));
  EXPECT_EQ(DomainsCard::registrarName(whole), QStringLiteral("Porkbun"));
  EXPECT_EQ(DomainsCard::registrarName(bare), QStringLiteral("godaddy"));
  SetupProject twelve = setupProject("p1");
  twelve.domains = numbered(12);
  // The project from setupProject() comes to three inboxes a domain, so 12 domains make 36.
  EXPECT_EQ(DomainsCard::countLine(twelve), QStringLiteral("12 of 500 · 36 inboxes on a run"));
}

class DomainsCardTest : public InboxSetupFixture {
protected:
  // With motion reduced, changes of geometry land at once and tests can compare final positions.
  // The tests about motion switch it back on themselves.
  void SetUp() override {
    InboxSetupFixture::SetUp();
    ThemeEnvironment::shared().setReduceMotion(true);
  }
  // The theme and the frame clock are shared by the whole process, so both are put back for the
  // next test. The time source captures this fixture and must be gone before it is destroyed. The
  // window is deleted before the base teardown because the card in it was built with a pointer to
  // setup().
  void TearDown() override {
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
    window.reset();
    InboxSetupFixture::TearDown();
  }

  // The card for `shown` in a window; the service answers a change with the project as the
  // change leaves it, one version on.
  void open(SetupProject shown, std::optional<QJsonArray> registrars = QJsonArray{}) {
    signedIn();
    // The replies are scripted before the card is built, so that a request it makes early on
    // already finds its answer. Passing std::nullopt makes the registrars request fail with a 500,
    // which differs from an empty array: that is a successful answer with no registrars.
    if (registrars) {
      server.on("GET", registrarsPath).json(200, *registrars);
    } else {
      server.on("GET", registrarsPath).reply(500);
    }
    holdProjects(setupPage(QList<SetupProject>{shown}));
    served = shown;
    // The handler reads `served` when a request arrives, not when it is set up, so a test can
    // assign `served` later to change what the next reply builds on. A body without "domains"
    // leaves the list alone and still raises the version.
    server.on("PATCH", projectPath).respond([this](const RecordedRequest &request) {
      const QJsonObject body = bodyOf(request);
      if (body.contains("domains")) {
        served.domains = domainsOf(body);
      }
      served.version += 1;
      ScriptedReply reply;
      reply.headers = {{"Content-Type", "application/json"}};
      reply.body = QJsonDocument(served.toJson()).toJson(QJsonDocument::Compact);
      return reply;
    });
    window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(window.get());
    card = new DomainsCard(&setup(), shown);
    column->addWidget(card);
    column->addStretch(1);
    window->resize(900, 600);
    window->show();
    // A widget gets keyboard focus only in an active window, and typeIn() and pasteIn() both
    // depend on the input having it.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    settle();
  }

  // Sends one key event for each character, so the card sees every state of the text in between
  // and may act on a separator halfway through.
  void typeIn(const QString &text) {
    card->input()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(card->input(), text);
    settle();
  }
  // The whole text arrives in a single change, unlike in typeIn(). It goes through the
  // application's clipboard, so whatever was there before is replaced.
  void pasteIn(const QString &text) {
    card->input()->setFocus(Qt::MouseFocusReason);
    QApplication::clipboard()->setText(text);
    card->input()->paste();
    settle();
  }
  // Counts from 1 and waits for the nth PATCH to the project. If it does not come in time the
  // result is empty, so callers assert on it before reading the body. The loop counts by method
  // alone, which relies on projectPath being the one path that tests patch.
  std::optional<QJsonObject> patchNumber(qsizetype n) {
    if (!waitUntil([&] { return sent("PATCH", projectPath) >= n; })) {
      return std::nullopt;
    }
    qsizetype seen = 0;
    for (const RecordedRequest &request : server.requests()) {
      if (request.method == "PATCH" && ++seen == n) {
        return bodyOf(request);
      }
    }
    return std::nullopt;
  }
  // Saves the window once in each colour scheme, as PNG files beside the test program. Nothing is
  // compared with a stored picture; the check is that the file could be written. The preferred
  // scheme is cleared afterwards so that later steps do not stay in dark.
  void picture(const QString &name) {
    settle();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      settle();
      const QString file = QStringLiteral("domains-%1-%2.png")
                               .arg(name, scheme == ColorScheme::light ? QStringLiteral("light")
                                                                       : QStringLiteral("dark"));
      EXPECT_TRUE(window->grab().toImage().save(
          QDir(QCoreApplication::applicationDirPath()).filePath(file)));
    }
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  }

  // The project as the scripted server holds it. A test that scripts its own reply has to bring
  // this up to date itself if a later PATCH falls through to the handler in open().
  SetupProject served;
  std::unique_ptr<QWidget> window;
  // Owned by `window` through its layout, so the pointer is no longer valid after window.reset().
  DomainsCard *card = nullptr;
  // The frame clock's time in tests that hand it over.
  double frameNow = 1000;
};

TEST_F(DomainsCardTest, APastedColumnJoinsTheListAtOnce) {
  open(setupProject("p1"));
  pasteIn(QStringLiteral("new.com\nhttps://www.Two.com/x\nnew.com\np1.com"));
  const std::optional<QJsonObject> body = patchNumber(1);
  ASSERT_TRUE(body);
  // Of the four pasted lines, the second "new.com" is a repeat and "p1.com" is already in the
  // project. The new names follow the listed one in the order they were pasted, and the URL is
  // sent cleaned.
  EXPECT_EQ(domainsOf(*body), (QList<QString>{"p1.com", "new.com", "two.com"}));
  // The list goes out without a version condition, so a newer version on the server does not by
  // itself turn the change down.
  EXPECT_FALSE(server.lastRequest().hasHeader("If-Match"));
  EXPECT_TRUE(waitUntil([&] { return card->input()->text().isEmpty() && !card->isAdding(); }));
  EXPECT_EQ(card->card()->findChildren<QWidget *>().isEmpty(), false);
}

TEST_F(DomainsCardTest, TypingAddsOnASeparatorOnceFourCharactersAreThere) {
  open(setupProject("p1"));
  // "ab," is three characters long and is left alone; "abc," is four, so the comma triggers an
  // add, which is then refused because "abc" has no ending.
  typeIn(QStringLiteral("ab,"));
  EXPECT_FALSE(card->error()) << "two letters and a comma do nothing";
  card->input()->clear();
  typeIn(QStringLiteral("abc,"));
  EXPECT_EQ(card->error(), QStringLiteral("“abc” isn’t a domain"));
  EXPECT_EQ(card->input()->text(), QStringLiteral("abc,")) << "the text stays";
  QTest::keyClick(card->input(), Qt::Key_Backspace);
  EXPECT_FALSE(card->error()) << "the first key clears the message";
  card->input()->clear();
  // A typed semicolon does not start an add, yet it does separate entries: the Enter below sends
  // both domains in one request.
  typeIn(QStringLiteral("one.com;two.com"));
  EXPECT_EQ(sent("PATCH", projectPath), 0) << "a semicolon never adds";
  pasteIn(QStringLiteral("")); // nothing
  QTest::keyClick(card->input(), Qt::Key_Return);
  const std::optional<QJsonObject> body = patchNumber(1);
  ASSERT_TRUE(body);
  EXPECT_EQ(domainsOf(*body), (QList<QString>{"p1.com", "one.com", "two.com"}));
  ASSERT_TRUE(waitUntil([&] { return !card->isAdding(); }));
  // Pasting adds at once when the text holds a separator, as a column does. A single domain has
  // none, so it stays in the input until Enter.
  pasteIn(QStringLiteral("three.com"));
  EXPECT_EQ(sent("PATCH", projectPath), 1) << "one pasted domain waits for Enter";
  QTest::keyClick(card->input(), Qt::Key_Return);
  EXPECT_TRUE(patchNumber(2));
}

TEST_F(DomainsCardTest, RefusalsKeepTheTextAndSendNothing) {
  SetupProject full = setupProject("p1");
  full.domains = numbered(498);
  open(full);
  pasteIn(QStringLiteral("x1.com\nx2.com\nx3.com"));
  EXPECT_EQ(card->error(), QStringLiteral("A project holds 500 domains at most"));
  // The input keeps the pasted line breaks in its text, which is what allows a column to be split
  // into entries and stay there unchanged after a refusal.
  EXPECT_EQ(card->input()->text(), QStringLiteral("x1.com\nx2.com\nx3.com"));
  EXPECT_TRUE(card->inputBox()->hasError());
  card->input()->clear();
  // Both names are among the 498 already held, so the plan is `listed`: the input is emptied as if
  // the add had worked, but no request goes out.
  pasteIn(QStringLiteral("d1.com\nd2.com"));
  EXPECT_TRUE(card->input()->text().isEmpty()) << "only listed domains clear the input";
  EXPECT_EQ(sent("PATCH", projectPath), 0);
  QTest::keyClick(card->input(), Qt::Key_Return);
  EXPECT_FALSE(card->error()) << "Enter on an empty input shows nothing";
}

TEST_F(DomainsCardTest, ARemovalSendsTheListWithoutTheDomainAndARefusalToasts) {
  SetupProject shown = setupProject("p1");
  shown.domains = {"a.com", "b.com", "c.com"};
  open(shown);
  card->remove(QStringLiteral("b.com"));
  const std::optional<QJsonObject> body = patchNumber(1);
  ASSERT_TRUE(body);
  EXPECT_EQ(domainsOf(*body), (QList<QString>{"a.com", "c.com"}));
  // Waits until the answer is in the card, so that the second removal starts from the two domains
  // left and not from the original three.
  ASSERT_TRUE(waitUntil([&] { return card->project().domains.size() == 2; }));

  // The one-time reply is used ahead of the handler from open(), which answers again afterwards.
  // Here it turns down the second removal.
  server.on("PATCH", projectPath)
      .json(409, QJsonObject{{"title", "Conflict"}, {"status", 409}})
      .once();
  card->remove(QStringLiteral("a.com"));
  EXPECT_TRUE(waitUntil([&] { return toastMessages().contains(conflictText); }));
  EXPECT_EQ(card->project().domains.size(), 2);
}

TEST_F(DomainsCardTest, AnAddHeldOnTheServerAndARemovalMeanwhileGoOneAfterTheOther) {
  SetupProject shown = setupProject("p1");
  shown.domains = {"a.com", "b.com"};
  open(shown);
  SetupProject afterAdd = shown;
  afterAdd.domains = {"a.com", "b.com", "new.com"};
  afterAdd.version = 2;
  // The reply is held back, so the add stays under way while the test removes another domain.
  server.on("PATCH", projectPath).json(200, afterAdd.toJson()).hold().once();
  pasteIn(QStringLiteral("new.com\n"));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  card->remove(QStringLiteral("a.com"));
  settle();
  EXPECT_EQ(sent("PATCH", projectPath), 1) << "the removal waits for the add";
  // Set before the release, because the waiting removal may be sent as soon as the add is
  // answered, and the handler then has to continue from version 2.
  served = afterAdd;
  server.release();
  const std::optional<QJsonObject> second = patchNumber(2);
  ASSERT_TRUE(second);
  // The removal is worked out from the add's answer. Had it used the list from when it was asked
  // for, it would have sent just b.com and so taken new.com off again.
  EXPECT_EQ(domainsOf(*second), (QList<QString>{"b.com", "new.com"}));
  EXPECT_FALSE(server.lastRequest().hasHeader("If-Match"));
}

TEST_F(DomainsCardTest, AConflictShowsItsTextUnderTheInput) {
  // Both statuses must lead to the same message. The second pass goes on with the card of the
  // first, since the model already exists by then.
  for (const int status : {409, 412}) {
    if (!model) {
      open(setupProject("p1"));
    }
    server.on("PATCH", projectPath)
        .json(status, QJsonObject{{"title", "Changed"}, {"status", status}})
        .once();
    // A refused text stays in the input, and pasting inserts at the cursor, so without this the
    // second pass would hold the domain twice.
    card->input()->clear();
    pasteIn(QStringLiteral("new.com\n"));
    EXPECT_TRUE(waitUntil([&] { return card->error() == conflictText; })) << status;
    EXPECT_EQ(card->input()->text(), QStringLiteral("new.com\n")) << status;
    ASSERT_TRUE(waitUntil([&] { return !card->isAdding(); }));
  }
}

TEST_F(DomainsCardTest, TheRegistrarPromptsFollowWhatTheWorkspaceConnected) {
  open(setupProject("p1"), std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return sent("GET", registrarsPath) == 1; }));
  settle();
  // An empty optional means the registrars are not known, which is kept apart from a known empty
  // list. The card must not claim that none is connected after a failed load, so it shows neither
  // the banner nor the button.
  EXPECT_FALSE(card->registrars()) << "a failed load holds none";
  EXPECT_FALSE(card->banner()->isVisibleTo(window.get()));
  EXPECT_FALSE(card->registrarsButton()->isVisibleTo(window.get()));
  // The window goes first, as in TearDown(), because its card still refers to what the model owns.
  window.reset();
  model.reset();
}

TEST_F(DomainsCardTest, NoRegistrarShowsTheBannerAndTwoAreNamed) {
  open(setupProject("p1"), QJsonArray{});
  // The answer is an empty list, so the optional has a value with nothing in it. That is the case
  // in which the banner appears.
  ASSERT_TRUE(waitUntil([&] { return card->registrars().has_value(); }));
  EXPECT_TRUE(card->banner()->isVisibleTo(window.get()));
  picture(QStringLiteral("banner"));
}

TEST_F(DomainsCardTest, TwoRegistrarsAreNamedOnTheButton) {
  open(setupProject("p1"), QJsonArray{registrar("namecheap", "Namecheap · ann@acme.com"),
                                      registrar("porkbun", "Porkbun")});
  ASSERT_TRUE(waitUntil([&] { return card->registrars().has_value(); }));
  EXPECT_FALSE(card->banner()->isVisibleTo(window.get()));
  EXPECT_TRUE(card->registrarsButton()->isVisibleTo(window.get()));
  EXPECT_EQ(card->registrarsButton()->title(), QStringLiteral("Namecheap, Porkbun"));
}

TEST_F(DomainsCardTest, ExistingInboxesShowNoRegistrarPromptAndNoLookup) {
  SetupProject shown = setupProject("p1");
  shown.mode = SetupMode::existing;
  open(shown, QJsonArray{});
  // Gives a request the chance to go out; a count of zero would prove nothing if it were read
  // straight after open().
  settle();
  EXPECT_EQ(sent("GET", registrarsPath), 0);
  EXPECT_FALSE(card->banner()->isVisibleTo(window.get()));
  EXPECT_FALSE(card->lookupButton()->isVisibleTo(window.get()));
}

TEST_F(DomainsCardTest, TheLookupMergesItsAnswersAndMakesTheRowsTaller) {
  SetupProject shown = setupProject("p1");
  shown.domains = numbered(12);
  open(shown);
  EXPECT_EQ(card->rowHeight(), 36);
  picture(QStringLiteral("twelve"));
  // d0.com has a holder and d1.com is answered with JSON null. The other ten domains are absent
  // from the answer, which is not the same as null.
  server.on("POST", lookupPath)
      .json(200, QJsonObject{{"holders",
                              QJsonObject{{"d0.com", "Namecheap"}, {"d1.com", QJsonValue()}}}})
      .once();
  card->lookupButton()->click();
  EXPECT_TRUE(card->isLookingUp());
  ASSERT_TRUE(waitUntil([&] { return !card->isLookingUp(); }));
  EXPECT_EQ(bodyOf(server.lastRequest()).value("domains").toArray().size(), 12);
  EXPECT_EQ(card->holders().value("d0.com"), QStringLiteral("Namecheap"));
  // A null answer is stored as an entry with no value. contains() is what tells a domain that was
  // looked up without a holder from one that has no answer yet.
  EXPECT_TRUE(card->holders().contains("d1.com"));
  EXPECT_EQ(card->holders().value("d1.com"), std::nullopt);
  EXPECT_EQ(card->rowHeight(), 44);
  // The second answer names d2.com alone. The holders found before must survive it, so the card
  // has to merge and not replace.
  server.on("POST", lookupPath)
      .json(200, QJsonObject{{"holders", QJsonObject{{"d2.com", "Porkbun"}}}})
      .once();
  card->lookup();
  ASSERT_TRUE(waitUntil([&] { return card->holders().contains("d2.com"); }));
  EXPECT_EQ(card->holders().value("d0.com"), QStringLiteral("Namecheap")) << "kept";
  // The tile under the pointer has the real copy text and the remove button.
  auto *grid = static_cast<VirtualGrid<DomainRow> *>(card->grid());
  ASSERT_EQ(grid->items().size(), 12);
  EXPECT_EQ(grid->items().at(1), (DomainRow{"d1.com", std::nullopt, true}));
  // Tiles are asked for by index each time they are needed, since the grid may give an item
  // another widget after a change.
  QWidget *tile = grid->cardFor(0);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->height(), 44);
  QTest::mouseMove(grid, grid->mapFromGlobal(tile->mapToGlobal(tile->rect().center())));
  settle();
  CloseGlyph *remove = tile->findChild<CloseGlyph *>();
  if (remove == nullptr) {
    // Offscreen pointer moves may not reach the grid; the hover is told as the grid does.
    QEvent enter(QEvent::HoverEnter);
    QMouseEvent move(QEvent::MouseMove, QPointF(tile->geometry().center()),
                     QPointF(tile->mapToGlobal(tile->rect().center())), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &move);
    settle();
    remove = grid->cardFor(0)->findChild<CloseGlyph *>();
  }
  ASSERT_NE(remove, nullptr);
  picture(QStringLiteral("looked-up"));
  remove->click();
  const std::optional<QJsonObject> body = patchNumber(1);
  ASSERT_TRUE(body);
  EXPECT_FALSE(domainsOf(*body).contains("d0.com"));
}

// Counts the paints of the widgets it watches.
TEST_F(DomainsCardTest, TilesGlideWhenTheListOrTheRowHeightChanges) {
  // Set before open(), so that the card's animations are timed by `frameNow` from the start and
  // move only when the test moves it.
  FrameClock::shared().setTimeSource([this] { return frameNow; });
  SetupProject shown = setupProject("p1");
  shown.domains = numbered(12);
  open(shown);
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "motion");
    ThemeEnvironment::shared().setReduceMotion(reduced);
    if (reduced) {
      // A card of its own: the lookup's answers last for the card's life.
      holdProjects(setupPage(QList<SetupProject>{shown}));
      // The project was put back to twelve domains just above, because the first pass took one
      // off. Deleting the old card also takes it out of the layout, so the new one is inserted at
      // index 0, above the stretch.
      delete card;
      card = new DomainsCard(&setup(), shown);
      static_cast<QVBoxLayout *>(window->layout())->insertWidget(0, card);
      settle();
    }
    auto *grid = static_cast<VirtualGrid<DomainRow> *>(card->grid());
    const auto topOf = [&](int index) { return grid->cardFor(index)->mapTo(grid, QPoint()).y(); };
    const auto leftOf = [&](int index) { return grid->cardFor(index)->mapTo(grid, QPoint()).x(); };
    // The tile at index `columns` is the first of the second row. With a gap of 8 its top is at 36
    // + 8 = 44 before the lookup and at 44 + 8 = 52 after it. At least two columns are needed so
    // that index 1 is beside index 0 in the removal below.
    const int columns = int(grid->gridGeometry().columns());
    ASSERT_GE(columns, 2);
    // Moving `frameNow` does nothing visible by itself. The tick makes running animations read the
    // new time, and processEvents() lets the layout work they post take place.
    const auto step = [&](double seconds) {
      frameNow += seconds;
      FrameClock::shared().tick();
      QCoreApplication::processEvents();
    };

    // A lookup's first answer makes the rows taller: the second row glides down.
    server.on("POST", lookupPath)
        .json(200, QJsonObject{{"holders", QJsonObject{{"d0.com", "Namecheap"}}}})
        .once();
    card->lookup();
    ASSERT_TRUE(waitUntil([&] { return card->rowHeight() == 44; }));
    if (!reduced) {
      // Early on: the curve starts fast, and the way is 8 points.
      step(0.02);
      EXPECT_TRUE(grid->isGliding());
      EXPECT_GT(topOf(columns), 44);
      EXPECT_LT(topOf(columns), 52);
      // Together with the 0.02 before it this makes 0.44 seconds, by which time the glide has to
      // be over.
      step(0.42);
    }
    step(0);
    EXPECT_FALSE(grid->isGliding());
    EXPECT_EQ(topOf(columns), 52);

    // A domain taken off: the one after it glides into its place, the one taken fades out.
    QList<QString> fewer = card->project().domains;
    // Both positions are taken before the removal, because afterwards index 0 stands for the tile
    // that used to be at index 1.
    const int secondLeft = leftOf(1);
    const int firstLeft = leftOf(0);
    fewer.removeFirst();
    SetupProject less = card->project();
    less.domains = fewer;
    // The shorter list comes in as a reload and not through card->remove(), so no request is
    // involved and the glide starts from the change of data alone.
    holdProjects(setupPage(QList<SetupProject>{less}));
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->items().first().domain, fewer.first());
    if (!reduced) {
      // The fading picture of the removed tile is found by its object name. With reduced motion
      // none may be created.
      EXPECT_EQ(grid->findChildren<QWidget *>(QStringLiteral("fadeOver")).size(), 1);
      step(0.02);
      // The tile now at index 0 starts from its old place, secondLeft, and heads for firstLeft.
      // Shortly after the start it must lie strictly between the two.
      EXPECT_LT(leftOf(0), secondLeft);
      EXPECT_GT(leftOf(0), firstLeft);
      step(0.42);
    } else {
      EXPECT_TRUE(grid->findChildren<QWidget *>(QStringLiteral("fadeOver")).isEmpty());
    }
    step(0);
    EXPECT_EQ(leftOf(0), firstLeft);
  }
}

class PaintCounter final : public QObject {
public:
  QHash<QObject *, int> paints;

protected:
  // Hands the event on to the base class, which returns false, so the watched widget still paints
  // as usual. Counts are kept by object, and one that has not painted reads as zero.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      paints[watched] += 1;
    }
    return QObject::eventFilter(watched, event);
  }
};

TEST_F(DomainsCardTest, APointerMoveRepaintsOnlyTheTilesItLeavesAndEnters) {
  SetupProject shown = setupProject("p1");
  shown.domains = numbered(30);
  open(shown);
  // The registrars' answer lays the card out again: on a busy machine it can land late.
  ASSERT_TRUE(waitUntil([&] { return card->registrars().has_value(); }));
  settle();
  auto *grid = static_cast<VirtualGrid<DomainRow> *>(card->grid());
  // The tile may sit inside another child of the grid, so its centre is converted through global
  // coordinates. The event is then sent straight to the grid, which does not depend on the
  // platform delivering pointer moves.
  const auto moveTo = [&](qsizetype index) {
    QWidget *tile = grid->cardFor(index);
    const QPointF at = grid->mapFromGlobal(tile->mapToGlobal(tile->rect().center()));
    QMouseEvent move(QEvent::MouseMove, at, grid->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &move);
    settle();
  };
  // The pointer has to be on a tile first; otherwise the later move would enter one without
  // leaving another.
  moveTo(0);
  ASSERT_EQ(grid->hovered(), grid->items().at(0));
  PaintCounter counter;
  QList<QWidget *> tiles;
  for (qsizetype i = 0; i < 12; ++i) {
    tiles.append(grid->cardFor(i));
    tiles.last()->installEventFilter(&counter);
  }
  // Whatever repaint was still on its way (a late expose on a busy machine) lands first.
  settle();
  QCoreApplication::sendPostedEvents();
  // Cleared after the pending events have run, so that what is counted from here on comes from the
  // next move.
  counter.paints.clear();
  moveTo(1);
  ASSERT_EQ(grid->hovered(), grid->items().at(1));
  for (qsizetype i = 0; i < tiles.size(); ++i) {
    // Tile 0 is left and tile 1 is entered, so both must paint; tiles 2 to 11 must not.
    EXPECT_EQ(counter.paints.value(tiles.at(i)) > 0, i <= 1) << "tile " << i;
  }
}

TEST_F(DomainsCardTest, LooksOfNoDomainsAndAnError) {
  SetupProject shown = setupProject("p1");
  shown.domains = {};
  SetupArchivedDomain gone;
  gone.domain = QStringLiteral("old.com");
  gone.archivedAt = QStringLiteral("2026-02-01T09:00:00Z");
  shown.archivedDomains = {gone};
  open(shown, QJsonArray{registrar("porkbun", "Porkbun")});
  ASSERT_TRUE(waitUntil([&] { return card->registrars().has_value(); }));
  EXPECT_TRUE(card->emptyBox()->isVisibleTo(window.get()));
  EXPECT_FALSE(card->lookupButton()->isVisibleTo(window.get())) << "no domains, no lookup";
  EXPECT_TRUE(card->archivedButton()->isVisibleTo(window.get()));
  EXPECT_EQ(card->archivedButton()->label(), QStringLiteral("Archived domains (1)"));
  picture(QStringLiteral("empty"));
  pasteIn(QStringLiteral("a.com bad b.com, x"));
  // a.com and b.com are valid but are not added, since the two bad entries refuse the whole text.
  EXPECT_EQ(card->error(), QStringLiteral("2 entries aren’t domains: bad, x"));
  picture(QStringLiteral("error"));
}

// Adds the main window to the card's fixture. Both windows work on the same model, so a restore in
// the modal also shows up in the card.
class ArchivedDomainsModalTest : public DomainsCardTest {
protected:
  // The first entry has no reason and the second has a time that cannot be parsed, so a list of
  // two or more also shows the rows in those forms.
  SetupProject withArchived(int count) {
    SetupProject shown = setupProject("p1");
    for (int i = 0; i < count; ++i) {
      SetupArchivedDomain entry;
      entry.domain = QStringLiteral("gone%1.com").arg(i);
      entry.reason = i == 0 ? QString() : QStringLiteral("Removed by Ann");
      entry.archivedAt =
          i == 1 ? QStringLiteral("someday") : QStringLiteral("2026-03-01T09:00:00Z");
      shown.archivedDomains.append(entry);
    }
    return shown;
  }
  // The real main window, which hosts the app's modals.
  void hostModals() {
    // A test that loops over cases calls this again and keeps its window.
    if (host) {
      return;
    }
    host = std::make_unique<MainWindow>(model.get());
    host->setMinimumSize(QSize(100, 100));
    host->resize(QSize(1320, 860));
    host->show();
    // A failed assertion leaves just this function, so the calling test goes on and fails at its
    // own next check.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    settle();
  }
  // The main window was built with a plain pointer to the model, so it has to go before the base
  // fixture is torn down.
  void TearDown() override {
    host.reset();
    DomainsCardTest::TearDown();
  }
  void pictureOfHost(const QString &name) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      settle();
      const QString file = QStringLiteral("domains-%1-%2.png")
                               .arg(name, scheme == ColorScheme::light ? QStringLiteral("light")
                                                                       : QStringLiteral("dark"));
      EXPECT_TRUE(
          host->grab().toImage().save(QDir(QCoreApplication::applicationDirPath()).filePath(file)));
    }
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  }
  // Return as the modal host presses it: the modal's default button.
  void pressReturn() {
    const auto &modal = model->overlays()->modal();
    ASSERT_TRUE(modal && modal->widgets && modal->widgets->defaultButton);
    modal->widgets->defaultButton->click();
  }
  std::unique_ptr<MainWindow> host;

  // Null when no modal is open and also when the open one has other content. Comparing the result
  // with an earlier pointer shows that the same modal is still there.
  ArchivedDomainsModal *shownModal() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<ArchivedDomainsModal *>(modal->content()) : nullptr;
  }
};

TEST_F(ArchivedDomainsModalTest, TheDetailLineJoinsTheReasonAndTheTime) {
  const QDateTime now = QDateTime::fromString("2026-03-03T09:00:00Z", Qt::ISODate);
  SetupArchivedDomain entry;
  entry.domain = QStringLiteral("a.com");
  entry.archivedAt = QStringLiteral("2026-03-01T09:00:00Z");
  // The expected wording comes from the same formatter with the same fixed `now`, so this test
  // pins how the parts are joined and not how a time is phrased. A missing reason leaves out the
  // dot as well.
  const QString relative = Format::relative(entry.archivedAt, now);
  EXPECT_EQ(ArchivedDomainRow::detail(entry, now), QStringLiteral("archived ") + relative);
  entry.reason = QStringLiteral("Bounced");
  EXPECT_EQ(ArchivedDomainRow::detail(entry, now),
            QStringLiteral("Bounced · archived ") + relative);
  entry.archivedAt = QStringLiteral("not a date");
  EXPECT_EQ(ArchivedDomainRow::detail(entry, now), QStringLiteral("Bounced · archived -"));
}

TEST_F(ArchivedDomainsModalTest, EightRowsFitAndANinthScrollsWithDoneInSight) {
  for (const int count : {8, 9}) {
    if (!model) {
      open(withArchived(count));
    } else {
      holdProjects(setupPage(QList<SetupProject>{withArchived(count)}));
    }
    hostModals();
    ArchivedDomainsModal::open(&setup(), "p1", model.get());
    ArchivedDomainsModal *modal = shownModal();
    ASSERT_NE(modal, nullptr);
    settle();
    EXPECT_EQ(modal->domains().size(), count);
    ASSERT_TRUE(waitUntil([&] { return modal->scroll()->measuredHeight().has_value(); }));
    // A row is 52 high and the list stops growing at 420. Eight rows need 416 and fit; nine need
    // 468, so the list stays at 420 and its scroll bar gets a range.
    const double expected = std::min(420.0, count * 52.0);
    EXPECT_TRUE(waitUntil([&] {
      return std::abs(modal->scroll()->currentHeight() - expected) < 1;
    })) << count
        << " rows: " << modal->scroll()->currentHeight();
    EXPECT_EQ(modal->scroll()->scrollArea()->verticalScrollBar()->maximum() > 0, count == 9);
    EXPECT_TRUE(modal->doneButton()->isVisible());
    if (count == 9) {
      pictureOfHost(QStringLiteral("archived"));
    }
    // Closes the modal so that the next pass opens a new one with its own count of rows.
    model->overlays()->dismiss();
    settle();
  }
}

TEST_F(ArchivedDomainsModalTest, ARowsHoverFillMovesWithThePointer) {
  FrameClock::shared().setTimeSource([this] { return frameNow; });
  open(withArchived(2));
  hostModals();
  ArchivedDomainsModal::open(&setup(), "p1", model.get());
  ASSERT_NE(shownModal(), nullptr);
  settle();
  auto *row = shownModal()->findChild<ArchivedDomainRow *>();
  ASSERT_NE(row, nullptr);
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "motion");
    ThemeEnvironment::shared().setReduceMotion(reduced);
    for (const bool enter : {true, false}) {
      QEvent event(enter ? QEvent::Enter : QEvent::Leave);
      QCoreApplication::sendEvent(row, &event);
      // On entering, the fill goes from 0 to 0.03; on leaving, from 0.03 to 0. The start is
      // therefore 0.03 - target in both directions.
      const double target = enter ? 0.03 : 0;
      if (!reduced) {
        EXPECT_DOUBLE_EQ(row->hoverFill(), 0.03 - target) << "starts where it was";
        // There is no tick here: hoverFill() works out its value from the clock's current time
        // when asked. After 0.08 seconds it is partway, and after 0.16 it has arrived.
        frameNow += 0.08;
        EXPECT_GT(row->hoverFill(), 0);
        EXPECT_LT(row->hoverFill(), 0.03);
        frameNow += 0.08;
      }
      EXPECT_DOUBLE_EQ(row->hoverFill(), target);
      if (enter && reduced) {
        pictureOfHost(QStringLiteral("archived-hover"));
      }
    }
  }
}

TEST_F(ArchivedDomainsModalTest, RowsThatStayGlideUpWhenARestoredOneGoes) {
  FrameClock::shared().setTimeSource([this] { return frameNow; });
  SetupProject shown = withArchived(4);
  open(shown);
  // Each restore answers the project with one more of the archived domains back in the list.
  int restores = 0;
  // The handler captures `shown` and `restores` by reference, so both must live as long as
  // requests can arrive. The first restore drops one entry and answers version 2; the second drops
  // two from the original list and answers version 3.
  server.on("POST", restorePath).respond([&](const RecordedRequest &) {
    SetupProject answered = shown;
    ++restores;
    answered.archivedDomains.remove(0, restores);
    answered.version = 1 + restores;
    ScriptedReply reply;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = QJsonDocument(answered.toJson()).toJson(QJsonDocument::Compact);
    return reply;
  });
  hostModals();
  ArchivedDomainsModal::open(&setup(), "p1", model.get());
  ArchivedDomainsModal *modal = shownModal();
  ASSERT_NE(modal, nullptr);
  settle();
  ASSERT_TRUE(waitUntil([&] { return modal->scroll()->measuredHeight().has_value(); }));
  EXPECT_EQ(modal->scroll()->currentHeight(), 4 * 52.0);
  const auto tick = [&](double seconds) {
    frameNow += seconds;
    FrameClock::shared().tick();
    settle();
    // What deleted itself at its end (the faded picture) is gone, as the event loop would do.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  const auto fading = [&] {
    return modal->scroll()->content()->findChild<QWidget *>(QStringLiteral("fadeOver"));
  };
  // The curve the modal is expected to follow, used below to work out where a row should be
  // partway through.
  const Animation glide = Motion::glide(Motion::glideDuration);
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "motion");
    ThemeEnvironment::shared().setReduceMotion(reduced);
    // The row pointers are kept so that the list after the restore can be compared with them:
    // rebuilding the rows would lose their positions and leave nothing to glide from.
    const QList<ArchivedDomainRow *> before = modal->rows();
    const qsizetype count = before.size();
    before.first()->restoreButton()->click();
    ASSERT_TRUE(waitUntil([&] { return modal->domains().size() == count - 1; }));
    settle();
    const QList<ArchivedDomainRow *> after = modal->rows();
    ASSERT_EQ(after, before.mid(1)) << "the rows that stay are the same rows";
    if (!reduced) {
      EXPECT_NE(fading(), nullptr) << "the restored row fades out where it was";
      tick(0.12);
      // Row i starts at 52 * (i + 1) and ends at 52 * i, so its place is 52 * (i + 1 - moved). At
      // half the way, the first row would be at 26.
      const double moved = glide.progressAt(0.12);
      for (qsizetype i = 0; i < after.size(); ++i) {
        // Whole rows, one under the other from the top, however tall the list is meanwhile.
        EXPECT_NEAR(after.at(i)->y(), 52.0 * (double(i + 1) - moved), 1) << i;
        EXPECT_EQ(after.at(i)->height(), 52) << i;
      }
      // The list shrinks along with the rows: with four rows before and three after, its height
      // lies between 156 and 208.
      EXPECT_GT(modal->scroll()->currentHeight(), 52.0 * double(count - 1));
      EXPECT_LT(modal->scroll()->currentHeight(), 52.0 * double(count));
      EXPECT_TRUE(modal->isGliding());
      pictureOfHost(QStringLiteral("archived-glide"));
      // Completes 0.44 seconds. The reduced pass skips both ticks and must already be in its final
      // state.
      tick(0.32);
    }
    EXPECT_FALSE(modal->isGliding());
    EXPECT_EQ(fading(), nullptr);
    for (qsizetype i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after.at(i)->y(), 52 * i) << i;
    }
    EXPECT_EQ(modal->scroll()->currentHeight(), 52.0 * double(count - 1));
  }
  EXPECT_EQ(shownModal(), modal) << "the modal stays open";

  // A reload that brings one back at the top: it fades in at its place while the others glide
  // down to make room.
  ThemeEnvironment::shared().setReduceMotion(false);
  const QList<ArchivedDomainRow *> staying = modal->rows();
  SetupProject reloaded = shown;
  // Drops gone1.com and so brings gone0.com back above the two rows still shown, which have to
  // keep their widgets.
  reloaded.archivedDomains.remove(1);
  holdProjects(setupPage(QList<SetupProject>{reloaded}));
  settle();
  ASSERT_EQ(modal->domains(), (QStringList{"gone0.com", "gone2.com", "gone3.com"}));
  EXPECT_EQ(modal->rows().mid(1), staying);
  EXPECT_EQ(modal->rows().first()->y(), 0) << "the new row stands at its place";
  EXPECT_NE(fading(), nullptr) << "over a picture of what stood there, fading";
  EXPECT_TRUE(modal->isGliding());
  tick(0.44);
  EXPECT_EQ(fading(), nullptr);
  // The row that was at the top has moved down by the height of the new one.
  EXPECT_EQ(staying.first()->y(), 52);
}

TEST_F(ArchivedDomainsModalTest, RestoringTheLastRowLeavesNothingArchivedAndTheModalOpen) {
  SetupProject shown = withArchived(1);
  open(shown);
  SetupProject restored = shown;
  restored.archivedDomains.clear();
  restored.domains.append(QStringLiteral("gone0.com"));
  restored.version = 2;
  // Not limited to one use, because the two clicks below both reach the server and each needs an
  // answer.
  server.on("POST", restorePath).json(200, restored.toJson());
  hostModals();
  ArchivedDomainsModal::open(&setup(), "p1", model.get());
  ArchivedDomainsModal *modal = shownModal();
  ASSERT_NE(modal, nullptr);
  auto *row = modal->findChild<ArchivedDomainRow *>();
  ASSERT_NE(row, nullptr);
  // Both clicks happen before an answer can be handled, so the row is still there for the second.
  // The modal has to cope with a second answer for a domain that is no longer archived.
  row->restoreButton()->click();
  row->restoreButton()->click();
  EXPECT_TRUE(waitUntil([&] { return sent("POST", restorePath) == 2; }))
      << "two presses, two requests";
  EXPECT_TRUE(waitUntil([&] { return modal->showsEmpty(); }));
  EXPECT_EQ(shownModal(), modal);
  EXPECT_TRUE(toastMessages().contains(QStringLiteral("gone0.com is back in Domains")));
  EXPECT_TRUE(waitUntil([&] { return card->project().domains.contains("gone0.com"); }));
  // A real key press goes to whatever has the focus, or to the modal if nothing has, so this also
  // covers where the focus ends up once the last row is gone.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal,
                  Qt::Key_Return);
  settle();
  EXPECT_TRUE(waitUntil([&] { return shownModal() == nullptr; })) << "Return closes it";
}

} // namespace domainscardtest
} // namespace vto::test
