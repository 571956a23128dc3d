/*
 * Covers the API keys card and its modal: who may make which keys, how a key is listed, and how it
 * is made, copied and revoked. Most flows run from serveAll() through openTab() to a modal or a
 * confirmation, and replies meant for a later step are set just before the click that needs them.
 * The whole token appears once, in the reply to the POST; the list behind works from its own
 * reply, which has the last four characters alone.
 */
#include "IntegrationsFixture.h"

#include "settings/connections/NewKeyModal.h"

#include "api/APIClient.h"
#include "design/controls/SelectableText.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSegmented.h"
#include "models/integrations/ApiKey.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vto::test {
namespace apikeyscardtest {

// Needs JSON that fromJson() accepts, since the result is dereferenced at once.
ApiKey keyOf(const QJsonObject &json) {
  return *ApiKey::fromJson(json);
}

class ApiKeysCardTest : public IntegrationsFixture {
protected:
  // Usable after openTab(), which sets `integrations`.
  ApiKeysCard &card() const { return *integrations->apiKeys(); }
  // Null when no modal is open or when the open one holds something else, so it also tells whether
  // the form has closed.
  NewKeyModal *keyModal() const { return modalOf<NewKeyModal>(); }
};

TEST_F(ApiKeysCardTest, OwnersMayMakeAdminKeysAndEveryoneStartsAtMember) {
  signedIn();
  const struct {
    Role role;
    QStringList roles;
  } cases[] = {{Role::owner, {"admin", "member", "viewer"}}, {Role::admin, {"member", "viewer"}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.role.rawValue.toStdString());
    serveAll();
    const auto session = sessionAs(c.role, model.get());
    openTab(session.get());
    card().newButton()->click();
    ASSERT_TRUE(keyModal());
    EXPECT_EQ(model->overlays()->modal()->title, "New API key");
    EXPECT_EQ(model->overlays()->modal()->width, NewKeyModal::width);
    EXPECT_EQ(keyModal()->rolePicker()->itemRects().size(), c.roles.size());
    // Asks the rule itself for the names, as the picker above gives just the number of its items.
    EXPECT_EQ(NewKeyModal::roles(c.role == Role::owner), c.roles);
    EXPECT_EQ(keyModal()->role(), "member");
    // Closes the form so that the next role starts from a new one.
    model->overlays()->dismiss();
  }
}

// Role names are shown with a capital on each word and the rest in lower case: "AUDITOR" becomes
// "Auditor". The tone looks at the raw name, so "Admin" stays neutral where "admin" gets the brand
// tone. The maker is shown by name, by e-mail if the name is empty, and as "-" if neither is
// there.
TEST_F(ApiKeysCardTest, TheCellTextsOfAKey) {
  const struct {
    QString role;
    QString shown;
    BadgeTone tone;
  } roles[] = {{"admin", "Admin", BadgeTone::brand},
               {"member", "Member", BadgeTone::neutral},
               {"viewer", "Viewer", BadgeTone::neutral},
               {"Admin", "Admin", BadgeTone::neutral},
               {"billing manager", "Billing Manager", BadgeTone::neutral},
               {"AUDITOR", "Auditor", BadgeTone::neutral}};
  for (const auto &c : roles) {
    EXPECT_EQ(ApiKeysCard::capitalized(c.role), c.shown);
    EXPECT_EQ(ApiKeysCard::roleTone(c.role), c.tone) << c.role.toStdString();
  }
  QJsonObject withEmail = apiKeyJson("k", "n", "member");
  withEmail.insert("createdBy", QJsonObject{{"name", ""}, {"email", "grace@north.example"}});
  QJsonObject withNobody = apiKeyJson("k", "n", "member");
  withNobody.remove("createdBy");
  QJsonObject withEmpty = apiKeyJson("k", "n", "member");
  withEmpty.insert("createdBy", QJsonObject{});
  EXPECT_EQ(ApiKeysCard::madeBy(keyOf(apiKeyJson("k", "n", "member"))), "Ada");
  EXPECT_EQ(ApiKeysCard::madeBy(keyOf(withEmail)), "grace@north.example");
  EXPECT_EQ(ApiKeysCard::madeBy(keyOf(withNobody)), "-");
  EXPECT_EQ(ApiKeysCard::madeBy(keyOf(withEmpty)), "-");
  EXPECT_EQ(ApiKeysCard::displayForm(keyOf(apiKeyJson("k", "n", "member"))),
            APIClient::apiKeyPrefix() + "\u2026a1b2");
}

TEST_F(ApiKeysCardTest, NeverUsedKeysSortFirstAscending) {
  const QList<ApiKey> keys{keyOf(apiKeyJson("a", "Alpha", "member", "2026-03-01T10:00:00Z")),
                           keyOf(apiKeyJson("b", "Beta", "member")),
                           keyOf(apiKeyJson("c", "Gamma", "member", "2026-01-01T10:00:00Z"))};
  const auto order = sortOrder(keys, ApiKeysCard::columns(), VtoSort{QStringLiteral("used"), true});
  // Positions in `keys`: Beta (1) was never used, then Gamma (2) from January, then Alpha (0) from
  // March.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
  for (const auto &column : ApiKeysCard::columns()) {
    const bool sortable = column.id == "name" || column.id == "used" || column.id == "created";
    // A column without a sort function can't be sorted, so this fixes the sortable ones to name,
    // used and created.
    EXPECT_EQ(bool(column.sortValue), sortable) << column.id.toStdString();
  }
}

TEST_F(ApiKeysCardTest, AnEmptyListShowsTheTablesEmptyView) {
  signedIn();
  serveAll();
  openTab();
  ASSERT_TRUE(card().table());
  EXPECT_TRUE(card().table()->isVisibleTo(integrations));
  // Rows that are set but empty mean a list that loaded without keys. The check also guards the
  // dereference below.
  ASSERT_TRUE(card().table()->rows());
  EXPECT_TRUE(card().table()->rows()->isEmpty());
  EXPECT_FALSE(card().errorState());
}

TEST_F(ApiKeysCardTest, TheNameIsCutCheckedAndSentTrimmed) {
  signedIn();
  serveAll();
  openTab();
  card().newButton()->click();
  NewKeyModal *modal = keyModal();
  ASSERT_TRUE(modal);
  // One character over the limit: 61 are typed and 60 stay.
  type(modal->nameField(), QString(61, QLatin1Char('n')));
  EXPECT_EQ(modal->name(), QString(60, QLatin1Char('n')));
  type(modal->nameField(), QStringLiteral("   "));
  // Counted before the refused click and compared after it, to show that a blank name is never
  // sent.
  const qsizetype before = count("POST", apiKeysPath);
  modal->makeButton()->click();
  EXPECT_EQ(modal->error(), "Give the key a name");
  type(modal->nameField(), QStringLiteral("  Zapier "));
  // Typing again takes the error away, without another press of the button.
  EXPECT_FALSE(modal->error());
  EXPECT_EQ(count("POST", apiKeysPath), before);

  server.on("POST", apiKeysPath).json(201, QJsonObject{{"token", "vto_key_secretwhole9z9z"}});
  // Set before the key is made, so that the reload of the list finds the new key.
  server.on("GET", apiKeysPath)
      .json(200, QJsonObject{{"items", QJsonArray{apiKeyJson("k1", "Zapier", "member")}}});
  // Return in the name makes the key.
  QTest::keyClick(modal->nameField()->editor(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return modal->hasKey() && !modal->isSaving(); }));
  EXPECT_EQ(lastBody("POST", apiKeysPath), (QJsonObject{{"name", "Zapier"}, {"role", "member"}}));
  EXPECT_EQ(modal->keyText()->text(), "vto_key_secretwhole9z9z");
  // The list behind shows the key by its display form only.
  ASSERT_TRUE(card().table()->rows());
  ASSERT_EQ(card().table()->rows()->size(), 1);
  // The token ends in "9z9z" but the row in "a1b2", which proves that the row is built from the
  // list's reply and not from the token.
  EXPECT_EQ(ApiKeysCard::displayForm(card().table()->rows()->first()),
            APIClient::apiKeyPrefix() + "\u2026a1b2");
  // With the key on show, no button may answer to Return, or a second press could close the modal
  // before the key is copied.
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), nullptr);
}

