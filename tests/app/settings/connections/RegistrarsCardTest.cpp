/*
 * Drives the registrars card and its modal against a scripted test server. The usual path is to
 * sign in, script the catalogue and the connected list, open the tab, which loads them, and then
 * click through a row or modal. Results are read from the widgets, from the number and bodies of
 * the requests, and from the toasts collected so far. Replies must be scripted before the step
 * that requests them. A parametrised test at the end saves pictures in both colour schemes.
 */
#include "IntegrationsFixture.h"

#include "settings/connections/RegistrarLogo.h"
#include "settings/connections/RegistrarModal.h"
#include "settings/connections/RegistrarRow.h"

#include "design/controls/PasswordField.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "overlays/images/ExternalLink.h"

#include "support/LookChecks.h"

namespace vto::test {
namespace registrarscardtest {

// Cloudflare asks for a token (secret) and an account id; Porkbun for nothing; GoDaddy needs
// the server's address.
QJsonArray providers() {
  // The order counts: tests pick providers by position, 0 for Cloudflare, 1 for Porkbun and 2 for
  // GoDaddy. GoDaddy's keys page is plain http, so its modal offers no link to it.
  return {providerJson(
              "cloudflare", "Cloudflare",
              {fieldJson("token", "API token", true), fieldJson("account", "Account ID", false)}),
          providerJson("porkbun", "Porkbun"),
          providerJson("godaddy", "GoDaddy", {fieldJson("key", "Key", false)},
                       QStringLiteral("http://godaddy.example"), true)};
}

class RegistrarsCardTest : public IntegrationsFixture {
protected:
  // Read anew at each call from the tab the fixture holds at that moment, so openTab() has to come
  // first. A reference kept across another openTab() would belong to the earlier tab.
  RegistrarsCard &card() const { return *integrations->registrars(); }
  // Null when no registrar modal is up, which is how tests notice that it has closed.
  RegistrarModal *registrarModal() const { return modalOf<RegistrarModal>(); }

  // The index is a position in the loaded catalogue and must be within it. Whether the modal
  // starts with the form or with the domains depends on the connected list, not on this call.
  RegistrarModal *openProvider(qsizetype index) {
    const RegistrarCatalog::Provider provider = card().catalog().value()->providers.at(index);
    card().openModal(provider);
    return registrarModal();
  }

  // Replaces what a secret field holds: after three blanks, typing " tok-1 " leaves just that.
  // Secret fields keep their editor inside, so the keys go there and not to the field itself.
  static void typeInto(QWidget *field, const QString &text) {
    if (auto *secret = qobject_cast<PasswordField *>(field)) {
      secret->editor()->clear();
      QTest::keyClicks(secret->editor(), text);
    } else {
      type(qobject_cast<VtoTextField *>(field), text);
    }
  }
};

TEST_F(RegistrarsCardTest, TheRoleDecidesTilesActionsWebhooksAndTheKeysRequest) {
  const struct {
    Role role;
    bool edits;
  } cases[] = {
      {Role::owner, true}, {Role::admin, true}, {Role::member, false}, {Role::viewer, false}};
  signedIn();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.role.rawValue.toStdString());
    server.on("GET", catalogPath).json(200, catalogJson(providers()));
    server.on("GET", registrarsPath)
        .json(200, QJsonArray{connectedJson("cloudflare", "Cloudflare", {"a.example"})});
    server.on("GET", apiKeysPath).json(200, QJsonObject{{"items", QJsonArray{}}});
    server.on("GET", webhooksPath).json(200, webhookListJson({}));
    const auto session = sessionAs(c.role, model.get());
    // Requests are counted over the whole test, so each role is measured against the number before
    // its own tab opens.
    const qsizetype keyLoads = count("GET", apiKeysPath);
    IntegrationsTab &tab = openTab(session.get());
    // Three providers less the connected one leaves two tiles. Members and viewers see them too,
    // but disabled.
    ASSERT_EQ(card().tiles().size(), 2);
    for (const auto &tile : card().tiles()) {
      EXPECT_EQ(tile.second->isEnabled(), c.edits);
    }
    EXPECT_EQ(tab.webhooks() != nullptr, c.edits);
    // Roles that may not edit send no request for the keys at all, instead of asking and being
    // refused.
    EXPECT_EQ(count("GET", apiKeysPath) - keyLoads, c.edits ? 1 : 0);
    EXPECT_EQ(tab.apiKeys()->memberNote() != nullptr, !c.edits);
    EXPECT_EQ(tab.apiKeys()->newButton() != nullptr, c.edits);
    // The connected row opens for everyone; only editors get its actions.
    ASSERT_EQ(card().rows().size(), 1);
    card().rows().first().second->click();
    RegistrarModal *modal = registrarModal();
    ASSERT_TRUE(modal);
    EXPECT_TRUE(modal->showsConnected());
    EXPECT_EQ(modal->replaceButton() != nullptr, c.edits);
    EXPECT_EQ(modal->disconnectButton() != nullptr, c.edits);
    // Closes the modal so that the next role does not find this one still up.
    model->overlays()->dismiss();
  }
}

