/*
 * Drives the webhooks card of the integrations tab against a scripted server, from its summaries
 * and badges to the add and edit form, the archive and the signing secret. A test signs in, sets
 * the server's answers, opens the tab and then calls the card's tasks or clicks its controls. The
 * answers must be in place before the step that asks for them, since a change is followed by a
 * reload that reads the list again. Checks then compare the recorded requests, the toasts and what
 * the card or form shows. The last suite repeats the main views as pictures in the light and dark
 * schemes.
 */
#include "IntegrationsFixture.h"

#include "settings/connections/WebhookModal.h"

#include "design/controls/SelectableText.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoToggle.h"
#include "models/integrations/Webhook.h"
#include "tables/table/TableListView.h"
#include "tables/table/VtoTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vto::test {
namespace webhookscardtest {

// Dereferences the parse result unchecked, so the JSON handed in has to be a complete webhook.
Webhook webhookOf(const QJsonObject &json) {
  return *Webhook::fromJson(json);
}

// The order matters as well as the names: the form's boxes and the events it sends follow it. Box
// 0 is email_sent, box 3 reply_received and box 9 account_error.
const QStringList allTen{"email_sent",        "email_opened",          "link_clicked",
                         "reply_received",    "auto_reply_received",   "email_bounced",
                         "lead_unsubscribed", "lead_interest_changed", "campaign_completed",
                         "account_error"};

// Adds shortcuts to the card, its form and its row buttons on top of the shared tab fixture, which
// owns the server, the model and the list of toasts.
class WebhooksCardTest : public IntegrationsFixture {
protected:
  WebhooksCard &card() const { return *integrations->webhooks(); }
  // Null once no webhook form is open, which is how the tests see that a save has closed it.
  WebhookModal *form() const { return modalOf<WebhookModal>(); }

  // The tab with one live webhook "CRM" (and `more`), the rest empty.
  void openWith(const QJsonArray &live, qint64 archived = 0, const QJsonArray &old = QJsonArray()) {
    // The live and the archived list are two answers of one path. `archived` is the count that
    // comes with the live list and need not match the rows in `old`.
    serveAll(catalogJson({}), {}, {}, webhookListJson(live, archived), webhookListJson(old));
    openTab();
  }

  // The test button of the live row `id`, with the pointer moved onto that row.
  VtoIconButton *testButton(const QString &id) {
    // The row's buttons live in one actions widget of the table, so the pointer has to be on a row
    // before its button can be looked up. The sync and the first settle bring the rows up to date,
    // because a reload may have changed them. Pass an id that the table shows, as no move is sent
    // without a match. The result is null when the table has no actions widget.
    VtoTable<Webhook> &table = *card().liveTable();
    table.sync();
    settle();
    for (qsizetype i = 0; i < table.shownRowCount(); ++i) {
      if (table.rowAt(i).id == id) {
        // The rectangle is in the coordinates of the rows' viewport, so the event goes to that
        // viewport and not to the table.
        const QRect row = table.listView()->rowRect(int(i));
        QMouseEvent move(QEvent::MouseMove, QPointF(row.center()),
                         table.rowsViewport()->mapToGlobal(QPointF(row.center())), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table.rowsViewport(), &move);
      }
    }
    // Lets the table react to the move before its actions widget is read.
    settle();
    QWidget *actions = table.actionsWidget();
    return actions != nullptr ? actions->findChild<VtoIconButton *>() : nullptr;
  }

  // The requests for the archived list.
  qsizetype archivedLoads() const {
    // Both lists share a path and differ in the query, so counting by path alone would mix them.
    // Opening the archive adds two to the count by path and one to this count.
    return std::count_if(server.requests().cbegin(), server.requests().cend(),
                         [](const RecordedRequest &r) {
                           return r.path() == webhooksPath && r.query() == "archived=1";
                         });
  }

