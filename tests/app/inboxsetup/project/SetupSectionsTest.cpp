/*
 * Drives the setup page's details, admin, usernames and photo widgets in a real window against a
 * scripted test server, and checks the requests they send, the text they show, their animations
 * and their colours. Tests on the fixture call open() before they use a section, because that call
 * signs in, holds the project, sets a default PATCH answer and builds the widgets. commit() then
 * types into a field and moves the focus away, and nextPatch() waits until the request log has
 * grown past a count taken earlier. The log is never emptied here, so checks inside a loop compare
 * counts before and after and not totals.
 */
#include "HandFrames.h"
#include "InboxSetupFixture.h"

#include "inboxsetup/project/DetailsSection.h"
#include "inboxsetup/project/GoogleAdminSection.h"
#include "inboxsetup/project/InboxUsernamesSection.h"
#include "inboxsetup/project/PhotoField.h"
#include "inboxsetup/project/SetupFieldRules.h"
#include "inboxsetup/project/fields/SecretField.h"
#include "inboxsetup/project/fields/SetupArea.h"
#include "inboxsetup/project/fields/SetupField.h"
#include "inboxsetup/project/fields/SetupInputBox.h"
#include "inboxsetup/project/fields/SetupReveal.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include "support/LookChecks.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace vto::test {
namespace setupsectionstest {

// These paths end in the id that project() gives its project, so a change to "p1" has to be made
// in both places.
const QByteArray projectPath = setupProjectsPath + "/p1";
const QByteArray photoPath = projectPath + "/photo";

// A body that is not a JSON object parses to an empty object, so a broken request fails a
// comparison of keys and does not crash the test.
QJsonObject bodyOf(const RecordedRequest &request) {
  return QJsonDocument::fromJson(request.body).object();
}

// The last request of `method`.
QJsonObject lastBodyOf(const TestServer &server, const QByteArray &method) {
  // Walks from the newest request back, as requests of other methods may have come later. With no
  // match the result is an empty object.
  const QList<RecordedRequest> &all = server.requests();
  for (qsizetype i = all.size() - 1; i >= 0; --i) {
    if (all.at(i).method == method) {
      return bodyOf(all.at(i));
    }
  }
  return {};
}

// The CRC-32 that PNG chunks carry, worked out bit by bit: it starts from all ones, takes the low
// bit of each byte first, and is inverted at the end.
quint32 crc32Of(QByteArrayView bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= quint8(byte);
    for (int bit = 0; bit < 8; ++bit) {
      // The bracket 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the
      // polynomial is mixed in just when a 1 is shifted out.
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return ~crc;
}

// Encodes a plain one-colour picture in memory, so the result is a complete PNG that decodes to
// the given size.
QByteArray pngBytes(int width = 4, int height = 4) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(40, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The entry box `widget` sits in, if any.
const SetupInputBox *boxOf(const QWidget *widget) {
  // The search starts at the parent, so a box passed in does not count as its own box.
  for (const QWidget *up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (const auto *box = qobject_cast<const SetupInputBox *>(up)) {
      return box;
    }
  }
  return nullptr;
}

// The bytes this process has read through system calls so far (files and sockets alike).
qint64 bytesReadByProcess() {
  // This file exists on Linux. Where it cannot be opened every reading is 0, and so is the
  // difference between two readings.
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) {
    return 0;
  }
  for (const QByteArray &line : io.readAll().split('\n')) {
    if (line.startsWith("rchar:")) {
      // The prefix "rchar:" is six characters long. What follows is a space and the number, hence
      // the trim before it is parsed.
      return line.mid(6).trimmed().toLongLong();
    }
  }
  return 0;
}

// Holds the window with the three sections and the helpers that type into them and read back what
// was sent.
class SetupSectionsTest : public InboxSetupFixture {
protected:
  void SetUp() override {
    InboxSetupFixture::SetUp();
    // The theme environment is shared by the whole process, so TearDown() has to put this setting
    // back for the tests that run later.
    ThemeEnvironment::shared().setReduceMotion(true);
  }
  void TearDown() override {
    ThemeEnvironment::shared().setReduceMotion(false);
    // The sections were given a pointer to setup(), so the window that owns them goes before the
    // base fixture is torn down.
    window.reset();
    InboxSetupFixture::TearDown();
  }

  // Returned by value: a test can change its copy and pass it on as the page's project or as a
  // server answer without affecting another test.
  SetupProject project(SetupMode mode = SetupMode::newInboxes) {
    SetupProject made = setupProject("p1");
    made.mode = mode;
    return made;
  }

  // The three sections of `shown` in a window, signed in as `role`, with the project held.
  void open(const SetupProject &shown, const Role &role = Role::owner) {
    // Role and project are in place before the sections are built, so these are built from the
    // state that the test asks for.
    signedIn(role);
    holdProjects(setupPage(QList<SetupProject>{shown}));
    served = shown;
    // The default answer repeats the opened project whatever was sent. A test that needs the saved
    // value to come back registers its own answer after open(), and the later one wins.
    server.on("PATCH", projectPath).json(200, shown.toJson());
    window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(window.get());
    // The layout makes these widgets children of the window, which deletes them. The raw pointers
    // therefore hold from here until the window is reset.
    details = new DetailsSection(&setup(), shown);
    admin = new GoogleAdminSection(&setup(), shown);
    usernames = new InboxUsernamesSection(&setup(), shown);
    column->addWidget(details);
    column->addWidget(admin);
    column->addWidget(usernames);
    // A plain box that belongs to no section. It gives the focus somewhere to go, so that an
    // edited field can lose it.
    elsewhere = new QLineEdit;
    column->addWidget(elsewhere);
    window->resize(1000, 1500);
    window->show();
    // Qt gives a widget the keyboard focus only in the active window. Without this, setFocus() in
    // commit() would neither enter nor leave a field.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    settle();
  }

  // Types `text` in place of what the field holds and leaves it.
  void commit(QWidget *editor, const QString &text) {
    // The field gets the focus first and the events are worked off, so the edit happens in a field
    // that knows it is being edited.
    editor->setFocus(Qt::MouseFocusReason);
    settle();
    // Inserted as typing does, so that any text reaches the field (key clicks are ASCII).
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
      line->selectAll();
      if (text.isEmpty()) {
        line->del();
      } else {
        line->insert(text);
      }
    } else if (auto *area = qobject_cast<QPlainTextEdit *>(editor)) {
      area->selectAll();
      area->textCursor().removeSelectedText();
      area->insertPlainText(text);
    }
    // No Return key is pressed here: losing the focus is what commits the text.
    elsewhere->setFocus(Qt::MouseFocusReason);
    settle();
  }

  // The body of the next PATCH, once it has been answered.
  std::optional<QJsonObject> nextPatch(qsizetype before) {
    // `before` must be counted before the edit is made. Counted afterwards, it could already
    // include the request, and the wait would run out and give nullopt.
    if (!waitUntil([&] { return sent("PATCH", projectPath) > before; })) {
      return std::nullopt;
    }
    // The wait ends as soon as the request is logged, so the answer still has to reach the
    // widgets.
    settle();
    // Takes the newest PATCH. If an edit had wrongly sent two, this would hide the first, which is
    // why callers also check the count.
    const QList<RecordedRequest> &all = server.requests();
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
      if (all.at(i).method == "PATCH") {
        return bodyOf(all.at(i));
      }
    }
    return std::nullopt;
  }