TEST_F(RegistrarsCardTest, RowsFollowTheCatalogue) {
  signedIn();
  // Rows and tiles are provider ids in the order shown. The heading follows the rows: it is there
  // even when every provider is connected and no tile is left. An empty catalogue gives nine
  // placeholders and hides even a connected record.
  const struct {
    const char *name;
    QJsonArray providers;
    QJsonArray connected;
    QStringList rows;
    QStringList tiles;
    int placeholders;
    bool heading;
  } cases[] = {
      {"an empty catalogue", {}, {connectedJson("cloudflare", "C", {})}, {}, {}, 9, false},
      {"nothing connected", providers(), {}, {}, {"cloudflare", "porkbun", "godaddy"}, 0, false},
      {"a record outside the catalogue",
       providers(),
       {connectedJson("namecheap", "N", {})},
       {},
       {"cloudflare", "porkbun", "godaddy"},
       0,
       false},
      {"in catalogue order",
       providers(),
       {connectedJson("godaddy", "G", {}), connectedJson("cloudflare", "C", {})},
       {"cloudflare", "godaddy"},
       {"porkbun"},
       0,
       true},
      {"all connected",
       providers(),
       {connectedJson("godaddy", "G", {}), connectedJson("cloudflare", "C", {}),
        connectedJson("porkbun", "P", {})},
       {"cloudflare", "porkbun", "godaddy"},
       {},
       0,
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Scripted before the tab opens, as opening is what loads both lists.
    serveAll(catalogJson(c.providers), c.connected);
    openTab();
    QStringList rows;
    for (const auto &row : card().rows()) {
      rows << row.first;
    }
    QStringList tiles;
    for (const auto &tile : card().tiles()) {
      tiles << tile.first;
    }
    // Compared as ordered lists: the server sends godaddy before cloudflare, yet the rows come out
    // in the order of the catalogue.
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(tiles, c.tiles);
    EXPECT_EQ(card().placeholdersShown(), c.placeholders);
    EXPECT_EQ(card().addAnotherHeading()->isVisible(), c.heading);
  }
}

TEST_F(RegistrarsCardTest, TwoRecordsOfOneProviderMakeOneRowWithTheFirst) {
  signedIn();
  serveAll(catalogJson(providers()),
           {connectedJson("cloudflare", "First · one", {"a.example"}),
            connectedJson("cloudflare", "Second", {"b.example", "c.example"})});
  openTab();
  // Records are joined by provider id and the first one wins; the domains of the second are not
  // merged in.
  ASSERT_EQ(card().rows().size(), 1);
  card().rows().first().second->click();
  ASSERT_TRUE(registrarModal());
  EXPECT_EQ(registrarModal()->shownDomains(), QList<QString>{"a.example"});
  // The title is the catalogue's name for the provider, not the record's label "First · one".
  EXPECT_EQ(model->overlays()->modal()->title, "Cloudflare");
}

TEST_F(RegistrarsCardTest, TextsOfLabelsCountsLinksAndLogos) {
  const struct {
    QString label;
    QString head;
  } labels[] = {
      {"Cloudflare", "Cloudflare"}, {"ada@north · 3 zones", "ada@north"}, {"a · b · c", "a"}};
  // The label is cut at its first separator, so "a · b · c" gives "a", and a label without one
  // stays whole.
  for (const auto &c : labels) {
    EXPECT_EQ(RegistrarModal::labelHead(c.label), c.head);
  }
  const struct {
    QString url;
    bool linked;
  } links[] = {{"https://dash.example/keys", true}, {"not a url at all %%", false},
               {"dash.example/keys", false},        {"HTTPS://dash.example", false},
               {"http://dash.example", false},      {"ftp://dash.example", false}};
  for (const auto &c : links) {
    EXPECT_EQ(RegistrarModal::keysLink(c.url).has_value(), c.linked) << c.url.toStdString();
  }
  EXPECT_EQ(RegistrarLogo::monogram("cloudflare"), "C");
  EXPECT_EQ(RegistrarLogo::tint("route53"), (ThemedColor{{1, 0.6, 0, 1}, {1, 0.6, 0, 1}}));
  // Ids are looked up with their case: "Route53" gets the brand colour just as an unknown id does.
  EXPECT_EQ(RegistrarLogo::tint("Route53"), Palette::brand);
  EXPECT_EQ(RegistrarLogo::tint("unknown"), Palette::brand);
}

TEST_F(RegistrarsCardTest, TheSummaryAndCountLineReadTheDomains) {
  signedIn();
  QStringList many;
  // More than 999 domains are needed to see the thousands separator, as in "1,234 domains".
  for (int i = 0; i < 1234; ++i) {
    many << QStringLiteral("d%1.example").arg(i);
  }
  const struct {
    QStringList domains;
    QString count;
  } cases[] = {{{}, "0 domains"}, {{"a.example"}, "1 domain"}, {many, "1,234 domains"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.count.toStdString());
    serveAll(catalogJson(providers()), {connectedJson("cloudflare", "Ada · x", c.domains)});
    openTab();
    ASSERT_EQ(card().rows().size(), 1);
    const QList<TextBlock *> texts = card().rows().first().second->findChildren<TextBlock *>();
    // The row's line joins the head of the label with the count: "Ada · x" with one domain reads
    // "Ada · 1 domain", so the part after the separator is replaced.
    EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(), [&](const TextBlock *text) {
      return text->text() == "Ada \u00B7 " + c.count;
    }));
    card().openModal(card().catalog().value()->providers.first());
    ASSERT_TRUE(registrarModal());
    EXPECT_EQ(registrarModal()->countLine()->text(), c.count);
    // The line also shows for a registrar without domains while nothing is searched, which is why
    // its quotes are empty below. isVisibleTo() asks about the line within the modal, whether or
    // not the modal itself is on screen yet.
    EXPECT_EQ(registrarModal()->missLine()->isVisibleTo(registrarModal()), c.domains.isEmpty());
    if (c.domains.isEmpty()) {
      EXPECT_EQ(registrarModal()->missLine()->text(), "No domain matches \u201C\u201D");
    }
    model->overlays()->dismiss();
  }
}