  // Starts `task` as the card's buttons do and lets it run to its end.
  void run(QCoro::Task<> task) { finish(std::move(task)); }
};

// Four wordings by case: the full set, one known event by its label, one unknown event by its raw
// key, and otherwise a number. The empty list falls in the last case and reads "0 events".
TEST_F(WebhooksCardTest, EventsSummaryWordsTheEvents) {
  const struct {
    QStringList events;
    QString text;
  } cases[] = {{allTen, "All events"},
               {{"reply_received"}, "Reply received"},
               {{"lead_replied_twice"}, "lead_replied_twice"},
               {{"email_sent", "email_opened"}, "2 events"},
               {{}, "0 events"}};
  for (const auto &c : cases) {
    EXPECT_EQ(eventsSummary(c.events), c.text) << c.text.toStdString();
  }
}

// The flag beside the text follows the error and not the code. An empty delivery reads "Failed"
// with the flag off, while 500 with an error keeps its code and turns the flag on.
TEST_F(WebhooksCardTest, LastDeliveryBadges) {
  const struct {
    const char *name;
    // No value stands for a webhook that has had no delivery, which gives no badge. An empty
    // object is a delivery without details and does give one.
    std::optional<QJsonObject> delivery;
    std::optional<std::pair<QString, bool>> badge;
  } cases[] = {
      {"none", std::nullopt, std::nullopt},
      {"a test answered 200", QJsonObject{{"statusCode", 200}, {"test", true}},
       std::pair(QStringLiteral("200 \u00B7 test"), false)},
      {"no code with an error", QJsonObject{{"error", "timed out"}},
       std::pair(QStringLiteral("Failed"), true)},
      {"no code, no error", QJsonObject{}, std::pair(QStringLiteral("Failed"), false)},
      {"a code with an error", QJsonObject{{"statusCode", 500}, {"error", "server error"}},
       std::pair(QStringLiteral("500"), true)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WebhooksCard::lastDeliveryBadge(
                  webhookOf(webhookJson("w", "n", {"reply_received"}, c.delivery))),
              c.badge);
  }
}

// A test that the server accepts can still report a failed delivery: the POST answers 200 in all
// three cases, and the toast is worded from the body. The list reloads once in each case.
TEST_F(WebhooksCardTest, ATestReloadsThenToastsItsOutcome) {
  signedIn();
  openWith({webhookJson("w1", "CRM")});
  // An error text decides for the failure wording. Without one the toast names the status code, or
  // "-" when the code is absent.
  const struct {
    QJsonObject delivery;
    QString toast;
  } cases[] = {
      {QJsonObject{{"statusCode", 200}, {"test", true}},
       "Test sent to \u201CCRM\u201D: answered 200"},
      {QJsonObject{{"test", true}}, "Test sent to \u201CCRM\u201D: answered -"},
      {QJsonObject{{"statusCode", 502}, {"error", "Bad gateway"}},
       "Test to \u201CCRM\u201D failed: Bad gateway"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.toast.toStdString());
    // Good for one request, so each case uses up its own answer and leaves nothing for the next.
    server.on("POST", "/api/v1/w/north/webhooks/w1/test").json(200, c.delivery).once();
    const qsizetype loads = count("GET", webhooksPath);
    // Takes the row from the list again in each round, because the round before has reloaded it.
    run(card().test(card().live().value()->items.first()));
    EXPECT_EQ(count("GET", webhooksPath), loads + 1);
    EXPECT_EQ(everyToast.constLast(), c.toast);
    // The id has to leave the waiting set when the task ends, or the row's button would stay
    // disabled.
    EXPECT_TRUE(card().testing().isEmpty());
  }
  // This is the toast of the last case, the one whose delivery carried an error.
  const Toasts::Toast &last = model->toasts()->toasts().constLast();
  EXPECT_EQ(last.tone, Toasts::Tone::error);
}

// Here the test request itself is refused, so there is no delivery to show and no reason to load
// the list again. The waiting mark has to go on this path too.
TEST_F(WebhooksCardTest, ARefusedTestToastsAndReloadsNothing) {
  signedIn();
  openWith({webhookJson("w1", "CRM")});
  server.on("POST", "/api/v1/w/north/webhooks/w1/test")
      .json(422, QJsonObject{{"title", "Slow down"}});
  // Taken after the tab has opened, so only a load caused by the test could change it.
  const qsizetype loads = count("GET", webhooksPath);
  run(card().test(card().live().value()->items.first()));
  EXPECT_EQ(count("GET", webhooksPath), loads);
  ASSERT_FALSE(everyToast.isEmpty());
  EXPECT_TRUE(everyToast.constLast().contains("Slow down"));
  EXPECT_TRUE(card().testing().isEmpty());
}

// The waiting state is a set of ids and not a single one. With a single id the second test would
// overwrite the first, and the end of either would free both rows.
TEST_F(WebhooksCardTest, TwoTestsKeepTheirOwnRowsWaiting) {
  signedIn();
  openWith({webhookJson("w1", "CRM"), webhookJson("w2", "Slack")});
  // Holding both answers keeps the two tests in flight together, so the state between them can be
  // checked.
  server.on("POST", "/api/v1/w/north/webhooks/w1/test").json(200, QJsonObject{}).hold();
  server.on("POST", "/api/v1/w/north/webhooks/w2/test").json(200, QJsonObject{}).hold();
  // A copy of the rows, because each finished test reloads the card's list while these are still
  // in use.
  const QList<Webhook> rows = card().live().value()->items;
  // Both tasks are kept in variables, so they run side by side and can be finished at the end.
  auto first = card().test(rows.at(0));
  auto second = card().test(rows.at(1));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
  EXPECT_EQ(card().testing(), (QSet<QString>{"w1", "w2"}));
  // One button is looked up at a time, since each call moves the pointer to the row it names.
  ASSERT_TRUE(testButton("w1"));
  EXPECT_FALSE(testButton("w1")->isEnabled());
  EXPECT_FALSE(testButton("w2")->isEnabled());
  // Held answers are numbered from 0 in the order they arrived, so this one belongs to w1. Once it
  // is gone, w2 is number 0, which is why the second release uses the same index.
  server.release(0);
  ASSERT_TRUE(waitUntil([&] { return !card().testing().contains("w1"); }));
  EXPECT_TRUE(card().testing().contains("w2")) << "the first to end leaves the second waiting";
  EXPECT_TRUE(testButton("w1")->isEnabled());
  EXPECT_FALSE(testButton("w2")->isEnabled());
  server.release(0);
  finish(std::move(first));
  finish(std::move(second));
  EXPECT_TRUE(card().testing().isEmpty());
}

// Goes through one webhook three times: a declined delete, an accepted one and the undo. Each step
// sets the list that the following reload is to find.
TEST_F(WebhooksCardTest, DeleteAsksThenArchivesWithUndo) {
  signedIn();
  openWith({webhookJson("w1", "CRM")});
  const QByteArray path = "/api/v1/w/north/webhooks/w1";
  const Webhook webhook = card().live().value()->items.first();
  // The task stops at its question, so it can't be finished until the dialog is up and answered.
  auto declined = card().deleteWebhook(webhook);
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Delete the webhook \u201CCRM\u201D?");
  answerConfirm(false);
  finish(std::move(declined));
  EXPECT_EQ(count("DELETE", path), 0);

  server.on("DELETE", path).reply(204);
  // Set before the answer to the question, because the reload follows the delete at once. It holds
  // no live rows and an archived count of 1.
  server.on("GET", webhooksPath).json(200, webhookListJson({}, 1));
  auto deleting = card().deleteWebhook(webhook);
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  finish(std::move(deleting));
  // The empty query is what makes this a move to the archive. Deleting for good uses the same path
  // with permanent=1.
  EXPECT_EQ(last("DELETE", path)->query(), "");
  EXPECT_TRUE(card().live().value()->items.isEmpty()) << "reloaded before the toast";
  // A copy, because the undo below adds a toast of its own to the list this one comes from.
  const Toasts::Toast undo = model->toasts()->toasts().constLast();
  EXPECT_EQ(undo.message, "Deleted \u201CCRM\u201D. It\u2019s in Archived.");
  EXPECT_EQ(undo.tone, Toasts::Tone::standard);
  ASSERT_TRUE(undo.hasAction());
  EXPECT_EQ(undo.actionLabel, "Undo");

  server.on("POST", "/api/v1/w/north/webhooks/w1/restore").reply(204);
  server.on("GET", webhooksPath).json(200, webhookListJson({webhookJson("w1", "CRM")}));
  // Calls the toast's action directly, as its button would. It has no task to finish, so the toast
  // it ends with is waited for.
  undo.action();
  ASSERT_TRUE(
      waitUntil([&] { return everyToast.constLast() == "Webhook \u201CCRM\u201D restored"; }));
  // Checked right after the toast without another wait, so the list has to be reloaded before the
  // toast appears.
  EXPECT_EQ(card().live().value()->items.size(), 1);
}

// Follows the archive from its button to a permanent delete and back. The button's number comes
// with the live list, so the archived list needn't load until the archive opens.
TEST_F(WebhooksCardTest, TheArchiveOpensWithBothListsAndDeletesForGood) {
  signedIn();
  QJsonObject gone = webhookJson("w9", "Old");
  gone.insert("archivedAt", "2026-03-02T10:00:00Z");
  // An unreadable time must give "-" in the date column. The third row gets no time inserted here
  // and has to end the same way.
  QJsonObject unreadable = webhookJson("w8", "Odd");
  unreadable.insert("archivedAt", "not a time");
  // The count 1234 and the three archived rows differ on purpose of the check: the title shows the
  // server's number with a thousands separator, not the number of rows.
  openWith({webhookJson("w1", "CRM")}, 1234, {gone, unreadable, webhookJson("w7", "None")});
  EXPECT_EQ(card().archivedButton()->title(), "Archived (1,234)");
  EXPECT_TRUE(card().archivedButton()->isVisibleTo(integrations));
  EXPECT_EQ(archivedLoads(), 0);
  // Counts both lists, so the two loads on opening raise it by 2 while archivedLoads() rises from
  // 0 to 1.
  const qsizetype lists = count("GET", webhooksPath);
  card().archivedButton()->click();
  settleLoads();
  EXPECT_TRUE(card().showsArchived());
  EXPECT_EQ(count("GET", webhooksPath), lists + 2) << "both lists";
  EXPECT_EQ(archivedLoads(), 1);
  const QList<Webhook> old = card().old().value()->items;
  // Stops the test here on a short list, since the lines below read positions 0 to 2.
  ASSERT_EQ(old.size(), 3);
  // Thirty days after March 2 is April 1, because March has 31 days: 29 days lead to March 31 and
  // one more to April 1.
  EXPECT_EQ(Format::dayMonthYearAfter30Days(old.at(0).archivedAt), "Apr 1, 2026");
  EXPECT_EQ(Format::dayMonthYearAfter30Days(old.at(1).archivedAt), "-");
  EXPECT_EQ(Format::dayMonthYearAfter30Days(old.at(2).archivedAt), "-");

  const QByteArray path = "/api/v1/w/north/webhooks/w9";
  server.on("DELETE", path).reply(204);
  auto forGood = card().deleteForGood(old.at(0));
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Delete \u201COld\u201D for good?");
  EXPECT_EQ(confirmBody(), "It and its signing secret go now. This can\u2019t be undone.");
  answerConfirm(true);
  finish(std::move(forGood));
  // Tells the permanent delete from the one that archives, which has no query.
  EXPECT_EQ(last("DELETE", path)->query(), "permanent=1");
  EXPECT_EQ(everyToast.constLast(), "Webhook \u201COld\u201D deleted for good");

  // Counts requests of any kind, so a reload of either list on the way back would show.
  const qsizetype before = server.requests().size();
  card().backButton()->click();
  settle();
  EXPECT_FALSE(card().showsArchived());
  EXPECT_EQ(server.requests().size(), before) << "going back reloads nothing";
}

// With no list held, a failed load puts the error in place of the table. A good retry swaps them
// back.
TEST_F(WebhooksCardTest, TheErrorViewShowsOnlyWithNothingHeld) {
  signedIn();
  serveAll();
  // Overrides just the webhook list after serveAll(), so the other parts of the tab still load.
  server.on("GET", webhooksPath).json(500, QJsonObject{{"title", "Down"}});
  openTab();
  ASSERT_TRUE(card().errorState());
  EXPECT_TRUE(card().errorState()->isVisibleTo(integrations));
  EXPECT_FALSE(card().liveTable()->isVisibleTo(integrations));
  // The new answer has to be set before the click, or the retry would meet the 500 again.
  server.on("GET", webhooksPath).json(200, webhookListJson({webhookJson("w1", "CRM")}));
  card().errorState()->retryButton()->click();
  settleLoads();
  EXPECT_FALSE(card().errorState()->isVisibleTo(integrations));
  EXPECT_TRUE(card().liveTable()->isVisibleTo(integrations));
}

// Covers the form without a single save reaching the server: its first values, the box for all
// events, the length limits and the messages.
TEST_F(WebhooksCardTest, ANewWebhooksFormAndItsChecks) {
  signedIn();
  openWith({});
  card().newWebhook();
  WebhookModal *modal = form();
  ASSERT_TRUE(modal);
  EXPECT_EQ(model->overlays()->modal()->title, "New webhook");
  EXPECT_EQ(model->overlays()->modal()->width, WebhookModal::width);
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), modal->saveButton());
  EXPECT_EQ(modal->saveButton()->title(), "Add webhook");
  // A new webhook starts with one event ticked, so the box for all events starts off.
  EXPECT_EQ(modal->events(), QSet<QString>{"reply_received"});
  EXPECT_FALSE(modal->allEventsBox()->isOn());
  EXPECT_TRUE(modal->enabledToggle()->isOn());
  // The secret can be asked for only from the form of an existing webhook.
  EXPECT_FALSE(modal->secretButton());

  modal->allEventsBox()->click();
  EXPECT_EQ(modal->events().size(), 10);
  for (VtoCheckbox *box : modal->eventBoxes()) {
    EXPECT_TRUE(box->isOn());
  }
  // Leaves nine of ten ticked, which has to turn the box for all events off.
  modal->eventBoxes().at(2)->click();
  EXPECT_FALSE(modal->allEventsBox()->isOn());
  // From nine events the first click ticks all ten and the second clears them, so two clicks are
  // needed to reach none.
  modal->allEventsBox()->click();
  modal->allEventsBox()->click();
  EXPECT_TRUE(modal->events().isEmpty());

  // One character over the limit: 61 are typed and 60 stay.
  type(modal->nameField(), QString(61, QLatin1Char('n')));
  EXPECT_EQ(modal->nameField()->text().size(), 60);
  modal->urlField()->editor()->setText(QString());
  QTest::keyClicks(modal->urlField()->editor(), QStringLiteral("https://"));
  modal->urlField()->editor()->insert(QString(1993, QLatin1Char('u')));
  EXPECT_EQ(modal->urlField()->text().size(), 2000);
  // Spaces alone count as no name, because the value is trimmed before the check.
  type(modal->nameField(), QStringLiteral("   "));
  type(modal->urlField(), QStringLiteral("http://a.b"));
  // All three checks run in one save, so each field gets its message at once and not one per
  // attempt.
  modal->saveButton()->click();
  EXPECT_EQ(modal->nameError(), "Give the webhook a name");
  EXPECT_EQ(modal->urlError(), "Enter a URL that starts with https://");
  EXPECT_EQ(modal->eventsError(), "Pick at least one event");
  // Typing clears only its own message.
  type(modal->nameField(), QStringLiteral("CRM"));
  EXPECT_FALSE(modal->nameError());
  EXPECT_TRUE(modal->urlError());
  EXPECT_TRUE(modal->eventsError());
  modal->eventBoxes().at(0)->click();
  EXPECT_FALSE(modal->eventsError());
  EXPECT_TRUE(modal->urlError());
  // A form that fails its own checks must not send anything.
  EXPECT_EQ(count("POST", webhooksPath), 0);
}

