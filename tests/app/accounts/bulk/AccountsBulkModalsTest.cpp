/*
 * Checks the two modals behind the accounts selection bar, one for tags and one for the tracking
 * domain, from the pressed button to the JSON body of the bulk request. The selected rows decide
 * what a modal starts with or offers; confirming closes it and hands the value to a callback,
 * which on the page leads to the request. Some tests open a modal directly with a callback of
 * their own, others go through press() and read what was sent with sentBody(). The page tests run
 * in both colour schemes, while the host name rules are tested without a window.
 */
#include "accounts/AccountsSelectionFixture.h"

#include "accounts/bulk/AccountsSelectionBar.h"
#include "accounts/bulk/BulkTagsModal.h"
#include "accounts/bulk/BulkTrackingModal.h"
#include "accounts/detail/AccountDetail.h"
#include "accounts/detail/TagEditor.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoTextField.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

namespace vto::test {
namespace accountsbulkmodalstest {

class AccountsBulkModalsTest : public AccountsSelectionFixture {
protected:
  void SetUp() override {
    AccountsSelectionFixture::SetUp();
    shotPrefix = QStringLiteral("accounts-bulk-modals");
  }

  // Ticks `ids` in the open page and presses the bar's button titled `title`.
  void press(const QStringList &ids, const QString &title) {
    for (const QString &id : ids) {
      // toggle() flips a tick, so rows still ticked from an earlier round would be cleared;
      // callers that press repeatedly empty the selection between rounds.
      accounts().toggle(id);
    }
    settle();
    VtoButton *button = page->selectionBar()->button(title);
    // A failed assertion leaves this helper but not the test, so each caller checks for the modal
    // itself.
    ASSERT_TRUE(button) << qPrintable(title);
    ASSERT_TRUE(button->isEnabled()) << qPrintable(title);
    button->click();
    settle();
  }

  // Null both when nothing is open and when the open modal is of another type.
  template <typename Modal> Modal *shown() const {
    if (!model->overlays()->modal()) {
      return nullptr;
    }
    return qobject_cast<Modal *>(model->overlays()->modal()->content());
  }

  // The body of the bulk request after the first `before` ones, once it has come.
  QJsonObject sentBody(qsizetype before = 0) {
    // The request may go out after the click has returned, so this waits until there are more
    // bodies than before. If none comes, the check fails and the caller compares with an empty
    // object.
    EXPECT_TRUE(waitUntil([&] { return bulkBodies().size() > before; }));
    return bulkBodies().value(before);
  }

  // The text of the modal shown in a text block, when one shows it.
  bool showsText(QWidget *modal, const QString &text) const {
    const auto blocks = modal->findChildren<TextBlock *>();
    return std::any_of(blocks.cbegin(), blocks.cend(),
                       [&](const TextBlock *block) { return block->text() == text; });
  }