TEST_F(RegistrarsCardTest, TheSearchIsTrimmedAndLowerCased) {
  signedIn();
  serveAll(catalogJson(providers()),
           {connectedJson("cloudflare", "C", {"north.example", "south.example", "Mixed.EXAMPLE"})});
  openTab();
  RegistrarModal *modal = openProvider(0);
  ASSERT_TRUE(modal);
  type(modal->searchField(), QStringLiteral(" EXAMPLE "));
  // The query becomes "example", but the domains are compared as they stand, so "Mixed.EXAMPLE" is
  // not found and two of three remain.
  EXPECT_EQ(modal->shownDomains(), (QList<QString>{"north.example", "south.example"}));
  EXPECT_EQ(modal->countLine()->text(), "2 of 3");
  type(modal->searchField(), QStringLiteral(" West "));
  EXPECT_TRUE(modal->shownDomains().isEmpty());
  EXPECT_EQ(modal->countLine()->text(), "0 of 3");
  // The message quotes the query trimmed but in the case it was typed, although the search itself
  // used "west".
  EXPECT_EQ(modal->missLine()->text(), "No domain matches \u201CWest\u201D");
}

TEST_F(RegistrarsCardTest, SubmittingChecksEveryFieldAndSendsTheKeysAsTyped) {
  signedIn();
  serveAll(catalogJson(providers()));
  openTab();
  RegistrarModal *modal = openProvider(0);
  ASSERT_TRUE(modal);
  EXPECT_EQ(model->overlays()->modal()->title, "Connect Cloudflare");
  EXPECT_EQ(modal->primaryButton()->title(), "Connect");
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), modal->primaryButton());
  EXPECT_TRUE(qobject_cast<PasswordField *>(modal->field("token")));
  ASSERT_TRUE(modal->keysLinkButton());
  QList<QUrl> opened;
  // The opener refers to a local list, so it has to be removed before the test ends; it is taken
  // out straight after the click.
  ExternalLink::setOpener([&](const QUrl &url) {
    opened << url;
    return true;
  });
  modal->keysLinkButton()->click();
  ExternalLink::setOpener(nullptr);
  EXPECT_EQ(opened, QList<QUrl>{QUrl("https://keys.example")});
  EXPECT_FALSE(modal->serverIpView());

  // Blanks alone count as an empty field, so this submission stops at the form with a message.
  typeInto(modal->field("token"), QStringLiteral("   "));
  typeInto(modal->field("account"), QStringLiteral("acc"));
  const qsizetype before = count("PUT", "/api/v1/w/north/registrars/cloudflare");
  modal->primaryButton()->click();
  EXPECT_EQ(modal->problem(), "Fill in every field.");
  EXPECT_TRUE(modal->banner()->isVisibleTo(modal));
  typeInto(modal->field("token"), QStringLiteral(" tok-1 "));
  // Typing in a field clears the message at once, without another submission.
  EXPECT_FALSE(modal->problem());

  server.on("PUT", "/api/v1/w/north/registrars/cloudflare")
      .json(200, connectedJson("cloudflare", "C", {"a.example", "b.example"}));
  // Connecting is followed by a reload of the list, so the second reply has to be in place before
  // Return is pressed.
  server.on("GET", registrarsPath)
      .json(200, QJsonArray{connectedJson("cloudflare", "C", {"a.example", "b.example"})});
  // Return twice, then a click: one connection.
  QTest::keyClick(qobject_cast<PasswordField *>(modal->field("token"))->editor(), Qt::Key_Return);
  // The title changes within the key press itself, before any reply. The second Return and the
  // click therefore meet a modal that is already saving and must send nothing.
  EXPECT_EQ(modal->primaryButton()->title(), "Checking keys\u2026");
  QTest::keyClick(qobject_cast<PasswordField *>(modal->field("token"))->editor(), Qt::Key_Return);
  modal->primaryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return registrarModal() == nullptr; }));
  EXPECT_EQ(count("PUT", "/api/v1/w/north/registrars/cloudflare") - before, 1);
  // The blanks around " tok-1 " are sent along: trimming serves only to tell whether a field is
  // empty, never to change a key.
  EXPECT_EQ(lastBody("PUT", "/api/v1/w/north/registrars/cloudflare"),
            (QJsonObject{{"credentials", QJsonObject{{"token", " tok-1 "}, {"account", "acc"}}}}));
  EXPECT_EQ(everyToast.constLast(), "Cloudflare connected \u00B7 2 domains");
  EXPECT_EQ(card().rows().size(), 1) << "the list reloaded before the modal closed";
}

