/*
 * Opens the lead card as a modal against a scripted server and checks its widgets, the overlay,
 * the clipboard and the requests sent. A test signs in with a role, scripts the record's route and
 * then opens the card from a list row; the script has to come first because opening sends the
 * request. Routes that hold or stall keep the card on the row's values, while answered ones let
 * the record or an error arrive. Tests that open several cards reset ground in between.
 */
#include "LeadCardFixture.h"

#include "leads/pickers/ListPicker.h"

#include "design/controls/VtoBadge.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/images/ExternalLink.h"
#include "overlays/menus/TooltipModifier.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vto::test {
namespace leadcardtest {

using namespace std::chrono_literals;

class LeadCardTest : public LeadCardFixture {
protected:
  qsizetype recordRequests(const QByteArray &path) const { return count("GET", path); }
};

// The record carries another name and address than the row, so each expectation tells which of the
// two was used. The address moves on to the record's, while the title keeps the name the card was
// opened with.
TEST_F(LeadCardTest, ShowsTheRowAtOnceThenTheRecordKeepingTheTitle) {
  signedInAs(Role::member);
  // An id with "/", "?" and a space stays one segment of the path.
  QJsonObject row = fullRowJson(QStringLiteral("a/b?c d"));
  // Without keywords in the row, their block must wait for the record, so it adds to the
  // placeholders counted below.
  row.remove("keywords");
  QJsonObject record = fullRecordJson(row);
  record.insert("fullName", "Ada King");
  record.insert("email", "ada@record.test");
  const QByteArray path = recordPath(QStringLiteral("a%2Fb%3Fc%20d"));
  // The answer is held back until release(), which leaves time to check the card while it has
  // nothing but the row.
  server.on("GET", path).json(200, record).hold();

  const Lead lead = rowOf(row);
  ASSERT_TRUE(open(lead));
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Ada Lovelace"));
  EXPECT_EQ(model->overlays()->modal()->description,
            QStringLiteral("Head of Engineering \u00b7 Acme Analytics"));
  EXPECT_EQ(model->overlays()->modal()->width, 720);
  EXPECT_TRUE(card->isLoading());
  EXPECT_TRUE(textOf(QStringLiteral("ada@acme.test")));
  // Keywords, campaigns and record wait on placeholders.
  EXPECT_EQ(skeletons(), 6);
  EXPECT_FALSE(banner());

  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_EQ(recordRequests(path), 1);
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !card->isLoading(); }));
  settle();
  EXPECT_EQ(card->record().row.email, QStringLiteral("ada@record.test"));
  EXPECT_TRUE(textOf(QStringLiteral("ada@record.test")));
  EXPECT_EQ(skeletons(), 0);
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Ada Lovelace"));
  // Once the record is in, its address is the one copied.
  ASSERT_TRUE(card->copyButton());
  card->copyButton()->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ada@record.test"));
}

// The card has to take a cached record during open(): loading is checked straight afterwards, with
// no wait in between.
TEST_F(LeadCardTest, ACachedLeadSendsNothingAndShowsNoPlaceholder) {
  signedInAs(Role::member);
  const QJsonObject row = fullRowJson(QStringLiteral("c1"));
  server.on("GET", recordPath(QStringLiteral("c1"))).json(200, fullRecordJson(row));
  // Loading the detail through the store fills the cache. The request count is taken after this,
  // so that first request is not held against the card.
  ASSERT_TRUE(finish(store().detail(QStringLiteral("c1"))));
  const qsizetype before = server.requests().size();
  ASSERT_TRUE(open(rowOf(row)));
  EXPECT_FALSE(card->isLoading());
  EXPECT_TRUE(card->detail());
  EXPECT_EQ(skeletons(), 0);
  settle();
  EXPECT_EQ(server.requests().size(), before);
}

