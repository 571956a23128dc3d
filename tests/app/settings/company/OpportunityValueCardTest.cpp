/*
 * Checks how the opportunity value card turns typed text into an amount, when it allows a save,
 * and how it deals with the server's answer. openWith() loads the settings store before it opens
 * the tab, because the card exists only once the record is there. After a save or a conflict the
 * card's field is expected to show what the store now holds, not what was typed.
 */
#include "CompanyFixture.h"

#include "settings/company/OpportunityValueCard.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"

#include <QJsonDocument>

namespace vto::test {
namespace opportunityvaluecardtest {

class OpportunityValueCardTest : public CompanyFixture {
protected:
  // Brings up the tab on the given settings record. The second reply for settingsBase replaces the
  // one from serveWorkspace(), so it has to be set after it and before the load.
  OpportunityValueCard &openWith(const QJsonObject &detail) {
    server.on("GET", companyPath).json(200, companyJson());
    serveWorkspace();
    server.on("GET", settingsBase).json(200, detail);
    finish(settings().load());
    OpportunityValueCard *card = open().valueCard();
    EXPECT_NE(card, nullptr);
    return *card;
  }
};

TEST_F(OpportunityValueCardTest, TheFieldReadsWholeDollarsOnly) {
  struct Case {
    const char *typed;
    std::optional<qint64> value;
  };
  const Case cases[] = {
      {"12", 12},
      {"3.5", 35},
      {"-3", 3},
      {"1e3", 13},
      {"\u00bd", std::nullopt},
      {"12\u00bd", std::nullopt},
      {"\u0663", std::nullopt},
      {"\u00b2", std::nullopt},
      {"", std::nullopt},
      {"$1,500", 1500},
      {"25,000,000", 10'000'000},
      {"-50", 50},
      {"\u0661\u0662", std::nullopt},
      {"dollars", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"9223372036854775807", 10'000'000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(OpportunityValueCard::parsedValue(QString::fromUtf8(c.typed)), c.value);
  }
}

// Save needs a value that parses and differs from the stored 400. "$400" is different text but the
// same amount, so it stays off.
TEST_F(OpportunityValueCardTest, TheTextStaysAsTypedAndSaveFollowsTheValue) {
  signedIn();
  serveMe();
  QJsonObject detail = workspaceDetailJson();
  detail.insert("opportunityValue", 400);
  OpportunityValueCard &card = openWith(detail);
  EXPECT_EQ(card.field()->text(), "400");
  EXPECT_FALSE(card.saveButton()->isEnabled()) << "unchanged";
  struct Case {
    const char *typed;
    bool enabled;
  };
  const Case cases[] = {
      {"12\u00bd", false}, {"\u0661\u0662", false},         {"400", false},   {"$400", false},
      {"letters", false},  {"99999999999999999999", false}, {"$1,500", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    // Inserted as an input method or a paste puts it: key clicks carry ASCII only.
    card.field()->editor()->selectAll();
    card.field()->editor()->insert(QString::fromUtf8(c.typed));
    // The field must not rewrite what was typed, even when it can't be read.
    EXPECT_EQ(card.field()->text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(card.saveButton()->isEnabled(), c.enabled);
    EXPECT_EQ(message(card.box()), "");
  }
}

TEST_F(OpportunityValueCardTest, ASaveSendsTheVersionAndToastsTheGroupedValue) {
  signedIn();
  serveMe();
  OpportunityValueCard &card = openWith(workspaceDetailJson());
  EXPECT_EQ(card.field()->text(), "0") << "no value yet";
  QJsonObject saved = workspaceDetailJson(QStringLiteral("North"), 4);
  saved.insert("opportunityValue", 1500);
  server.on("PATCH", settingsBase).json(200, saved);
  type(card.field(), QStringLiteral("$1,500"));
  card.saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !card.isSaving(); }));
  const RecordedRequest *patch = last("PATCH", settingsBase);
  ASSERT_NE(patch, nullptr);
  // Compares the whole body, so a save that sent other settings along would fail.
  EXPECT_EQ(QJsonDocument::fromJson(patch->body).object(),
            (QJsonObject{{"opportunityValue", 1500}}));
  // The version of the record as loaded, in the quotes an ETag has, and not the 4 that comes back
  // with the reply.
  EXPECT_EQ(patch->header("If-Match"), "\"3\"");
  EXPECT_EQ(everyToast.constLast(), "Each opportunity now counts as $1,500");
  EXPECT_EQ(settings().workspace().value()->opportunityValue, 1500);
  // The plain number from the reply has replaced the typed "$1,500". It equals the stored value
  // again, which is why Save is off.
  EXPECT_EQ(card.field()->text(), "1500");
  EXPECT_FALSE(card.saveButton()->isEnabled());
}

TEST_F(OpportunityValueCardTest, AConflictReloadsTheStoreFirst) {
  signedIn();
  serveMe();
  OpportunityValueCard &card = openWith(workspaceDetailJson());
  // Refuses one save with 412, the status for an If-Match that no longer fits.
  server.on("PATCH", settingsBase).json(412, QJsonObject{{"title", "Stale"}}).once();
  QJsonObject theirs = workspaceDetailJson(QStringLiteral("North"), 5);
  theirs.insert("opportunityValue", 900);
  // In place before the save, so that the reload after the conflict finds the other member's 900.
  // The typed 250 is given up.
  server.on("GET", settingsBase).json(200, theirs);
  const qsizetype loads = count("GET", settingsBase);
  type(card.field(), QStringLiteral("250"));
  card.save();
  ASSERT_TRUE(waitUntil([&] { return !card.isSaving(); }));
  EXPECT_EQ(count("GET", settingsBase), loads + 1);
  EXPECT_EQ(everyToast.constLast(),
            "Someone else changed this workspace. We loaded the latest, try again.");
  EXPECT_EQ(card.field()->text(), "900") << "the other member's value";
}

} // namespace opportunityvaluecardtest
} // namespace vto::test