TEST_F(RegistrarsCardTest, AProviderWithoutFieldsSendsEmptyCredentials) {
  signedIn();
  serveAll(catalogJson(providers(), QStringLiteral("203.0.113.7")));
  openTab();
  RegistrarModal *modal = openProvider(1);
  ASSERT_TRUE(modal);
  server.on("PUT", "/api/v1/w/north/registrars/porkbun")
      .json(200, connectedJson("porkbun", "P", {"a.example"}));
  // With no fields there is nothing left to fill in, so the button sends straight away.
  modal->primaryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return registrarModal() == nullptr; }));
  // The credentials are present as an empty object, not left out of the body.
  EXPECT_EQ(lastBody("PUT", "/api/v1/w/north/registrars/porkbun"),
            (QJsonObject{{"credentials", QJsonObject{}}}));
  EXPECT_EQ(everyToast.constLast(), "Porkbun connected \u00B7 1 domain");
}

TEST_F(RegistrarsCardTest, TheServerAddressShowsOrSaysItIsNotAvailable) {
  signedIn();
  for (const auto &ip : {std::optional<QString>("203.0.113.7"), std::optional<QString>()}) {
    serveAll(catalogJson(providers(), ip));
    openTab();
    // GoDaddy is the one provider here that needs the server's address, so its modal has the
    // address view with or without a value; only the text inside differs.
    RegistrarModal *modal = openProvider(2);
    ASSERT_TRUE(modal);
    ASSERT_TRUE(modal->serverIpView());
    EXPECT_FALSE(modal->keysLinkButton()) << "an http page gets no link";
    const QList<TextBlock *> texts = modal->serverIpView()->findChildren<TextBlock *>();
    const bool unavailable = std::any_of(texts.cbegin(), texts.cend(), [](const TextBlock *text) {
      return text->text() == "Not available right now";
    });
    EXPECT_EQ(unavailable, !ip.has_value());
    model->overlays()->dismiss();
  }
}