  SetupProject served;
  // Owns the sections and `elsewhere`; resetting it leaves the pointers below dangling.
  std::unique_ptr<QWidget> window;
  DetailsSection *details = nullptr;
  GoogleAdminSection *admin = nullptr;
  InboxUsernamesSection *usernames = nullptr;
  QLineEdit *elsewhere = nullptr;
};

// One window serves all the rows, so each row also shows that the edits before it left nothing
// behind to be sent along.
TEST_F(SetupSectionsTest, EachFieldSendsOnePatchWithItsKeyAlone) {
  SetupProject shown = project();
  // These give the clearing rows something to clear. The default answer repeats this project, so
  // the values come back after each save.
  shown.dailyLimit = 30;
  shown.savedRecovery = QStringLiteral("old@x.com");
  shown.user2 = QStringLiteral("ann2");
  shown.tags = {QStringLiteral("old")};
  open(shown);
  struct Row {
    const char *name;
    QWidget *editor;
    QString typed;
    QJsonObject body;
  };
  // Each body is compared whole, so an extra key fails the row. Cleared text and numbers go as
  // null, but cleared tags go as an empty array. The tags text splits at commas and line breaks,
  // and each part is trimmed: " spring, usa,,spring\nfall " gives spring, usa, fall, with the
  // empty part and the second spring dropped.
  const QList<Row> rows{
      {"sender name", details->senderName()->editor(), "Ann Lee", {{"senderName", "Ann Lee"}}},
      {"signature", details->signature()->editor(), "Best,\nAnn", {{"signature", "Best,\nAnn"}}},
      {"daily limit cleared", details->dailyLimit()->editor(), "", {{"dailyLimit", QJsonValue()}}},
      {"minimum wait", details->minWait()->editor(), "15", {{"minWaitMinutes", 15}}},
      {"daily limit with a sign", details->dailyLimit()->editor(), "-3", {{"dailyLimit", -3}}},
      {"daily limit", details->dailyLimit()->editor(), "12", {{"dailyLimit", 12}}},
      {"tags",
       details->tags()->editor(),
       " spring, usa,,spring\nfall ",
       {{"tags", QJsonArray{"spring", "usa", "fall"}}}},
      {"tags cleared", details->tags()->editor(), "", {{"tags", QJsonArray{}}}},
      {"first name trimmed", admin->firstName()->editor(), "  Ada ", {{"firstName", "Ada"}}},
      {"last name", admin->lastName()->editor(), "Lee", {{"lastName", "Lee"}}},
      {"admin lower-cased with its dot",
       admin->admin()->editor(),
       "Ann.Lee",
       {{"admin", "ann.lee"}}},
      {"recovery trimmed and lower-cased",
       admin->recovery()->editor(),
       "Ann@Acme.COM ",
       {{"recoveryEmail", "ann@acme.com"}}},
      {"recovery cleared", admin->recovery()->editor(), "", {{"recoveryEmail", QJsonValue()}}},
      {"inbox 2 without accents", usernames->user2()->editor(), "Jöhn", {{"user2", "john"}}},
      {"inbox 2 cleared", usernames->user2()->editor(), "", {{"user2", QJsonValue()}}},
      {"inbox 3", usernames->user3()->editor(), "Ada.L", {{"user3", "ada.l"}}},
  };
  for (const Row &row : rows) {
    // Counted anew for each row, as the log keeps the requests of the earlier rows.
    const qsizetype before = sent("PATCH", projectPath);
    commit(row.editor, row.typed);
    const std::optional<QJsonObject> body = nextPatch(before);
    ASSERT_TRUE(body) << row.name;
    EXPECT_EQ(*body, row.body) << row.name;
    EXPECT_EQ(sent("PATCH", projectPath), before + 1) << row.name;
  }
  // No save of the page names the project's version, a list edit's neither.
  for (const RecordedRequest &request : server.requests()) {
    if (request.method == "PATCH") {
      EXPECT_FALSE(request.hasHeader("If-Match")) << request.body.toStdString();
    }
  }
}