// A failure adds a banner but does not end the loading state: isLoading() stays true and the
// record's placeholders remain. The server error has a fixed message, while for a dropped
// connection the expected text is taken from the error itself.
TEST_F(LeadCardTest, AFailedLoadShowsTheBannerOverTheRowsValues) {
  signedInAs(Role::member);
  struct Row {
    const char *name;
    std::function<void(TestServer::Route &)> script;
    std::optional<QString> message;
  };
  const std::vector<Row> rows{
      {"server", [](TestServer::Route &route) { route.reply(500); },
       QStringLiteral("Something went wrong on our side. Please try again.")},
      {"connection dropped", [](TestServer::Route &route) { route.reset(); }, std::nullopt},
  };
  int n = 0;
  for (const Row &row : rows) {
    // Each case gets its own id, f0 and then f1, so the route scripted for one cannot answer the
    // other.
    const QString id = QStringLiteral("f%1").arg(n++);
    row.script(server.on("GET", recordPath(id)));
    ASSERT_TRUE(open(rowOf(fullRowJson(id)))) << row.name;
    ASSERT_TRUE(waitUntil([&] { return card->error().has_value(); })) << row.name;
    settle();
    VtoBanner *shown = banner();
    ASSERT_TRUE(shown) << row.name;
    EXPECT_EQ(shown->tone(), VtoBanner::Tone::danger);
    // value_or evaluates its argument even when the row has a message, so the error must be
    // present here in both cases. The wait above ensures that.
    const QString message = row.message.value_or(card->error()->userMessage());
    EXPECT_EQ(shown->text(),
              QStringLiteral("Couldn\u2019t load everything about this lead. ") + message)
        << row.name;
    // The row's values stay, and so do the placeholders of what needs the record.
    EXPECT_TRUE(textOf(QStringLiteral("ada@acme.test"))) << row.name;
    EXPECT_TRUE(card->isLoading());
    EXPECT_EQ(skeletons(), 4) << row.name;
    model->overlays()->dismiss();
    ground.reset();
  }
}

// A failed load must not be remembered: the second opening sends a second request and gets the
// record.
TEST_F(LeadCardTest, ReopeningAfterAFailureTriesAgain) {
  signedInAs(Role::member);
  const QJsonObject row = fullRowJson(QStringLiteral("r1"));
  // The 503 is good for one request only, which leaves the next one to the route scripted after
  // it.
  server.on("GET", recordPath(QStringLiteral("r1"))).reply(503).once();
  server.on("GET", recordPath(QStringLiteral("r1"))).json(200, fullRecordJson(row));
  ASSERT_TRUE(open(rowOf(row)));
  ASSERT_TRUE(waitUntil([&] { return card->error().has_value(); }));
  model->overlays()->dismiss();
  ground.reset();
  ASSERT_TRUE(open(rowOf(row)));
  ASSERT_TRUE(waitUntil([&] { return card->detail().has_value(); }));
  settle();
  EXPECT_FALSE(banner());
  EXPECT_EQ(count("GET", recordPath(QStringLiteral("r1"))), 2);
}

// Without a session no request reaches the server, yet the card still ends in an error, a
// cancelled one. Having signed in as owner does not help: the locked line is plain text and the
// footer offers only Done.
TEST_F(LeadCardTest, WithTheSessionGoneTheBannerSaysCancelledAndNoEditing) {
  signedInAs(Role::owner);
  QJsonObject row = fullRowJson(QStringLiteral("g1"));
  row.insert("locked", true);
  row.insert("email", "");
  // The session goes before the card opens, so the load has none from the start.
  store().setSession(nullptr);
  ASSERT_TRUE(open(rowOf(row)));
  ASSERT_TRUE(waitUntil([&] { return card->error().has_value(); }));
  settle();
  ASSERT_TRUE(banner());
  EXPECT_EQ(banner()->text(),
            QStringLiteral("Couldn\u2019t load everything about this lead. Cancelled."));
  EXPECT_TRUE(card->error()->isCancelled());
  EXPECT_TRUE(textOf(QStringLiteral("Locked")));
  EXPECT_FALSE(buttonOf(card, QStringLiteral("Unlock")));
  EXPECT_EQ(footerTitles(), QStringList{QStringLiteral("Done")});
  EXPECT_EQ(count("GET", recordPath(QStringLiteral("g1"))), 0);
}

TEST_F(LeadCardTest, TheRoleGatedPartsFollowTheStoresSession) {
  signedInAs(Role::member);
  QJsonObject json = fullRowJson(QStringLiteral("z1"));
  json.insert("locked", true);
  json.insert("email", "");
  // The record never arrives, so whatever changes later in this test comes from the session alone.
  server.on("GET", recordPath(QStringLiteral("z1"))).stall();
  ASSERT_TRUE(open(rowOf(json)));
  ASSERT_TRUE(buttonOf(card, QStringLiteral("Unlock")));
  // Kept only to compare identity at the end. A rebuilt header would be a different widget.
  QWidget *header = card->findChild<QWidget *>(QStringLiteral("header"));
  store().setSession(nullptr);
  settle();
  EXPECT_FALSE(buttonOf(card, QStringLiteral("Unlock")));
  EXPECT_EQ(footerTitles(), QStringList{QStringLiteral("Done")});
  // Only the locked line changed: the header is the one built before.
  EXPECT_EQ(card->findChild<QWidget *>(QStringLiteral("header")), header);
}