// The scheme has to be in lower case, something has to follow it, and no white space may appear.
// The case with a line break at the end matters because `$` in a regular expression also matches
// just before a final line break.
TEST_F(WebhooksCardTest, OnlyLowerCaseHttpsAddressesPass) {
  const struct {
    QString url;
    bool passes;
  } cases[] = {{"https://a.b", true},      {"HTTPS://a.b", false}, {"http://a.b", false},
               {"https://", false},        {"https://a b", false}, {"https://a.b\n", false},
               {"https://a.b/x?y=1", true}};
  for (const auto &c : cases) {
    EXPECT_EQ(WebhookModal::isHttpsAddress(c.url), c.passes) << c.url.toStdString();
  }
  // The server gives a save error as plain text, so its wording decides where the form shows it.
  // Messages about the address go under that field and the rest in the banner.
  const struct {
    QString message;
    bool underUrl;
  } messages[] = {{"Invalid URL", true},
                  {"address unreachable", true},
                  {"HTTPS required", true},
                  {"Curly braces are not allowed", true},
                  {"Too many webhooks", false}};
  for (const auto &c : messages) {
    EXPECT_EQ(WebhookModal::concernsAddress(c.message), c.underUrl) << c.message.toStdString();
  }
}

// The list sent to the server follows the order of the boxes, not the order of the clicks.
TEST_F(WebhooksCardTest, AddingSendsTrimmedValuesInCatalogueOrder) {
  signedIn();
  openWith({});
  card().newWebhook();
  WebhookModal *modal = form();
  ASSERT_TRUE(modal);
  type(modal->nameField(), QStringLiteral("  CRM "));
  type(modal->urlField(), QStringLiteral(" https://hooks.example/in "));
  // The last box is clicked before the first, with reply_received already ticked. Sending in click
  // order would put account_error ahead of email_sent.
  modal->eventBoxes().at(9)->click();
  modal->eventBoxes().at(0)->click();
  modal->enabledToggle()->click();
  server.on("POST", webhooksPath).reply(204);
  // Read by the reload after the POST, whose own 204 brings no webhook back.
  server.on("GET", webhooksPath).json(200, webhookListJson({webhookJson("w1", "CRM")}));
  modal->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return form() == nullptr; }));
  EXPECT_EQ(lastBody("POST", webhooksPath),
            (QJsonObject{{"name", "CRM"},
                         {"url", "https://hooks.example/in"},
                         {"events", QJsonArray{"email_sent", "reply_received", "account_error"}},
                         {"enabled", false}}));
  EXPECT_EQ(everyToast.constLast(), "Webhook \u201CCRM\u201D added");
  EXPECT_EQ(card().live().value()->items.size(), 1) << "reloaded before the form closed";
}

