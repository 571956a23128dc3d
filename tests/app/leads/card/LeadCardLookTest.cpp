/*
 * Draws the card in its main states, saves each as a picture beside the test program and checks
 * the layout of what was drawn. Each test runs once per colour scheme, which comes in as the
 * test's parameter. A test signs in through signedInThemed, sets the server's answer for the
 * record, opens the card and hands it to checkedSave. The ground is reset between cards, which
 * deletes the old card before the next one is presented.
 */
#include "LeadCardFixture.h"

#include "leads/card/PaintedText.h"
#include "overlays/host/ModalScroll.h"

#include "support/LookChecks.h"

#include <QScrollArea>
#include <QScrollBar>

namespace vto::test {
namespace leadcardlooktest {

// Pictures of the card in both schemes, to be looked at.
class LeadCardLookTest : public LeadCardFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    LeadCardFixture::SetUp();
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
  }
  void TearDown() override {
    LeadCardFixture::TearDown();
    // The theme is shared by the whole process, so the preference is cleared or later tests would
    // inherit this scheme.
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  }
  void signedInThemed(const Role &role) {
    signedInAs(role);
    // The card's height limit is worked out from the window's height, so the window gets a known
    // size before a card opens.
    model->overlays()->setWindowSize(QSizeF(1320, 880));
    // Set again after signing in, so that the parameter's scheme is in force when the card is
    // built.
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
  }
  LeadCard *openLoaded(const QJsonObject &row, const QJsonObject &record, int height = 1400) {
    const QString id = row.value("id").toString();
    // The answer is in place before the card opens. The wait ends when the detail arrives, so a
    // record that fails must be opened with open instead.
    server.on("GET", recordPath(id)).json(200, record);
    LeadCard *shown = open(rowOf(row), height);
    EXPECT_TRUE(waitUntil([&] { return card && card->detail().has_value(); }));
    settle();
    return shown;
  }
  // The picture, and what every picture of the card passes: nothing in it cut, squeezed or
  // out of place, and on the ground the card whole above its footer.
  void checkedSave(const QString &name, QWidget *widget = nullptr) {
    // The save settles the card, so the checks below read final geometry.
    save(name, widget);
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(laidOut(widget ? widget : ground.get()));
    if (!widget) {
      EXPECT_TRUE(inside(card, ground.get()));
      EXPECT_TRUE(inside(footer, ground.get()));
      // QRect's bottom is the last row inside it. A card at 24 with height 600 has its bottom at
      // 623, and with the spacing of 16 its footer starts at 640.
      EXPECT_LT(card->geometry().bottom(), footer->geometry().top());
    }
  }
  static QJsonObject instagramRow(const QString &id) {
    QJsonObject row = leadJson(id);
    row.insert("source", "instagram");
    row.insert("email", "hello@studio.test");
    row.insert("fullName", "Mara Studio");
    row.insert("instagramUrl", "https://instagram.com/mara.studio");
    row.insert("instagramUsername", "mara.studio");
    row.insert("followers", 12345);
    row.insert("industry", "interior design");
    row.insert("niche", "Scandinavian homes");
    row.insert("city", "Oslo");
    row.insert("country", "Norway");
    // For an Instagram lead the keywords hold the bio. The tag in it has to show as typed, not as
    // an image.
    row.insert("keywords", "Small studio for calm homes. Commissions open for spring, "
                           "<img src=x> and no markup here.");
    row.insert("verification", "catch_all");
    row.insert("esp", "other");
    return row;
  }
};

TEST_P(LeadCardLookTest, LoadingLoadedAndFailed) {
  signedInThemed(Role::member);
  QJsonObject row = fullRowJson(QStringLiteral("look1"));
  // The request is left unanswered, so the card stays in its loading state for the picture.
  server.on("GET", recordPath(QStringLiteral("look1"))).stall();
  // Without keywords in the row, their section has nothing to show yet and stands as a placeholder
  // too.
  row.remove("keywords");
  ASSERT_TRUE(open(rowOf(row), 1100));
  checkedSave(QStringLiteral("loading"));
  // While the record loads its sections show their placeholder lines.
  EXPECT_GT(skeletons(), 0);
  ground.reset();

  ASSERT_TRUE(openLoaded(fullRowJson(QStringLiteral("look2")),
                         fullRecordJson(fullRowJson(QStringLiteral("look2")))));
  checkedSave(QStringLiteral("loaded"));
  // The column is the full content of the scroll area, so this picture also holds what lies
  // outside the view.
  checkedSave(QStringLiteral("loaded-whole"), card->column());
  ground.reset();

  server.on("GET", recordPath(QStringLiteral("look3"))).reply(500);
  ASSERT_TRUE(open(rowOf(fullRowJson(QStringLiteral("look3"))), 1100));
  ASSERT_TRUE(waitUntil([&] { return card->error().has_value(); }));
  checkedSave(QStringLiteral("failed"));
  // The failure shows in its banner, whole in the card.
  ASSERT_TRUE(banner());
  EXPECT_TRUE(banner()->isVisibleTo(card));
  EXPECT_TRUE(inside(banner(), card->column()));
}