// A second edit of a field while its first is still on its way goes once the first answers;
// the answer of the first does not put its own value back over it.
TEST_F(SetupSectionsTest, AnEditCommittedWhileTheLastIsOnItsWayGoesAfterIt) {
  SetupProject shown = project();
  shown.user2 = QStringLiteral("ann2");
  open(shown);
  SetupProject john = shown;
  john.user2 = QStringLiteral("john");
  SetupProject cleared = shown;
  cleared.user2.reset();
  // The answer registered last is used first, and once() spends it. So the first PATCH gets
  // "john", held back until release(), and the second gets the cleared project.
  server.on("PATCH", projectPath).json(200, cleared.toJson());
  server.on("PATCH", projectPath).json(200, john.toJson()).hold().once();
  SetupField *field = usernames->user2();
  commit(field->editor(), QStringLiteral("John"));
  // The held answer keeps the first save open, so the next commit is certain to fall in the middle
  // of it.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  ASSERT_TRUE(field->isSaving());
  commit(field->editor(), QString());
  EXPECT_EQ(sent("PATCH", projectPath), 1) << "the second waits for the first";
  server.release();
  const std::optional<QJsonObject> body = nextPatch(1);
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, (QJsonObject{{"user2", QJsonValue()}}));
  ASSERT_TRUE(waitUntil([&] { return !field->isSaving(); }));
  EXPECT_EQ(sent("PATCH", projectPath), 2);
  // The first answer carried "john", so an empty field here shows that it did not overwrite the
  // newer edit.
  EXPECT_EQ(field->text(), QString());
}

// A refused text has to stay in the field beside its message, so that the person can correct it
// instead of typing it again.
TEST_F(SetupSectionsTest, ARefusedTextSendsNothingAndSaysWhy) {
  open(project());
  struct Row {
    const char *name;
    SetupField *field;
    QString typed;
    QString message;
  };
  // The long number has 20 digits, while the largest signed 64-bit value, 9223372036854775807, has
  // 19. The Arabic-Indic three is a decimal digit to Unicode, so a test for digits in general
  // would let it through; the field has to accept ASCII digits alone.
  const QList<Row> rows{
      {"admin with a leading dot", admin->admin(), ".ann",
       "Letters, numbers, dots, dashes and underscores only"},
      {"inbox with a leading dot", usernames->user2(), ".ann",
       "Letters, numbers, dots, dashes and underscores only"},
      {"recovery without @", admin->recovery(), "ann", "Type a full email address"},
      {"a number past 64 bits", details->dailyLimit(), "99999999999999999999",
       "Type a whole number"},
      // A number field takes any text; only the commit reads it.
      {"a decimal point", details->dailyLimit(), "3.5", "Type a whole number"},
      {"an exponent", details->minWait(), "1e3", "Type a whole number"},
      {"one half", details->dailyLimit(), "\u00bd", "Type a whole number"},
      {"a number and a half", details->minWait(), "12\u00bd", "Type a whole number"},
      {"an Arabic-Indic three", details->dailyLimit(), "\u0663", "Type a whole number"},
      {"a superscript two", details->minWait(), "\u00b2", "Type a whole number"},
      {"a letter after the number", details->dailyLimit(), "12x", "Type a whole number"},
  };
  for (const Row &row : rows) {
    commit(row.field->editor(), row.typed);
    EXPECT_EQ(row.field->error(), row.message) << row.name;
    EXPECT_EQ(row.field->text(), row.typed) << row.name << ": the text stays as typed";
  }
  // Checked once after the loop, so it covers all the rows together.
  EXPECT_EQ(sent("PATCH", projectPath), 0);
}