// An event the form has no box for must survive an edit, or saving an unrelated change would drop
// it without notice.
TEST_F(WebhooksCardTest, EditingKeepsEventsTheCatalogueDoesNotKnow) {
  signedIn();
  openWith({webhookJson("w1", "CRM", {"lead_replied_twice", "email_opened"})});
  card().edit(card().live().value()->items.first());
  WebhookModal *modal = form();
  ASSERT_TRUE(modal);
  EXPECT_EQ(model->overlays()->modal()->title, "Edit \u201CCRM\u201D");
  EXPECT_EQ(modal->saveButton()->title(), "Save webhook");
  // Adds email_sent to the stored pair. Known events go out first in the order of the boxes, and
  // the unknown one follows them although it was stored first.
  modal->eventBoxes().at(0)->click();
  const QByteArray path = "/api/v1/w/north/webhooks/w1";
  server.on("PATCH", path).reply(204);
  modal->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return form() == nullptr; }));
  const RecordedRequest *patch = last("PATCH", path);
  ASSERT_TRUE(patch);
  // The edit goes out without a version condition, so the server gets no If-Match to compare.
  EXPECT_FALSE(patch->hasHeader("If-Match"));
  EXPECT_EQ(lastBody("PATCH", path).value("events").toArray(),
            (QJsonArray{"email_sent", "email_opened", "lead_replied_twice"}));
  EXPECT_EQ(everyToast.constLast(), "Webhook \u201CCRM\u201D saved");
}