// A refused request leaves the form open with its name and role as they were, so that the user can
// try again.
TEST_F(ApiKeysCardTest, AFailedMakeShowsUnderTheName) {
  signedIn();
  serveAll();
  openTab();
  card().newButton()->click();
  NewKeyModal *modal = keyModal();
  type(modal->nameField(), QStringLiteral("Zapier"));
  modal->rolePicker()->setSelection(QStringLiteral("viewer"));
  // The test sets the selection and sends its signal itself, in place of a user's pick.
  emit modal->rolePicker()->selectionChanged(QStringLiteral("viewer"));
  EXPECT_EQ(modal->role(), "viewer");
  server.on("POST", apiKeysPath).json(422, QJsonObject{{"title", "Too many keys"}});
  modal->makeButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !modal->isSaving(); }));
  ASSERT_TRUE(modal->error());
  EXPECT_TRUE(modal->error()->contains("Too many keys"));
  EXPECT_FALSE(modal->hasKey());
  EXPECT_EQ(modal->name(), "Zapier");
  EXPECT_EQ(lastBody("POST", apiKeysPath).value("role").toString(), "viewer");
}

TEST_F(ApiKeysCardTest, TheKeyIsCopiedAsASecretAndNeverLogged) {
  signedIn();
  serveAll();
  openTab();
  // Starts before the form opens, so that everything from making to copying the key falls under
  // the capture.
  LogCapture log;
  card().newButton()->click();
  NewKeyModal *modal = keyModal();
  type(modal->nameField(), QStringLiteral("Zapier"));
  server.on("POST", apiKeysPath).json(201, QJsonObject{{"token", "vto_key_secretwhole9z9z"}});
  modal->makeButton()->click();
  ASSERT_TRUE(waitUntil([&] { return modal->hasKey() && !modal->isSaving(); }));
  // Prints the reply type on purpose: its debug output has to leave the token out. It also puts a
  // line in the log, without which the search below would prove nothing.
  qDebug() << ApiKeyMade{QStringLiteral("vto_key_secretwhole9z9z")};
  for (const auto &copy : std::vector<std::function<void()>>{
           [&] { modal->copyButton()->click(); },
           [&] {
             // The first seven characters are "vto_key". Even a part copied with the keyboard must
             // carry the secret mark.
             modal->keyText()->setSelection(0, 7);
             QTest::keyClick(modal->keyText(), Qt::Key_C, Qt::ControlModifier);
           }}) {
    // Emptied each time, so that the second way can't pass on what the first one left.
    QGuiApplication::clipboard()->clear();
    copy();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->text().startsWith("vto_key"));
    // The hint that clipboard managers such as Klipper read to keep an entry out of their history.
    EXPECT_EQ(data->data("x-kde-passwordManagerHint"), "secret");
  }
  EXPECT_EQ(everyToast.constLast(), "Key copied");
  modal->doneButton()->click();
  EXPECT_FALSE(keyModal());
  EXPECT_GT(log.size(), 0);
  // Looks for the part after the prefix, so a line that holds the token without its beginning is
  // caught too.
  EXPECT_FALSE(log.holds("secretwhole9z9z")) << log.linesHolding("secretwhole9z9z").toStdString();
}