// The late answer must find nothing to act on: the card is already destroyed when the reply is let
// go, and no modal may come back.
TEST_F(LeadCardTest, ClosingWhileTheRecordLoadsChangesNothing) {
  signedInAs(Role::member);
  const QJsonObject row = fullRowJson(QStringLiteral("s1"));
  server.on("GET", recordPath(QStringLiteral("s1"))).json(200, fullRecordJson(row)).hold();
  ASSERT_TRUE(open(rowOf(row)));
  // Makes sure the request is really under way before the card is closed.
  ASSERT_TRUE(server.waitForRequests(1));
  model->overlays()->dismiss();
  ground.reset();
  settle();
  EXPECT_FALSE(card);
  server.releaseAll();
  // Gives the released reply several turns of the event loop to arrive, since there is no state
  // left to wait for.
  for (int i = 0; i < 10; ++i) {
    settle();
    QTest::qWait(2);
  }
  EXPECT_FALSE(model->overlays()->modal());
}

// Viewers cannot edit, and neither can a role the app does not know, here "auditor". Those who can
// edit get an Unlock button and the two add actions; the others get the word Locked and Done.
TEST_F(LeadCardTest, UnlockAndTheFooterFollowTheRole) {
  struct Row {
    Role role;
    bool edits;
  };
  const std::vector<Row> rows{{Role::viewer, false},
                              {Role::member, true},
                              {Role::admin, true},
                              {Role::owner, true},
                              {Role(QStringLiteral("auditor")), false}};
  for (const Row &row : rows) {
    signedInAs(row.role);
    QJsonObject json = fullRowJson(QStringLiteral("u1"));
    json.insert("locked", true);
    json.insert("email", "");
    server.on("GET", recordPath(QStringLiteral("u1"))).stall();
    ASSERT_TRUE(open(rowOf(json)));
    EXPECT_EQ(bool(buttonOf(card, QStringLiteral("Unlock"))), row.edits)
        << row.role.rawValue.toStdString();
    QWidget *line = card->findChild<QWidget *>(QStringLiteral("email"));
    ASSERT_TRUE(line);
    const QList<SelectableText *> texts = line->findChildren<SelectableText *>();
    // Compares two truths: the email line consists of the single text "Locked" exactly when the
    // role may not edit.
    EXPECT_EQ(texts.size() == 1 && texts.first()->text() == QStringLiteral("Locked"), !row.edits)
        << row.role.rawValue.toStdString();
    const QStringList titles =
        row.edits ? QStringList{QStringLiteral("Add to list"), QStringLiteral("Add to campaign")}
                  : QStringList{QStringLiteral("Done")};
    EXPECT_EQ(footerTitles(), titles) << row.role.rawValue.toStdString();
    // The modal is dismissed through the model, so this must come before the model is dropped. The
    // next role then signs in afresh.
    model->overlays()->dismiss();
    ground.reset();
    model.reset();
    settle();
  }
}

// The buttons work from the row alone, since the record is stalled throughout. Each press puts a
// picker in place of the card as the current modal, and a viewer's Done leaves none.
TEST_F(LeadCardTest, UnlockAndTheFooterHandTheLeadToThePickers) {
  signedInAs(Role::member);
  QJsonObject json = fullRowJson(QStringLiteral("p1"));
  json.insert("locked", true);
  json.insert("email", "");
  server.on("GET", recordPath(QStringLiteral("p1"))).stall();
  const Lead lead = rowOf(json);

  ASSERT_TRUE(open(lead));
  buttonOf(card, QStringLiteral("Unlock"))->click();
  ASSERT_TRUE(model->overlays()->modal());
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Add to list"));
  EXPECT_EQ(model->overlays()->modal()->description,
            QStringLiteral("Put 1 selected lead in a list. Lists feed campaigns and exports."));
  // The cast gives null for any other content, so it also proves which picker was opened. The
  // target must name this one lead by its id.
  auto *picker = qobject_cast<ListPicker *>(model->overlays()->modal()->content());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->target(), LeadTarget::ids({QStringLiteral("p1")}));
  ground.reset();

  ASSERT_TRUE(open(lead));
  buttonOf(footer, QStringLiteral("Add to list"))->click();
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Add to list"));
  ground.reset();

  ASSERT_TRUE(open(lead));
  buttonOf(footer, QStringLiteral("Add to campaign"))->click();
  EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Add to campaign"));
  ground.reset();

  model->overlays()->dismiss();
  signedInAs(Role::viewer);
  server.on("GET", recordPath(QStringLiteral("p1"))).stall();
  ASSERT_TRUE(open(lead));
  buttonOf(footer, QStringLiteral("Done"))->click();
  EXPECT_FALSE(model->overlays()->modal());
}