// A refused save leaves the form open with what was typed. The message goes to one place only,
// either under the address or in the banner.
TEST_F(WebhooksCardTest, AFailedSaveLandsUnderTheAddressOrInTheBanner) {
  signedIn();
  openWith({});
  const struct {
    QString title;
    bool underUrl;
  } cases[] = {{"Invalid URL", true}, {"HTTPS required", true}, {"Too many webhooks", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    card().newWebhook();
    WebhookModal *modal = form();
    type(modal->nameField(), QStringLiteral("CRM"));
    type(modal->urlField(), QStringLiteral("https://hooks.example"));
    // Used up by this round's save, so the next title can't be met by an old answer.
    server.on("POST", webhooksPath).json(422, QJsonObject{{"title", c.title}}).once();
    modal->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !modal->isSaving(); }));
    EXPECT_EQ(modal->urlError().has_value(), c.underUrl);
    EXPECT_EQ(modal->formError().has_value(), !c.underUrl);
    EXPECT_EQ(modal->banner()->isVisibleTo(modal), !c.underUrl);
    // The same form object has to be still open, not a new one built after the failure.
    EXPECT_EQ(form(), modal);
    EXPECT_EQ(modal->nameField()->text(), "CRM");
    // Closes the form so that the next round starts from a new one without messages.
    model->overlays()->dismiss();
  }
}