TEST_F(ApiKeysCardTest, RevokingAsksThenReloadsThenSaysSo) {
  signedIn();
  serveAll(catalogJson({}), {}, {apiKeyJson("k1", "Zapier", "member")});
  openTab();
  const QByteArray path = "/api/v1/w/north/api-keys/k1";
  // A copy, because the rows are replaced when the list reloads and the key is needed for the
  // second attempt.
  const ApiKey key = card().table()->rows()->first();
  card().revoke(key);
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Revoke the key \u201CZapier\u201D?");
  EXPECT_EQ(confirmBody(), "Anything using it stops working at once. This can\u2019t be undone.");
  answerConfirm(false);
  // Lets a request that was wrongly sent go through before the count is read.
  settleLoads();
  EXPECT_EQ(count("DELETE", path), 0);
  EXPECT_EQ(card().table()->rows()->size(), 1);

  server.on("DELETE", path).reply(204);
  // Set before the second attempt, so that the reload after the DELETE comes back empty.
  server.on("GET", apiKeysPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  card().revoke(key);
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] { return everyToast.contains("Key \u201CZapier\u201D revoked"); }));
  // Checked without a wait: the message has to come after the reload, so the row must be gone by
  // now.
  EXPECT_TRUE(card().table()->rows()->isEmpty());
}

class ApiKeysCardLook : public ApiKeysCardTest,
                        public ::testing::WithParamInterface<ColorScheme> {};

// Takes the empty card, the form with its error and the made key, each with the layout checks of
// checkedPicture().
TEST_P(ApiKeysCardLook, PicturesOfTheFormAndTheMadeKey) {
  signedIn();
  ThemeEnvironment::shared().setPreferredScheme(GetParam());
  serveAll();
  openTab(nullptr, QSize(1000, 1200));
  checkedPicture("keys-empty", GetParam());
  card().newButton()->click();
  // A blank name is sent on purpose, so that the picture includes the error under the field.
  type(keyModal()->nameField(), QStringLiteral("   "));
  keyModal()->makeButton()->click();
  checkedPicture("key-form", GetParam());
  type(keyModal()->nameField(), QStringLiteral("Zapier"));
  server.on("POST", apiKeysPath)
      .json(201, QJsonObject{{"token", "vto_key_3f9a2c71d0b84e6a9c5f1e2d7b3a8c4e"}});
  keyModal()->makeButton()->click();
  ASSERT_TRUE(waitUntil([&] { return keyModal()->hasKey() && !keyModal()->isSaving(); }));
  checkedPicture("key-made", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Schemes, ApiKeysCardLook,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace apikeyscardtest
} // namespace vto::test