TEST_F(RegistrarsCardTest, ARefusedConnectionShowsItsBannerUntilTyping) {
  signedIn();
  serveAll(catalogJson(providers()));
  openTab();
  RegistrarModal *modal = openProvider(2);
  ASSERT_TRUE(modal);
  typeInto(modal->field("key"), QStringLiteral("bad"));
  server.on("PUT", "/api/v1/w/north/registrars/godaddy")
      .json(422, QJsonObject{{"title", "Keys refused"}, {"detail", "GoDaddy said no."}});
  modal->primaryButton()->click();
  // The modal stays open after a refusal, so the end of saving is the sign to wait for and not its
  // closing.
  ASSERT_TRUE(waitUntil([&] { return !modal->isSaving(); }));
  ASSERT_TRUE(modal->problem());
  EXPECT_TRUE(modal->problem()->contains("GoDaddy said no."));
  // Still the same modal object, not a new one in its place, and its button is back to "Connect"
  // for another try.
  EXPECT_EQ(registrarModal(), modal);
  EXPECT_EQ(modal->primaryButton()->title(), "Connect");
  typeInto(modal->field("key"), QStringLiteral("better"));
  EXPECT_FALSE(modal->problem());
  EXPECT_FALSE(modal->banner()->isVisibleTo(modal));
}

TEST_F(RegistrarsCardTest, ReplacingKeysAndCancelGoBackToTheDomains) {
  signedIn();
  serveAll(catalogJson(providers()), {connectedJson("cloudflare", "C", {"a.example"})});
  openTab();
  RegistrarModal *modal = openProvider(0);
  ASSERT_TRUE(modal);
  EXPECT_TRUE(modal->showsConnected());
  // While the domains are shown no button answers Return; the form sets its primary button as the
  // default once it opens.
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), nullptr);
  modal->replaceButton()->click();
  EXPECT_TRUE(modal->showsForm());
  EXPECT_EQ(modal->primaryButton()->title(), "Save new keys");
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), modal->primaryButton());
  typeInto(modal->field("account"), QStringLiteral("kept"));
  // Only the account is filled in, so the empty token stops the submission and leaves a message
  // behind.
  modal->primaryButton()->click();
  EXPECT_EQ(modal->problem(), "Fill in every field.");
  // With a connected registrar behind the form, cancel returns to the domains and keeps the modal
  // open.
  modal->cancelButton()->click();
  EXPECT_TRUE(modal->showsConnected());
  EXPECT_EQ(registrarModal(), modal);
  modal->replaceButton()->click();
  // Both the typed values and the message outlive the way back and forth, since the form's state
  // stays with the modal.
  EXPECT_EQ(modal->values().value("account"), "kept");
  EXPECT_EQ(modal->problem(), "Fill in every field.");
}