// The secret is loaded only when asked for. A failed request leaves it hidden and the button ready
// for another try.
TEST_F(WebhooksCardTest, TheSecretShowsOnRequestCopiesAsOneAndIsNeverLogged) {
  signedIn();
  openWith({webhookJson("w1", "CRM")});
  // Starts before the form opens, so the requests for the secret fall inside the captured part.
  LogCapture log;
  const QByteArray path = "/api/v1/w/north/webhooks/w1/secret";
  card().edit(card().live().value()->items.first());
  WebhookModal *modal = form();
  ASSERT_TRUE(modal && modal->secretButton());
  // Fails the first click only. The second click gets the answer set further down.
  server.on("GET", path).json(500, QJsonObject{{"title", "Vault down"}}).once();
  modal->secretButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !everyToast.isEmpty(); }));
  EXPECT_TRUE(everyToast.constLast().contains("Vault down"));
  EXPECT_FALSE(modal->showsSecret());

  server.on("GET", path).json(200, QJsonObject{{"secret", "whsec_topsecret42"}});
  modal->secretButton()->click();
  ASSERT_TRUE(waitUntil([&] { return modal->showsSecret(); }));
  EXPECT_EQ(modal->secretText()->text(), "whsec_topsecret42");
  EXPECT_FALSE(modal->secretButton()->isVisibleTo(modal));
  // Writes the secret's own type to the log, which tests its debug output and makes sure the log
  // isn't empty. Searching an empty log would prove nothing.
  qDebug() << WebhookSecret{QStringLiteral("whsec_topsecret42")};
  // Emptied first, so text from an earlier copy can't pass for this one.
  QGuiApplication::clipboard()->clear();
  // The secret is 17 characters long, so this selects all of it.
  modal->secretText()->setSelection(0, 17);
  QTest::keyClick(modal->secretText(), Qt::Key_C, Qt::ControlModifier);
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->text(), "whsec_topsecret42");
  // Clipboard managers that know this hint, such as the one in KDE, keep the copied text out of
  // their history.
  EXPECT_EQ(data->data("x-kde-passwordManagerHint"), "secret");
  EXPECT_FALSE(everyToast.constLast().contains("whsec"));
  EXPECT_GT(log.size(), 0);
  EXPECT_FALSE(log.holds("whsec_topsecret42")) << log.linesHolding("whsec").toStdString();
}