// The rules are plain functions on text, so they need neither a window nor a server.
TEST(SetupFieldRules, NumbersAndTags) {
  EXPECT_EQ(SetupFieldRules::wholeNumber(QStringLiteral("-5")).value(), Patchable<qint64>(-5));
  EXPECT_EQ(SetupFieldRules::wholeNumber(QStringLiteral("5a")).error(),
            QStringLiteral("Type a whole number"));
  // Empty text is a valid result that holds null, not an error. This is how clearing a number
  // field differs from mistyping in it.
  EXPECT_TRUE(SetupFieldRules::wholeNumber(QString())->isNull());
  // Tabs and carriage returns are trimmed like spaces, and tags are compared with their case: "a"
  // and "A" both stay, while the second "a" goes.
  EXPECT_EQ(SetupFieldRules::tags(QStringLiteral("a,\tA ,a\r\n,b")),
            (QList<QString>{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b")}));
  EXPECT_TRUE(SetupFieldRules::tags(QStringLiteral(" , ")).isEmpty());
  // Fixes how two @ signs are judged: side by side they pass and the text is kept as typed, but
  // with text between them they are refused.
  EXPECT_EQ(SetupFieldRules::recovery(QStringLiteral("a@@b")).value(),
            Patchable<QString>(QStringLiteral("a@@b")));
  EXPECT_FALSE(SetupFieldRules::recovery(QStringLiteral("a@b@c")));
}

TEST_F(SetupSectionsTest, APastedAddressAddsANewValidDomainInTheSamePatch) {
  struct Row {
    const char *name;
    int domains;
    QString pasted;
    bool addsDomain;
  };
  const QList<Row> rows{
      {"a new valid domain", 1, "Ann@New.com", true},
      {"an invalid domain", 1, "ann@new", false},
      {"a listed domain", 1, "ann@p1.com", false},
      {"500 domains held", 500, "ann@new.com", false},
  };
  open(project());
  for (const Row &row : rows) {
    SetupProject shown = project();
    // Starts at 1 because the project already holds p1.com: for 500 domains the loop adds d1.com
    // to d499.com.
    for (int i = 1; i < row.domains; ++i) {
      shown.domains.append(QStringLiteral("d%1.com").arg(i));
    }
    // Replaces the project under the open sections, so each row starts from its own list of
    // domains.
    holdProjects(setupPage(QList<SetupProject>{shown}));
    SetupProject saved = shown;
    saved.admin = QStringLiteral("ann");
    server.on("PATCH", projectPath).json(200, saved.toJson());
    settle();
    const qsizetype before = sent("PATCH", projectPath);
    QLineEdit *editor = admin->admin()->editor();
    // The paste is not followed by a change of focus, so the request awaited below comes from the
    // paste itself.
    editor->setFocus(Qt::MouseFocusReason);
    editor->selectAll();
    QApplication::clipboard()->setText(row.pasted);
    editor->paste();
    const std::optional<QJsonObject> body = nextPatch(before);
    ASSERT_TRUE(body) << row.name;
    EXPECT_EQ(body->value("admin"), "ann") << row.name;
    EXPECT_EQ(body->contains("domains"), row.addsDomain) << row.name;
    EXPECT_FALSE(server.lastRequest().hasHeader("If-Match")) << row.name;
    if (row.addsDomain) {
      // The whole list is sent, with the new domain at the end, and not just the addition.
      EXPECT_EQ(body->value("domains"), (QJsonArray{"p1.com", "new.com"})) << row.name;
    }
    EXPECT_EQ(editor->text(), QStringLiteral("ann")) << row.name;
    EXPECT_TRUE(waitUntil([&] { return !admin->admin()->isSaving(); }));
    // Leaves the field once its save is over, so the next row enters it afresh.
    elsewhere->setFocus(Qt::MouseFocusReason);
    settle();
  }
}

// From "Zoë Ames" the accent is dropped and the names are lower-cased: the admin is zoe, inbox 2
// suggests zoeames and inbox 3 suggests zoea. Suggestions are placeholders, so they are not
// mistaken for text the person has typed.
TEST_F(SetupSectionsTest, TheDerivedNamesFollowThePerson) {
  SetupProject shown = project();
  open(shown);
  EXPECT_EQ(usernames->adminName()->text(), QStringLiteral("admin"));
  EXPECT_EQ(usernames->user2()->editor()->placeholderText(), QStringLiteral("first.last"));
  EXPECT_EQ(usernames->user3()->editor()->placeholderText(), QStringLiteral("first.last"));
  EXPECT_FALSE(usernames->custom2()->isVisibleTo(window.get()));
  shown.firstName = QStringLiteral("Zoë");
  shown.lastName = QStringLiteral("Ames");
  shown.user2 = QStringLiteral("zoe");
  shown.version = 2;
  setup().replaceProject(shown);
  settle();
  EXPECT_EQ(usernames->adminName()->text(), QStringLiteral("zoe"));
  EXPECT_EQ(usernames->user2()->editor()->placeholderText(), QStringLiteral("zoeames"));
  EXPECT_EQ(usernames->user3()->editor()->placeholderText(), QStringLiteral("zoea"));
  EXPECT_EQ(usernames->user2()->text(), QStringLiteral("zoe"));
  // The badge marks a user name that was set by hand, as user2 is here.
  EXPECT_TRUE(usernames->custom2()->isVisibleTo(window.get()));
}

TEST_F(SetupSectionsTest, TheCustomBadgeComesAndGoesGrowingFromNinetyPercent) {
  SetupProject shown = project();
  open(shown);
  // From here animation time moves by elapse() alone, which is why the progress is still exactly 0
  // after settle().
  HandFrames frames;
  SetupReveal *badge = usernames->custom2();
  shown.user2 = QStringLiteral("zoe");
  shown.version = 2;
  setup().replaceProject(shown);
  settle();
  ASSERT_TRUE(badge->isVisible());
  EXPECT_TRUE(badge->isMoving());
  EXPECT_DOUBLE_EQ(badge->scale(), 0.9);
  EXPECT_DOUBLE_EQ(badge->progress(), 0);
  // Half of the 0.16 s, so the badge must be somewhere between its two ends.
  frames.elapse(0.08);
  EXPECT_GT(badge->progress(), 0);
  EXPECT_LT(badge->progress(), 1);
  EXPECT_GT(badge->scale(), 0.9);
  // Makes 0.18 s in all, just past the end of the movement.
  frames.elapse(0.1);
  EXPECT_FALSE(badge->isMoving()) << "in place after 0.16 s";
  EXPECT_DOUBLE_EQ(badge->scale(), 1);
  EXPECT_EQ(badge->content()->geometry(), badge->rect());

  shown.user2.reset();
  shown.version = 3;
  setup().replaceProject(shown);
  settle();
  // isVisible() tells whether the widget is still on screen, isShown() whether it is meant to be.
  // The two differ while it fades out.
  EXPECT_TRUE(badge->isVisible()) << "still fading out";
  EXPECT_FALSE(badge->isShown());
  frames.elapse(0.2);
  EXPECT_FALSE(badge->isVisible()) << "gone after 0.16 s";
}

// isVisibleTo() asks whether a widget would show along with the window, so a section hidden as a
// whole counts as hidden too.
TEST_F(SetupSectionsTest, ExistingInboxesShowNoNamesNoNewPasswordAndNoUsernames) {
  open(project(SetupMode::existing));
  EXPECT_FALSE(admin->firstName()->isVisibleTo(window.get()));
  EXPECT_FALSE(admin->newPassword()->isVisibleTo(window.get()));
  EXPECT_FALSE(usernames->isVisibleTo(window.get()));
  EXPECT_TRUE(admin->password()->isVisibleTo(window.get()));
}

TEST_F(SetupSectionsTest, AViewerEditsNothing) {
  SetupProject shown = project();
  // A saved password is what the change button acts on, so its absence below is due to the role
  // and not to a missing password.
  shown.hasPassword = true;
  open(shown, Role::viewer);
  EXPECT_FALSE(details->senderName()->editor()->isEnabled());
  EXPECT_FALSE(admin->admin()->editor()->isEnabled());
  EXPECT_FALSE(admin->password()->changeButton()->isVisibleTo(window.get()));
  EXPECT_FALSE(admin->newPassword()->editor()->isEnabled());
  EXPECT_FALSE(usernames->user2()->editor()->isEnabled());
}

TEST_F(SetupSectionsTest, ThePasswordGoesOnceAndIsNeverShown) {
  SetupProject saved = project();
  saved.hasPassword = true;
  open(project());
  // Replaces the answer set by open(), which would report that no password is saved.
  server.on("PATCH", projectPath).json(200, saved.toJson());
  QLineEdit *entry = admin->password()->editor();
  entry->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(entry, QStringLiteral("hunter22"));
  // Commits with Return, the other way besides leaving the field.
  QTest::keyClick(entry, Qt::Key_Return);
  const std::optional<QJsonObject> body = nextPatch(0);
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, (QJsonObject{{"password", "hunter22"}}));
  // Once the server reports a saved password, the entry gives way to the saved row, and its text
  // is wiped so that the secret does not stay in the widget.
  EXPECT_TRUE(waitUntil([&] { return !admin->password()->showsEntry(); }));
  EXPECT_TRUE(entry->text().isEmpty());
  // The project without a password is the answer to the removal, and it is what brings the entry
  // back.
  server.on("PATCH", projectPath).json(200, project().toJson());
  admin->password()->removeButton()->click();
  const std::optional<QJsonObject> removal = nextPatch(1);
  ASSERT_TRUE(removal);
  EXPECT_EQ(*removal, (QJsonObject{{"password", QJsonValue()}}));
  EXPECT_TRUE(waitUntil([&] { return admin->password()->showsEntry(); }));
}

// Adds files on disk to the sections' fixture, as the photo field takes a path and reads the file
// itself.
class PhotoFieldTest : public SetupSectionsTest {
protected:
  // Name and contents are independent, so a test can make the two disagree. The file is closed
  // when `out` goes out of scope, so its bytes are on disk before the caller uses the path.
  QString file(const QString &name, const QByteArray &bytes) {
    const QString path = folder.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
  }
  // The cast is unchecked and needs `usernames`, so open() must have run.
  PhotoField *photo() const { return static_cast<PhotoField *>(usernames->photo()); }

  QTemporaryDir folder;
};

TEST_F(PhotoFieldTest, ChecksTheFileBeforeAnythingIsSent) {
  open(project());
  const QByteArray jpegHead("\xFF\xD8\xFF\xE0", 4);
  struct Row {
    const char *name;
    QString path;
    std::optional<QString> message;
  };
  // Exactly maxBytes long: the four bytes of the head plus filler. With one more byte it becomes
  // the row that is too large.
  const QByteArray exact = jpegHead + QByteArray(PhotoField::maxBytes - jpegHead.size(), 'x');
  // The 2 MiB file breaks both rules and is reported as no image, so the kind is checked before
  // the size.
  const QList<Row> rows{
      {"a text file named .png", file("notes.png", "hello"), "Use a JPEG or PNG photo"},
      {"an empty file", file("empty.jpg", {}), "Use a JPEG or PNG photo"},
      {"a large file that is no image", file("big.png", QByteArray(2 * 1024 * 1024, 'x')),
       "Use a JPEG or PNG photo"},
      {"one byte over", file("over.jpg", exact + "x"), "Use a photo of 1 MB or less"},
      {"a missing file", folder.filePath("gone.jpg"), "Choose a photo"},
  };
  for (const Row &row : rows) {
    photo()->upload(row.path);
    EXPECT_EQ(photo()->error(), row.message) << row.name;
  }
  EXPECT_EQ(sent("PUT", photoPath), 0);

  // A sparse file of 4 GiB: refused by its size, with only its first bytes read.
  const QString sparse = file("huge.jpg", jpegHead);
  {
    // ReadWrite keeps the bytes already written, whereas WriteOnly alone would empty the file. The
    // inner block closes it before the upload opens it.
    QFile grow(sparse);
    ASSERT_TRUE(grow.open(QIODevice::ReadWrite));
    // The cast comes first because 4 × 1024³ is 2³², which does not fit in an int.
    ASSERT_TRUE(grow.resize(qint64(4) * 1024 * 1024 * 1024));
  }
  // Taken right before the upload, so that writing the test files above does not count.
  const qint64 readBefore = bytesReadByProcess();
  photo()->upload(sparse);
  EXPECT_EQ(photo()->error(), QStringLiteral("Use a photo of 1 MB or less"));
  // What the process read meanwhile (the file's head, a buffer at most): far below the 1 MiB
  // an accepted photo may take, let alone the file.
  EXPECT_LT(bytesReadByProcess() - readBefore, PhotoField::maxBytes);

  SetupProject withPhoto = project();
  withPhoto.hasPhoto = true;
  withPhoto.version = 2;
  server.on("PUT", photoPath).json(200, withPhoto.toJson());
  // Just the head of this file looks like a JPEG, so its acceptance shows that the field judges by
  // the first bytes and does not decode the picture before sending it.
  photo()->upload(file("exact.jpg", exact));
  // An accepted file also clears the message left by the last refusal.
  EXPECT_FALSE(photo()->error());
  EXPECT_TRUE(waitUntil([&] { return sent("PUT", photoPath) == 1; }));
  EXPECT_TRUE(waitUntil([&] { return !photo()->isBusy(); }));
  EXPECT_EQ(lastBodyOf(server, "PUT").value("type"), "image/jpeg");
}

TEST_F(PhotoFieldTest, CancellingTheDialogChangesNothing) {
  open(project());
  // Puts an error in place first, so that the test can see whether cancelling clears it.
  photo()->upload(file("notes.png", "hello"));
  ASSERT_EQ(photo()->error(), QStringLiteral("Use a JPEG or PNG photo"));
  photo()->uploadButton()->click();
  QFileDialog *dialog = nullptr;
  // click() has to return while the dialog is still open for this wait to run at all. The test has
  // no pointer to the dialog, so it looks for it among the top-level windows.
  ASSERT_TRUE(waitUntil([&] {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
      if (auto *shown = qobject_cast<QFileDialog *>(widget); shown && shown->isVisible()) {
        dialog = shown;
      }
    }
    return dialog != nullptr;
  }));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose a JPEG or PNG of 1 MB or less."));
  EXPECT_EQ(dialog->mimeTypeFilters(),
            (QStringList{QStringLiteral("image/jpeg"), QStringLiteral("image/png")}));
  dialog->reject();
  settle();
  EXPECT_EQ(photo()->error(), QStringLiteral("Use a JPEG or PNG photo"));
  EXPECT_EQ(photo()->circle(), PhotoField::Circle::initials);
  EXPECT_EQ(sent("PUT", photoPath), 0);
}

// The type that is sent comes from the bytes and not from the file name, and the button and the
// circle change without the page being opened again.
TEST_F(PhotoFieldTest, APngNamedJpgGoesUpAsPngAndShowsAtOnce) {
  open(project());
  EXPECT_EQ(photo()->circle(), PhotoField::Circle::initials);
  EXPECT_EQ(photo()->initialsName(), QStringLiteral("Project p1"));
  SetupProject withPhoto = project();
  withPhoto.hasPhoto = true;
  withPhoto.version = 2;
  server.on("PUT", photoPath).json(200, withPhoto.toJson());
  photo()->upload(file("me.jpg", pngBytes()));
  ASSERT_TRUE(waitUntil([&] { return sent("PUT", photoPath) == 1 && !photo()->isBusy(); }));
  settle();
  EXPECT_EQ(lastBodyOf(server, "PUT").value("type"), "image/png");
  EXPECT_EQ(photo()->circle(), PhotoField::Circle::photo);
  EXPECT_TRUE(toastMessages().contains(QStringLiteral("Photo saved")));
  EXPECT_EQ(photo()->uploadButton()->title(), QStringLiteral("Change"));
  EXPECT_TRUE(photo()->removeButton()->isVisibleTo(window.get()));
}

TEST_F(PhotoFieldTest, ThePhotoFadesInAndOutScalingFromNinetyPercentOverTheGlide) {
  open(project());
  HandFrames frames;
  SetupProject withPhoto = project();
  withPhoto.hasPhoto = true;
  withPhoto.version = 2;
  server.on("PUT", photoPath).json(200, withPhoto.toJson());
  photo()->upload(file("me.png", pngBytes()));
  ASSERT_TRUE(waitUntil([&] { return sent("PUT", photoPath) == 1 && !photo()->isBusy(); }));
  settle();
  ASSERT_EQ(photo()->circle(), PhotoField::Circle::photo);
  EXPECT_DOUBLE_EQ(photo()->photoShown(), 0);
  EXPECT_DOUBLE_EQ(photo()->photoScale(), 0.9);
  // The glide is not linear, so the expected value at 0.2 s is taken from the curve itself.
  const Animation glide = Motion::glide(0.44);
  frames.elapse(0.2);
  EXPECT_NEAR(photo()->photoShown(), glide.progressAt(0.2), 1e-6);
  // Makes 0.5 s in all, past the 0.44 s of the glide.
  frames.elapse(0.3);
  EXPECT_DOUBLE_EQ(photo()->photoShown(), 1) << "in place after 0.44 s";
  EXPECT_DOUBLE_EQ(photo()->photoScale(), 1);

  SetupProject without = withPhoto;
  without.hasPhoto = false;
  without.version = 3;
  server.on("DELETE", photoPath).json(200, without.toJson());
  photo()->removeButton()->click();
  // circle() names the state the field is heading for, so it changes to the initials while the
  // picture is still fading.
  ASSERT_TRUE(waitUntil([&] { return photo()->circle() == PhotoField::Circle::initials; }));
  settle();
  EXPECT_GT(photo()->photoShown(), 0.5) << "the photo fades out over the initials";
  frames.elapse(0.5);
  EXPECT_DOUBLE_EQ(photo()->photoShown(), 0);
}

// Decoded, 40 000 × 40 000 pixels would take about 6.4 GB at four bytes each, so the field must
// turn the picture down by its header.
TEST_F(PhotoFieldTest, APngClaimingAHugeSizeShowsTheLoaderCircle) {
  SetupProject withPhoto = project();
  withPhoto.hasPhoto = true;
  // A PNG header that claims 40 000 × 40 000 pixels.
  QByteArray huge = pngBytes();
  const quint32 side = 40000;
  // A PNG has 8 signature bytes, then the header chunk's length and type, so the width is at byte
  // 16 and the height at byte 20, highest byte first. 40000 is 0x9C40 and is written as 00 00 9C
  // 40.
  for (int i = 0; i < 4; ++i) {
    huge[16 + i] = char((side >> (24 - 8 * i)) & 0xFF);
    huge[20 + i] = char((side >> (24 - 8 * i)) & 0xFF);
  }
  // The header's checksum matches, so only the claimed size is wrong.
  const quint32 crc = crc32Of(QByteArrayView(huge).sliced(12, 17));
  // The checksum covers the 4 type bytes and 13 data bytes from byte 12 on, and is stored right
  // after them at 12 + 17 = 29.
  for (int i = 0; i < 4; ++i) {
    huge[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
  }
  // Registered before open(), as showing a project with a photo is what makes the page ask for it.
  server.on("GET", photoPath).reply(200, huge);
  open(withPhoto);
  // Waits until the bytes have arrived. Otherwise the loading circle below could just mean that
  // the answer is still on its way.
  ASSERT_TRUE(waitUntil([&] { return setup().photos().contains("p1"); }));
  settle();
  EXPECT_EQ(photo()->circle(), PhotoField::Circle::loading);
}

} // namespace setupsectionstest
} // namespace vto::test