  void answerBulk() {
    server.on("POST", bulkPath).json(200, QJsonObject{{"ok", 1}, {"failed", QJsonArray{}}});
  }
};

TEST(BulkTrackingHost, NormalisesTheDraftAndChecksTheWholeHost) {
  struct Case {
    const char *draft;
    QString host;
    bool valid;
  };
  const Case cases[] = {
      {"HTTPS://Track.Acme.COM/Path/To?x=1", "track.acme.com", true},
      {"http://track.acme.com", "track.acme.com", true},
      {"ftp://track.acme.com", "ftp:", false},
      {"track.{domain}", "track.{domain}", true},
      {"  \t ", "", false},
      {"track_1.acme.com", "track_1.acme.com", false},
      {"localhost", "localhost", false},
      {"track.acme.com\n", "track.acme.com", true},
      {"-track.acme.com", "-track.acme.com", false},
      {"track.acme.c0m", "track.acme.c0m", false},
      {"t\u00e9st.acme.com", "t\u00e9st.acme.com", false},
  };
  for (const Case &c : cases) {
    const QString host = BulkTrackingModal::normalize(QString::fromUtf8(c.draft));
    EXPECT_EQ(host, c.host) << c.draft;
    EXPECT_EQ(BulkTrackingModal::isHost(host), c.valid) << c.draft;
  }
  // A final line break never passes as the end of a host.
  EXPECT_FALSE(BulkTrackingModal::isHost(QStringLiteral("track.acme.com\n")));
  // 2 + 250 + 4 makes 256 characters, above the 253 a DNS name may have, and the middle label is
  // above its limit of 63.
  EXPECT_FALSE(BulkTrackingModal::isHost(QStringLiteral("a.") + QString(250, u'b') + ".com"));
  EXPECT_TRUE(BulkTrackingModal::isHost(BulkTrackingModal::sampleDomain));
}

TEST_P(AccountsBulkModalsTest, TheTrackingModalSendsTheHostAloneOrNothingToRemoveIt) {
  openPage();
  struct Case {
    const char *typed;
    // Two levels: an outer none means the callback is not called, an inner none means it is called
    // without a host, which asks for removal.
    std::optional<std::optional<QString>> sent; // none: the modal stays with its message
  };
  const Case cases[] = {
      {"HTTPS://Track.Acme.COM/path", std::optional<QString>(QStringLiteral("track.acme.com"))},
      {"track.{domain}", std::optional<QString>(QStringLiteral("track.{domain}"))},
      {"", std::optional<QString>()},
      {"   ", std::optional<QString>()},
      {"track_1.acme.com", std::nullopt},
      {"acme", std::nullopt},
  };
  for (const Case &c : cases) {
    int calls = 0;
    std::optional<QString> got;
    BulkTrackingModal *modal = BulkTrackingModal::open(
        "For the 2 selected accounts.", "track.{domain}", AccountDetail::trackingHost(),
        [&](std::optional<QString> host) {
          ++calls;
          got = host;
          EXPECT_FALSE(model->overlays()->modal().has_value()) << "done runs after closing";
        },
        model.get());
    ASSERT_TRUE(modal);
    EXPECT_EQ(modal->hostField()->text(), QStringLiteral("track.{domain}"));
    QLineEdit *edit = modal->hostField()->editor();
    // The field starts filled, so it is emptied by key before typing; in the empty case that
    // leaves a blank field to submit.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromUtf8(c.typed));
    // A confirmed modal may be deleted by the time events settle; the guarded pointer shows that a
    // refused one is still there.
    QPointer<BulkTrackingModal> alive(modal);
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    if (c.sent) {
      EXPECT_EQ(calls, 1) << c.typed;
      EXPECT_EQ(got, *c.sent) << c.typed;
      continue;
    }
    EXPECT_EQ(calls, 0) << c.typed;
    ASSERT_TRUE(alive);
    EXPECT_EQ(modal->error(),
              QStringLiteral("Enter a host name like track.acme.com, or track.{domain}"))
        << c.typed;
    // Comparing with std::string compares the letters; two const char pointers would be compared
    // by address.
    if (c.typed == std::string("acme")) {
      save(QStringLiteral("tracking-message"));
    }
    QTest::keyClick(edit, Qt::Key_Z);
    EXPECT_FALSE(modal->error().has_value()) << "an edit clears the message";
    model->overlays()->close();
    settle();
    EXPECT_EQ(calls, 0) << "Escape's way calls nothing";
  }
}

TEST_P(AccountsBulkModalsTest, TheTrackingDomainStartsFromWhatTheRowsShareAndSendsNullToRemove) {
  openPage();
  const QJsonObject shared{{"trackingDomain", "links.north.example"}};
  QJsonArray rows{
      mailboxJson("A", "a@north.example", "active", shared),
      mailboxJson("B", "b@north.example", "active", shared),
      mailboxJson("C", "c@north.example", "active", {{"trackingDomain", "go.north.example"}}),
      mailboxJson("D", "d@north.example"), mailboxJson("E", "e@north.example")};
  holdList(rows);
  settle();
  struct Case {
    QStringList ids;
    QString start;
  };
  // The field starts from a domain only if the selected rows all have the same one. A and C
  // differ, A and D have one between them, D and E have none, and each of these pairs falls back
  // to track.{domain}.
  const Case cases[] = {
      {{"A", "B"}, "links.north.example"},
      {{"A", "C"}, "track.{domain}"},
      {{"A", "D"}, "track.{domain}"},
      {{"D", "E"}, "track.{domain}"},
  };
  for (const Case &c : cases) {
    press(c.ids, QStringLiteral("Tracking domain"));
    auto *modal = shown<BulkTrackingModal>();
    ASSERT_TRUE(modal) << c.ids.join(',').toStdString();
    EXPECT_EQ(model->overlays()->modal()->title, QStringLiteral("Set tracking domain"));
    EXPECT_EQ(modal->hostField()->text(), c.start) << c.ids.join(',').toStdString();
    EXPECT_TRUE(showsText(
        modal, QStringLiteral("{domain} is each account\u2019s own email domain, so track.{domain} "
                              "gives ada@acme.com track.acme.com. Each host needs a CNAME record "
                              "to ") +
                   AccountDetail::trackingHost() + QStringLiteral(".")));
    if (c.ids == QStringList{"A", "B"}) {
      save(QStringLiteral("tracking"));
    }
    model->overlays()->close();
    accounts().selectAll(false);
    settle();
  }

  answerBulk();
  press({"A", "C"}, QStringLiteral("Tracking domain"));
  auto *modal = shown<BulkTrackingModal>();
  ASSERT_TRUE(modal);
  // An empty field is sent as an explicit null, not left out: a body without the trackingDomain
  // key would fail the comparison.
  modal->hostField()->setText(QString());
  modal->confirmButton()->click();
  EXPECT_EQ(sentBody(), (QJsonObject{{"action", "set_tracking_domain"},
                                     {"ids", QJsonArray{"A", "C"}},
                                     {"trackingDomain", QJsonValue::Null}}));
}

TEST_P(AccountsBulkModalsTest, ThirtyOfferedTagsShowAndEachChipMovesIntoTheEditorAsItIs) {
  openPage();
  QList<QString> offered;
  // Two padded digits keep the names in number order, Tag00 to Tag44; the modal shows Tag00 to
  // Tag29 and holds back 15.
  for (int i = 0; i < 45; ++i) {
    offered << QStringLiteral("Tag%1").arg(i, 2, 10, QLatin1Char('0'));
  }
  QStringList got;
  int calls = 0;
  BulkTagsModal *modal = BulkTagsModal::open(
      "Add tags", "To the 2 selected accounts.", offered, "Add tags", ButtonVariant::primary, true,
      [&](QStringList tags) {
        ++calls;
        got = tags;
      },
      model.get());
  ASSERT_TRUE(modal);
  EXPECT_EQ(modal->suggestions(), QStringList(offered.mid(0, 30)));
  EXPECT_FALSE(modal->confirmButton()->isEnabled()) << "one tag needed";
  save(QStringLiteral("tags"));

  QAbstractButton *chip = modal->suggestion(QStringLiteral("Tag03"));
  ASSERT_TRUE(chip);
  QTest::mouseClick(chip, Qt::LeftButton);
  settle();
  EXPECT_EQ(modal->tags(), (QStringList{"Tag03"})) << "kept in its case";
  EXPECT_EQ(modal->editor()->tags(), (QStringList{"Tag03"}));
  EXPECT_FALSE(modal->suggestions().contains(QStringLiteral("Tag03")));
  // With Tag03 moved out, 44 remain and the limit of 30 is filled again by Tag30.
  EXPECT_EQ(modal->suggestions().size(), 30);
  EXPECT_EQ(modal->suggestions().constLast(), QStringLiteral("Tag30")) << "the next one shows";
  EXPECT_TRUE(modal->confirmButton()->isEnabled());

  // Return adds the typed tag and never submits; a refused one empties the field.
  QLineEdit *edit = modal->editor()->field()->editor();
  edit->setFocus();
  // Typed text is trimmed and put in small letters, unlike a chip's: North with spaces becomes
  // north.
  QTest::keyClicks(edit, QStringLiteral("  North "));
  QTest::keyClick(edit, Qt::Key_Return);
  settle();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(modal->tags(), (QStringList{"Tag03", "north"}));
  QTest::keyClicks(edit, QStringLiteral("north"));
  QTest::keyClick(edit, Qt::Key_Return);
  settle();
  // north is already chosen, so the second one is dropped and the list stays at two.
  EXPECT_EQ(modal->editor()->draft(), QString());
  EXPECT_EQ(modal->tags(), (QStringList{"Tag03", "north"}));
  save(QStringLiteral("tags-chosen"));
  EXPECT_TRUE(model->overlays()->modal().has_value());

  // Removing a tag in the editor offers it again, in its place.
  QTest::mouseClick(modal->editor()->removeButtons().first(), Qt::LeftButton);
  settle();
  EXPECT_EQ(modal->tags(), (QStringList{"north"}));
  // Index 3 is Tag03's old place: the offer keeps the given order instead of appending what comes
  // back.
  EXPECT_EQ(modal->suggestions().value(3), QStringLiteral("Tag03"));

  modal->confirmButton()->click();
  settle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, (QStringList{"north"}));
  EXPECT_FALSE(model->overlays()->modal().has_value());
}

TEST_P(AccountsBulkModalsTest, EachTagsUseOffersItsTagsAndSendsItsAction) {
  openPage();
  QJsonArray rows{
      mailboxJson("A", "a@north.example", "active", {{"tags", QJsonArray{"warm", "Bison"}}}),
      mailboxJson("B", "b@north.example", "paused", {{"tags", QJsonArray{"cold", "warm"}}}),
      mailboxJson("C", "c@north.example", "active", {{"tags", QJsonArray{"Zed", "eu"}}}),
      mailboxJson("D", "d@north.example"), mailboxJson("E", "e@north.example")};
  serveList(rows); // each run reloads the list
  holdList(rows);
  settle();
  struct Case {
    QString button;
    QString title;
    QString text;
    QStringList offered;
    bool needsOne;
    QString action;
  };
  // What is offered depends on the action. Adding offers the tags of all rows; removing offers
  // those on A or B, even if just one of them has it, as with cold; Add to Bison offers all rows'
  // tags except Bison. The order is by character code, so capitals come first: Bison, Zed, cold.
  // Add to Bison can be confirmed without a tag and then sends an empty array.
  const Case cases[] = {
      {"Add tags",
       "Add tags",
       "To the 2 selected accounts.",
       {"Bison", "Zed", "cold", "eu", "warm"},
       true,
       "add_tags"},
      {"Remove tags",
       "Remove tags",
       "From the 2 selected accounts.",
       {"Bison", "cold", "warm"},
       true,
       "remove_tags"},
      {"Add to Bison",
       "Add to Bison",
       "2 selected accounts into Email Bison, warm-up on, with these tags there. Each gets the "
       "Bison tag here once it\u2019s in.",
       {"Zed", "cold", "eu", "warm"},
       false,
       "add_to_bison"},
  };
  for (const Case &c : cases) {
    // Bodies pile up over the rounds, so the count before the press is the index of this round's
    // body.
    const qsizetype before = bulkBodies().size();
    server.on("POST", bulkPath).json(200, QJsonObject{{"ok", 2}, {"failed", QJsonArray{}}});
    press({"A", "B"}, c.button);
    auto *modal = shown<BulkTagsModal>();
    ASSERT_TRUE(modal) << qPrintable(c.button);
    EXPECT_EQ(model->overlays()->modal()->title, c.title);
    EXPECT_EQ(model->overlays()->modal()->width, 420);
    EXPECT_TRUE(showsText(modal, c.text)) << qPrintable(c.button);
    EXPECT_EQ(modal->suggestions(), c.offered) << qPrintable(c.button);
    EXPECT_EQ(modal->confirmButton()->title(), c.title);
    EXPECT_EQ(modal->confirmButton()->isEnabled(), !c.needsOne) << qPrintable(c.button);
    QJsonArray tags;
    if (c.needsOne) {
      ASSERT_TRUE(modal->suggestion(QStringLiteral("warm")));
      modal->suggestion(QStringLiteral("warm"))->click();
      tags.append("warm");
    }
    if (c.action == QStringLiteral("add_to_bison")) {
      save(QStringLiteral("bison"));
    }
    modal->confirmButton()->click();
    EXPECT_EQ(sentBody(before),
              (QJsonObject{{"action", c.action}, {"ids", QJsonArray{"A", "B"}}, {"tags", tags}}))
        << qPrintable(c.button);
    // Waiting for the run to end keeps its reload and its outcome from falling into the next
    // round.
    ASSERT_TRUE(waitUntil([&] { return !accounts().bulkBusy().has_value(); }));
    settle();
    accounts().selectAll(false);
  }
}

TEST_P(AccountsBulkModalsTest, OnlyAConfirmedModalCallsDoneAndOnlyOnce) {
  openPage();
  // One counter serves all four modals: it must stay at 0 through Escape, cancel and replacement,
  // and reach 1 with the final confirmation.
  int calls = 0;
  // Escape.
  BulkTagsModal::open(
      "Add to Bison", "Text", {"a"}, "Add to Bison", ButtonVariant::primary, false,
      [&](QStringList) { ++calls; }, model.get());
  settle();
  QWidget *focused = QApplication::focusWidget();
  // focusWidget() is null when no widget of the application has keyboard focus, so the key goes to
  // the window then.
  QTest::keyClick(focused != nullptr ? focused : window.get(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(model->overlays()->modal().has_value());
  // Cancel.
  BulkTrackingModal *tracking = BulkTrackingModal::open(
      "Text", "track.acme.com", "cname.example", [&](std::optional<QString>) { ++calls; },
      model.get());
  ASSERT_TRUE(tracking);
  tracking->cancelButton()->click();
  settle();
  EXPECT_FALSE(model->overlays()->modal().has_value());
  // Replaced by another modal: a late press of the first does nothing.
  QPointer<BulkTagsModal> tags = BulkTagsModal::open(
      "Add to Bison", "Text", {"a"}, "Add to Bison", ButtonVariant::primary, false,
      [&](QStringList) { ++calls; }, model.get());
  tracking = BulkTrackingModal::open(
      "Text", "track.acme.com", "cname.example", [&](std::optional<QString>) { ++calls; },
      model.get());
  settle();
  // The replaced modal may already have been deleted, so submit() is called just if the guarded
  // pointer still holds.
  if (tags) {
    tags->submit();
  }
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(shown<BulkTrackingModal>(), tracking);
  // Return twice: one call.
  QTest::keyClick(tracking->hostField()->editor(), Qt::Key_Return);
  if (QPointer<BulkTrackingModal>(tracking)) {
    tracking->submit();
  }
  settle();
  EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Schemes, AccountsBulkModalsTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? std::string("dark")
                                                                  : std::string("light");
                         });

} // namespace accountsbulkmodalstest
} // namespace vto::test