TEST_F(RegistrarsCardTest, DisconnectingAsksAndTheModalGoesEitherWay) {
  signedIn();
  serveAll(catalogJson(providers()), {connectedJson("cloudflare", "C", {"a.example"})});
  openTab();
  const QByteArray path = "/api/v1/w/north/registrars/cloudflare";
  // Declined: nothing is sent and no modal stays.
  openProvider(0)->disconnectButton()->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Disconnect Cloudflare?");
  answerConfirm(false);
  ASSERT_TRUE(waitUntil([&] { return !model->overlays()->modal().has_value(); }));
  // Lets pending events run before looking again, so that a modal brought back late, or a request
  // sent late, would still be noticed.
  settle();
  EXPECT_FALSE(model->overlays()->modal().has_value());
  EXPECT_EQ(count("DELETE", path), 0);

  // A failure toasts and the registrar stays connected.
  server.on("DELETE", path).json(500, QJsonObject{{"title", "Broken"}}).once();
  // Taken before the attempt: a failed disconnect must not reload the list, so the number has to
  // be the same afterwards.
  const qsizetype loads = count("GET", registrarsPath);
  openProvider(0)->disconnectButton()->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  // Any toast will do here, which relies on none having been raised earlier in this test.
  ASSERT_TRUE(waitUntil([&] { return !everyToast.isEmpty(); }));
  settleLoads();
  EXPECT_FALSE(model->overlays()->modal().has_value());
  EXPECT_EQ(count("GET", registrarsPath), loads);
  EXPECT_EQ(card().rows().size(), 1);

  // Confirmed: the list reloads, then the toast.
  server.on("DELETE", path).reply(204);
  // The list is requested again after the deletion, so the empty answer must be scripted before
  // the confirmation.
  server.on("GET", registrarsPath).json(200, QJsonArray{});
  openProvider(0)->disconnectButton()->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] { return everyToast.contains("Cloudflare disconnected"); }));
  // Needs no further wait, because the toast comes after the reload; if the order were turned
  // round, the old row could still be here.
  EXPECT_TRUE(card().rows().isEmpty());
}

TEST_F(RegistrarsCardTest, ASaveEndingAfterAnotherModalOpenedLeavesThatOne) {
  signedIn();
  serveAll(catalogJson(providers()));
  openTab();
  RegistrarModal *modal = openProvider(1);
  ASSERT_TRUE(modal);
  server.on("PUT", "/api/v1/w/north/registrars/porkbun")
      .json(200, connectedJson("porkbun", "P", {}))
      .hold();
  modal->primaryButton()->click();
  // The request has to have reached the server before the other modal opens, or the test would not
  // cover a save in flight.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Takes the place of the registrar modal, so the pointer from above is not used from here on.
  model->overlays()->present(QStringLiteral("Other"), std::nullopt, 420,
                             [] { return new QWidget; });
  server.release();
  // The save still ends normally and says so, even though its modal is gone.
  ASSERT_TRUE(waitUntil([&] { return everyToast.contains("Porkbun connected \u00B7 0 domains"); }));
  ASSERT_TRUE(model->overlays()->modal().has_value());
  // A finished save may close only its own modal, never whichever one happens to be up.
  EXPECT_EQ(model->overlays()->modal()->title, "Other");
}