namespace vto::test {
namespace setupsectionstest {

TEST_F(SetupSectionsTest, LooksOfBothModes) {
  for (const SetupMode mode : {SetupMode::newInboxes, SetupMode::existing}) {
    SetupProject shown = project(mode);
    shown.firstName = QStringLiteral("Ada");
    shown.lastName = QStringLiteral("Lee");
    shown.user3 = QStringLiteral("ada.custom");
    shown.hasPassword = true;
    shown.tags = {QStringLiteral("spring"), QStringLiteral("usa")};
    shown.dailyLimit = 30;
    // The window is opened in the first pass. The second changes the project under it, so the
    // sections are also seen switching mode in place.
    if (mode == SetupMode::newInboxes) {
      open(shown);
    } else {
      holdProjects(setupPage(QList<SetupProject>{shown}));
      settle();
    }
    // Has no @, so it is refused and the box keeps its error look for the colour checks below.
    commit(admin->recovery()->editor(), QStringLiteral("nope"));
    settle();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      settle();
      const QString name =
          QStringLiteral("setupsections-%1-%2.png")
              .arg(mode == SetupMode::newInboxes ? QStringLiteral("new")
                                                 : QStringLiteral("existing"),
                   scheme == ColorScheme::light ? QStringLiteral("light") : QStringLiteral("dark"));
      // The pictures are saved beside the test program for a person to look at; the test itself
      // checks just that saving works.
      EXPECT_TRUE(window->grab().toImage().save(
          QDir(QCoreApplication::applicationDirPath()).filePath(name)));
      // The recovery box shows its message's danger border and the saved password the
      // success fill, each against the tags box beside which nothing is wrong.
      const SetupInputBox *plain = boxOf(details->tags()->editor());
      const SetupInputBox *recovery = boxOf(admin->recovery()->editor());
      // The middle of the top edge lies on the border, away from the rounded corners, and three
      // pixels further down lies inside the box. The same points are read in each widget, so the
      // plain box gives the untinted colour to compare with.
      const QPoint border(plain->width() / 2, 0);
      const QPoint fill(plain->width() / 2, 3);
      EXPECT_TRUE(tintedTowards(shownColour(recovery, border), Palette::danger.resolved(scheme),
                                shownColour(plain, border)));
      EXPECT_TRUE(tintedTowards(shownColour(admin->password()->savedRow(), fill),
                                Palette::success.resolved(scheme), shownColour(plain, fill)));
    }
    // The scheme belongs to the shared environment, so it is handed back before the next pass and
    // the next test.
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    // Each section's boxes, and the texts outside them, stand inside it apart from one another.
    QList<const QWidget *> sections;
    for (const QWidget *section : QList<const QWidget *>{details, admin, usernames}) {
      // In the mode for existing inboxes the usernames section is hidden, and a hidden widget has
      // no layout worth checking.
      if (!section->isVisibleTo(window.get())) {
        continue;
      }
      sections.append(section);
      QList<const QWidget *> pieces;
      for (const QWidget *piece : section->findChildren<QWidget *>()) {
        const bool box = qobject_cast<const SetupInputBox *>(piece) != nullptr;
        const bool text = qobject_cast<const TextBlock *>(piece) != nullptr;
        // A text inside a box overlaps that box by design, so just the boxes and the texts outside
        // them are compared.
        if ((box || (text && !boxOf(piece))) && piece->isVisibleTo(window.get())) {
          EXPECT_TRUE(inside(piece, section));
          pieces.append(piece);
        }
      }
      EXPECT_TRUE(apart(pieces));
    }
    EXPECT_TRUE(apart(sections));
    EXPECT_TRUE(laidOut(window.get()));
  }
}

} // namespace setupsectionstest
} // namespace vto::test