// The confirmation lasts 1400 ms from the first click, and a second click does not extend it.
// Clicked at 0 and again at 1000, it still shows at 1399 and is gone at 1401.
TEST_F(LeadCardTest, CopiesTheAddressAsPlainTextAndConfirmsFromTheFirstClick) {
  signedInAs(Role::member);
  server.on("GET", recordPath(QStringLiteral("k1"))).stall();
  ASSERT_TRUE(open(rowOf(fullRowJson(QStringLiteral("k1")))));
  // Put there so that an address left by an earlier copy cannot make the checks pass.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  ASSERT_TRUE(card->copyButton());
  EXPECT_EQ(TooltipModifier::of(card->copyButton())->text(), QStringLiteral("Copy email"));

  card->copyButton()->click();
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
  EXPECT_EQ(data->text(), QStringLiteral("ada@acme.test"));
  EXPECT_TRUE(card->copied());
  EXPECT_EQ(TooltipModifier::of(card->copyButton())->text(), QStringLiteral("Copied"));

  pass(1000ms);
  card->copyButton()->click();
  pass(399ms);
  EXPECT_TRUE(card->copied());
  pass(2ms);
  EXPECT_FALSE(card->copied());
  EXPECT_EQ(TooltipModifier::of(card->copyButton())->text(), QStringLiteral("Copy email"));
  // This reaches 2401 ms, past the 2400 at which a wait started by the second click would have
  // ended.
  pass(1000ms);
  EXPECT_FALSE(card->copied());

  // Ctrl+C over the selected address copies plain text too.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  SelectableText *address = textOf(QStringLiteral("ada@acme.test"));
  ASSERT_TRUE(address);
  address->setSelection(0, int(address->text().size()));
  address->setFocus();
  QTest::keyClick(address, Qt::Key_C, Qt::ControlModifier);
  // Fetched again because the earlier pointer belongs to clipboard content that has since been
  // replaced.
  data = QGuiApplication::clipboard()->mimeData();
  EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
  EXPECT_EQ(data->text(), QStringLiteral("ada@acme.test"));

  // A wait still running when the card closes touches nothing.
  card->copyButton()->click();
  // The click just before has started a new wait. Passing 2000 ms outlasts it with the card
  // already gone.
  model->overlays()->dismiss();
  ground.reset();
  pass(2000ms);
}

// With the lead unlocked there is no address to copy and nothing to unlock, so the button is left
// out altogether.
TEST_F(LeadCardTest, AnUnlockedLeadWithoutAnAddressHasNoCopyButton) {
  signedInAs(Role::member);
  QJsonObject json = fullRowJson(QStringLiteral("e1"));
  json.insert("email", "");
  json.insert("locked", false);
  server.on("GET", recordPath(QStringLiteral("e1"))).stall();
  ASSERT_TRUE(open(rowOf(json)));
  EXPECT_FALSE(card->copyButton());
}