// Takes the colour scheme as its parameter, so the pictures are made once in each scheme.
class WebhooksCardLook : public WebhooksCardTest,
                         public ::testing::WithParamInterface<ColorScheme> {};

// Walks through the views in one run, so the order counts: a form has to be dismissed before the
// next opens, and new answers come before the step that loads them.
TEST_P(WebhooksCardLook, PicturesOfTheListsAndTheForm) {
  signedIn();
  ThemeEnvironment::shared().setPreferredScheme(GetParam());
  // Gathers the extremes in one row: all ten events, an error without a code, switched off, and an
  // address too long for its column.
  QJsonObject paused =
      webhookJson("w2", "Slack alerts", allTen, QJsonObject{{"error", "Connection refused"}});
  paused.insert("enabled", false);
  paused.insert("url", "https://hooks.slack.example/services/T000/B000/averyveryverylongtoken");
  QJsonObject gone = webhookJson("w9", "Old CRM");
  gone.insert("archivedAt", "2026-03-02T10:00:00Z");
  openWith({webhookJson("w1", "CRM sync", {"reply_received"},
                        QJsonObject{{"statusCode", 200}, {"test", true}}),
            paused, webhookJson("w3", "Reporting", {"email_sent", "email_opened"})},
           2, {gone});
  QWidget *shot = card().window();
  checkedPicture("webhooks-live", GetParam(), shot);
  card().archivedButton()->click();
  settleLoads();
  checkedPicture("webhooks-archived", GetParam(), shot);
  card().backButton()->click();
  card().newWebhook();
  // Two clicks take the form from its one starting event to all and then to none, which brings up
  // the message about events.
  form()->allEventsBox()->click();
  form()->allEventsBox()->click();
  type(form()->urlField(), QStringLiteral("http://x"));
  // The name was left empty and the address lacks https, so this save shows all three messages in
  // one picture.
  form()->saveButton()->click();
  checkedPicture("webhook-messages", GetParam());
  model->overlays()->dismiss();
  card().edit(card().live().value()->items.first());
  server.on("GET", "/api/v1/w/north/webhooks/w1/secret")
      .json(200, QJsonObject{{"secret", "whsec_9f8e7d6c5b4a39281706f5e4d3c2b1a0"}});
  form()->secretButton()->click();
  ASSERT_TRUE(waitUntil([&] { return form()->showsSecret(); }));
  // This message isn't about the address, so it lands in the banner, and the picture shows the
  // banner and the secret together.
  server.on("PATCH", "/api/v1/w/north/webhooks/w1")
      .json(422, QJsonObject{{"title", "Too many webhooks"}});
  form()->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !form()->isSaving(); }));
  checkedPicture("webhook-edit", GetParam());
  model->overlays()->dismiss();

  // The card already holds a list, so the tab is opened again for the empty view and once more for
  // the error view.
  serveAll(catalogJson({}), {}, {}, webhookListJson({}));
  openTab(nullptr, QSize(1000, 1000));
  checkedPicture("webhooks-empty", GetParam());
  server.on("GET", webhooksPath).json(500, QJsonObject{{"title", "Down"}});
  openTab(nullptr, QSize(1000, 1000));
  checkedPicture("webhooks-error", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Schemes, WebhooksCardLook,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace webhookscardtest
} // namespace vto::test