namespace vto::test {
namespace setupsectionstest {

TEST_F(PhotoFieldTest, LooksOfTheThreeCircles) {
  SetupProject shown = project();
  shown.firstName = QStringLiteral("Ada");
  shown.lastName = QStringLiteral("Lee");
  open(shown);
  // A window of its own, apart from the fixture's, so the three fields stand together in one
  // picture.
  auto *host = new QWidget;
  auto *column = new QVBoxLayout(host);
  auto *initials = new PhotoField(&setup(), shown);
  SetupProject loading = shown;
  // Photos are kept by project id, so separate ids let three fields on one setup show three
  // states. This one claims a photo whose bytes are not held, which keeps it loading.
  loading.id = QStringLiteral("p-loading");
  loading.hasPhoto = true;
  auto *waiting = new PhotoField(&setup(), loading);
  SetupProject pictured = shown;
  pictured.id = QStringLiteral("p-photo");
  pictured.hasPhoto = true;
  // The bytes are stored before the field is built, so it finds its picture at once. At 64 × 48
  // the picture is not square, unlike the circle it has to fill.
  setup().setPhoto(QStringLiteral("p-photo"), pngBytes(64, 48), 1);
  auto *photoShown = new PhotoField(&setup(), pictured);
  for (PhotoField *field : {initials, waiting, photoShown}) {
    column->addWidget(field);
  }
  host->resize(320, 420);
  host->show();
  settle();
  EXPECT_EQ(initials->circle(), PhotoField::Circle::initials);
  EXPECT_EQ(waiting->circle(), PhotoField::Circle::loading);
  EXPECT_EQ(photoShown->circle(), PhotoField::Circle::photo);
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    settle();
    const QString name =
        QStringLiteral("photofield-%1.png")
            .arg(scheme == ColorScheme::light ? QStringLiteral("light") : QStringLiteral("dark"));
    EXPECT_TRUE(
        host->grab().toImage().save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }
  ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  // Deletes the three fields with it. They hold a pointer to setup(), so they must go before the
  // fixture is torn down.
  delete host;
}

} // namespace setupsectionstest
} // namespace vto::test