// A phone that is present but empty counts as locked, while a missing one gets no line. City and
// country are joined with a comma, and a country alone stands without one.
TEST_F(LeadCardTest, ContactLinesForPhoneAndPlace) {
  signedInAs(Role::member);
  struct Row {
    const char *name;
    std::optional<QString> phone, city, country;
    std::optional<QString> phoneLine, placeLine;
  };
  const std::vector<Row> rows{
      {"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"locked phone, country", QString(), std::nullopt, QStringLiteral("France"),
       QStringLiteral("Locked"), QStringLiteral("France")},
      {"both", QStringLiteral("+33 1"), QStringLiteral("Paris"), QStringLiteral("France"),
       QStringLiteral("+33 1"), QStringLiteral("Paris, France")},
  };
  for (const Row &row : rows) {
    Lead lead = rowOf(leadJson(QStringLiteral("c")));
    lead.phone = row.phone;
    lead.city = row.city;
    lead.country = row.country;
    server.on("GET", recordPath(QStringLiteral("c"))).stall();
    ASSERT_TRUE(open(lead));
    QWidget *header = card->findChild<QWidget *>(QStringLiteral("header"));
    ASSERT_TRUE(header);
    QStringList texts;
    for (SelectableText *label : header->findChildren<SelectableText *>()) {
      texts << label->text();
    }
    // The control character stands for a text no label carries, so a row without a phone line
    // expects the search to fail.
    EXPECT_EQ(texts.contains(row.phoneLine.value_or(QStringLiteral("\x01"))),
              row.phoneLine.has_value())
        << row.name;
    if (row.placeLine) {
      EXPECT_TRUE(texts.contains(*row.placeLine)) << row.name;
    }
    // One text is there in every case, and phone and place add one each: the bare lead has 1, the
    // other two have 3. This catches stray lines that the searches above would miss.
    EXPECT_EQ(texts.size(), 1 + int(row.phone.has_value()) + int(row.placeLine.has_value()))
        << row.name;
    model->overlays()->dismiss();
    ground.reset();
  }
}

TEST_F(LeadCardTest, LinkButtonsOpenThroughTheGuardedOpener) {
  signedInAs(Role::member);
  QList<QUrl> opened;
  // The replacement opener records addresses instead of opening them. It is shared beyond this
  // test and refers to a local list, so it must be removed before the test returns.
  ExternalLink::setOpener([&](const QUrl &url) {
    opened << url;
    return true;
  });
  Lead lead = rowOf(fullRowJson(QStringLiteral("w1")));
  lead.website = QStringLiteral("acme.test/pricing");
  // This link still gets its button, titled with the user name, but clicking it must not reach the
  // opener. Only the website ends up in the recorded list.
  lead.instagramUrl = QStringLiteral("javascript:alert(1)");
  lead.instagramUsername = QStringLiteral("ada");
  server.on("GET", recordPath(QStringLiteral("w1"))).stall();
  ASSERT_TRUE(open(lead));
  QWidget *links = card->findChild<QWidget *>(QStringLiteral("links"));
  ASSERT_TRUE(links);
  QStringList titles;
  for (VtoButton *button : links->findChildren<VtoButton *>()) {
    titles << button->title();
  }
  EXPECT_EQ(titles, (QStringList{"LinkedIn profile", "@ada", "acme.test"}));
  VtoButton *site = buttonOf(links, QStringLiteral("acme.test"));
  // A website given without a scheme gets https. The button shows just the host, while the tooltip
  // and the opened address keep the path.
  EXPECT_EQ(TooltipModifier::of(site)->text(), QStringLiteral("https://acme.test/pricing"));
  site->click();
  buttonOf(links, QStringLiteral("@ada"))->click();
  EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://acme.test/pricing"))});
  ExternalLink::setOpener(nullptr);

  // Without links there is no row.
  model->overlays()->dismiss();
  ground.reset();
  ASSERT_TRUE(open(rowOf(leadJson(QStringLiteral("w2")))));
  EXPECT_FALSE(card->findChild<QWidget *>(QStringLiteral("links")));
}

// A window 500 high caps the scroll area at 320 and one 1000 high at 620. The first size is set
// before opening and the second while the card is up, so the cap must follow both.
TEST_F(LeadCardTest, TheScrollCapFollowsTheWindowAndTallCardsScroll) {
  signedInAs(Role::member);
  model->overlays()->setWindowSize(QSizeF(1320, 500));
  const QJsonObject row = fullRowJson(QStringLiteral("h1"));
  server.on("GET", recordPath(QStringLiteral("h1"))).json(200, fullRecordJson(row));
  ASSERT_TRUE(open(rowOf(row)));
  EXPECT_EQ(card->scroll()->maxHeight(), 320);
  ASSERT_TRUE(waitUntil([&] { return card->detail().has_value(); }));
  settle();
  // Read together, these two show that the content really scrolls: the column is taller than the
  // cap while the visible part stays within it. The record has to be in first, since it fills the
  // card.
  EXPECT_LE(card->scroll()->currentHeight(), 320);
  EXPECT_GT(card->column()->height(), 320);
  model->overlays()->setWindowSize(QSizeF(1320, 1000));
  EXPECT_EQ(card->scroll()->maxHeight(), 620);
}

} // namespace leadcardtest
} // namespace vto::test