TEST_P(LeadCardLookTest, LockedForAMemberAndAViewer) {
  for (const Role &role : {Role::member, Role::viewer}) {
    signedInThemed(role);
    QJsonObject row = fullRowJson(QStringLiteral("locked"));
    row.insert("locked", true);
    // A locked row carries neither address nor phone number, so both are emptied along with the
    // flag.
    row.insert("email", "");
    row.insert("phone", "");
    server.on("GET", recordPath(QStringLiteral("locked"))).stall();
    ASSERT_TRUE(open(rowOf(row), 700));
    checkedSave(QStringLiteral("locked-") + role.rawValue);
    // The card is dismissed and deleted before the model it was presented with, and the last
    // events run before the next role signs in.
    model->overlays()->dismiss();
    ground.reset();
    model.reset();
    settle();
  }
}

TEST_P(LeadCardLookTest, InstagramBioAbsentFieldsAndAShortWindow) {
  signedInThemed(Role::member);
  QJsonObject insta = instagramRow(QStringLiteral("ig1"));
  QJsonObject record = fullRecordJson(insta);
  record.insert("campaigns", QJsonArray());
  record.insert("lists", QJsonArray());
  record.remove("extra");
  ASSERT_TRUE(openLoaded(insta, record));
  checkedSave(QStringLiteral("instagram"), card->column());
  ground.reset();

  // Every optional field absent, no links, an empty history.
  QJsonObject bare = leadJson(QStringLiteral("bare"));
  bare.insert("email", "");
  QJsonObject bareRecord = bare;
  bareRecord.insert("lists", QJsonArray());
  bareRecord.insert("campaigns", QJsonArray());
  bareRecord.insert("updatedAt", "2026-03-01");
  ASSERT_TRUE(openLoaded(bare, bareRecord, 900));
  checkedSave(QStringLiteral("absent"), card->column());
  ground.reset();

  // A bio far longer than the card: its start with a selection, then its end.
  QJsonObject talker = instagramRow(QStringLiteral("ig2"));
  QString bio;
  // Each sentence is 63 characters plus the digits of its number, so the loop stops after 305
  // sentences with 20,020 characters.
  for (int i = 0; bio.size() < 20'000; ++i) {
    bio +=
        QStringLiteral("Calm homes and slow living in the light from the north, note %1. ").arg(i);
  }
  talker.insert("keywords", bio);
  ASSERT_TRUE(openLoaded(talker, fullRecordJson(talker), 900));
  auto *text = card->findChild<PaintedText *>();
  ASSERT_TRUE(text);
  text->setSelection(0, 40);
  QScrollArea *area = card->scroll()->scrollArea();
  // The text's top within the column serves as a scroll position: 60 less leaves a little of what
  // stands above in view, and the text's height less 200 brings its last 200 pixels to the top.
  const int top = text->mapTo(card->column(), QPoint()).y();
  area->verticalScrollBar()->setValue(top - 60);
  checkedSave(QStringLiteral("long-bio"));
  area->verticalScrollBar()->setValue(top + text->height() - 200);
  checkedSave(QStringLiteral("long-bio-end"));
  ground.reset();

  // The window shrinks before the card opens, so the card is built under the lower height limit.
  model->overlays()->setWindowSize(QSizeF(1000, 500));
  ASSERT_TRUE(openLoaded(fullRowJson(QStringLiteral("short")),
                         fullRecordJson(fullRowJson(QStringLiteral("short"))), 520));
  checkedSave(QStringLiteral("short-window"));
  // In the short window the card keeps to the height it may take there, its sections
  // scrolling inside it.
  EXPECT_LE(card->height(), LeadCard::maxHeightFor(500));
  // A maximum above 0 means the content is taller than the view and there is something to scroll.
  EXPECT_GT(card->scroll()->scrollArea()->verticalScrollBar()->maximum(), 0);
}

// The names end up in the test names, where Google Test wants them unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Schemes, LeadCardLookTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace leadcardlooktest
} // namespace vto::test