TEST_F(RegistrarsCardTest, NoRegistrarKeyReachesTheLog) {
  signedIn();
  serveAll(catalogJson(providers()));
  openTab();
  // Starts before the modal opens, so that opening, typing and the request all fall within the
  // capture.
  LogCapture log;
  RegistrarModal *modal = openProvider(0);
  ASSERT_TRUE(modal);
  typeInto(modal->field("token"), QStringLiteral("tok-secret-77"));
  typeInto(modal->field("account"), QStringLiteral("acc-secret-88"));
  // Logs the keys through their own type, so the test also covers how that type prints itself.
  qDebug() << RegistrarKeys{modal->values()};
  server.on("PUT", "/api/v1/w/north/registrars/cloudflare")
      .json(422, QJsonObject{{"title", "Keys refused"}});
  modal->primaryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !modal->isSaving(); }));
  // An empty log would pass the two checks below without proving anything, so there must be at
  // least one line.
  EXPECT_GT(log.size(), 0);
  EXPECT_FALSE(log.holds("tok-secret-77")) << log.linesHolding("tok-secret-77").toStdString();
  EXPECT_FALSE(log.holds("acc-secret-88")) << log.linesHolding("acc-secret-88").toStdString();
}

// The same fixture with a colour scheme as parameter; each look test runs once per scheme.
class RegistrarsCardLook : public RegistrarsCardTest,
                           public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(RegistrarsCardLook, PicturesOfTheTabAndTheModal) {
  signedIn();
  // Set before the tab is built, so that the first picture is already in the right colours.
  ThemeEnvironment::shared().setPreferredScheme(GetParam());
  // A catalogue of its own, wider than providers(): GoDaddy is again at position 2, with an https
  // page and no fields this time.
  const QJsonArray all = {providerJson("cloudflare", "Cloudflare",
                                       {fieldJson("token", "API token", true),
                                        fieldJson("account", "Account ID", false)}),
                          providerJson("namecheap", "Namecheap"),
                          providerJson("godaddy", "GoDaddy", {}, "https://g.example", true),
                          providerJson("porkbun", "Porkbun"),
                          providerJson("route53", "Amazon Route 53")};
  serveAll(catalogJson(all, QStringLiteral("203.0.113.7")),
           {connectedJson("cloudflare", "ada@north.example · 2 zones",
                          {"north.example", "north-mail.example", "get-north.example"})},
           {apiKeyJson("k1", "Zapier", "admin", "2026-03-01T10:00:00Z"),
            apiKeyJson("k2", "Reporting", "viewer")},
           webhookListJson({webhookJson("w1", "CRM sync", {"reply_received", "email_bounced"},
                                        QJsonObject{{"statusCode", 200}, {"test", true}})},
                           3));
  // The tab's cards are whole and on their fill; each modal stands whole over the dimmed tab.
  const auto looksRight = [this](bool modal) {
    EXPECT_TRUE(laidOut(window.get()));
    EXPECT_TRUE(modal ? modalOver(window->overlayHost()) : cardsShowTheirFill(window.get()));
  };
  // Without a session of its own the tab opens for the signed-in user, who has the editing actions
  // used below.
  openTab(nullptr, QSize(1000, 1300));
  picture("admin", GetParam());
  looksRight(false);
  card().rows().first().second->click();
  settle();
  picture("registrar-connected", GetParam());
  looksRight(true);
  registrarModal()->replaceButton()->click();
  // Pressed with the fields still empty, so the picture of the form includes the message about
  // filling them in.
  registrarModal()->primaryButton()->click();
  picture("registrar-form", GetParam());
  looksRight(true);
  model->overlays()->dismiss();
  // Opened straight from the catalogue, as GoDaddy is not connected and has no row to click.
  card().openModal(card().catalog().value()->providers.at(2));
  picture("registrar-ip", GetParam());
  looksRight(true);
  model->overlays()->dismiss();

  // Scripted again for the viewer's tab, now without the server's address and with a single
  // domain.
  serveAll(catalogJson(all), {connectedJson("cloudflare", "Ada", {"north.example"})});
  // Kept in a variable because the tab only gets a plain pointer to the session, which has to live
  // while the pictures are taken.
  const auto viewer = sessionAs(Role::viewer, model.get());
  openTab(viewer.get(), QSize(1000, 900));
  picture("viewer", GetParam());
  looksRight(false);
}

// Both schemes write their own pictures, as the scheme is passed along with each picture's name.
INSTANTIATE_TEST_SUITE_P(Schemes, RegistrarsCardLook,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace registrarscardtest
} // namespace vto::test
