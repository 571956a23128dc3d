/*
 * Checks selection and bulk actions on the accounts list: which rows a click selects, what one
 * bulk request reports back as toasts, and how a removal is undone. A bulk call sends a single
 * POST for many ids, while its undo sends one restore request per removed id. Selection, busy
 * state and toasts belong to the model, so the table of outcomes builds a new model for each case.
 */
#include "AccountsFixture.h"

#include "models/mailboxes/MailboxBulkBody.h"

#include <QJsonDocument>

namespace vto::test {
namespace accountsbulktest {

const QByteArray bulkPath = "/api/v1/w/north/mailboxes/bulk";

QJsonArray rows(int n) {
  QJsonArray out;
  for (int i = 0; i < n; ++i) {
    const QString id = QString(QChar(u'A' + i));
    out.append(mailboxJson(id, id.toLower() + QStringLiteral("@north.example")));
  }
  return out;
}

// Splits a string into one-letter ids, so "BCD" stands for B, C and D; it works only with ids of
// the kind rows() makes.
QSet<QString> set(const QString &ids) {
  QSet<QString> out;
  for (const QChar c : ids) {
    out.insert(QString(c));
  }
  return out;
}

MailboxBulkBody body(const QString &action, const QStringList &ids) {
  MailboxBulkBody b;
  b.action = action;
  b.ids = ids;
  return b;
}

// ok is the number of accounts that succeeded, not a flag. verified is left out unless given, so
// its absence can be tested too.
QJsonObject result(qint64 ok, const QJsonArray &failed = {},
                   std::optional<qint64> verified = std::nullopt) {
  QJsonObject r{{"ok", ok}, {"failed", failed}};
  if (verified) {
    r.insert("verified", *verified);
  }
  return r;
}

class AccountsBulkTest : public AccountsFixture {
protected:
  void start(int n = 5) {
    signedIn();
    holdList(rows(n));
    serveList(rows(n));
  }
  // Keeps the order of sending and cuts the list path with its slash, leaving for example
  // "A/restore".
  QStringList restorePaths() const {
    QStringList out;
    for (const RecordedRequest &r : server.requests()) {
      if (r.path().endsWith("/restore")) {
        out << QString::fromUtf8(r.path().mid(mailboxesPath.size() + 1));
      }
    }
    return out;
  }
  // A new sign-in for the next case of a table; the toasts of this one are no longer counted.
  void restart() {
    // Removes only connections that have the toasts object itself as receiver or context. It has
    // to come before reset(), which destroys that object.
    QObject::disconnect(model->toasts(), &Toasts::toastsChanged, model->toasts(), nullptr);
    model.reset();
    QCoreApplication::processEvents();
  }
  // Null when no toast offers Undo. The pointer refers to a listed toast, so use it before the
  // toasts change or restart() runs.
  const Toasts::Toast *undoToast() const {
    for (const Toasts::Toast &toast : model->toasts()->toasts()) {
      if (toast.hasAction() && toast.actionLabel == QStringLiteral("Undo")) {
        return &toast;
      }
    }
    return nullptr;
  }
};

TEST_F(AccountsBulkTest, ShiftClicksTakeTheOppositeOfTheClickedRow) {
  start();
  accounts().toggle("B");
  EXPECT_EQ(accounts().selected(), set("B"));
  accounts().toggle("E", true);
  EXPECT_EQ(accounts().selected(), set("BCDE"));
  // C is selected, so its opposite is to clear, and that applies from the anchor E back to C. Of
  // B, C, D and E only B is left, and C becomes the new anchor.
  accounts().toggle("C", true);
  EXPECT_EQ(accounts().selected(), set("B"));
  EXPECT_EQ(accounts().anchor(), QStringLiteral("C"));

  accounts().selectAll(false);
  accounts().toggle("D", true); // no anchor: the row alone
  EXPECT_EQ(accounts().selected(), set("D"));

  accounts().setQuery(QStringLiteral("b@")); // the anchor D is hidden now
  // With the anchor filtered out there is no range, so B is added alone, and D stays selected
  // although it is hidden.
  accounts().toggle("B", true);
  EXPECT_EQ(accounts().selected(), set("BD"));
  EXPECT_EQ(ids(accounts().selectedMailboxes()), QStringList{"B"}) << "hidden ones not counted";
  accounts().selectAll(true);
  EXPECT_EQ(accounts().selected(), set("B")) << "a hidden selected id is dropped";
  EXPECT_FALSE(accounts().anchor());
}

// toasts lists every message expected during the action, in order; undo tells whether an Undo
// toast is there at the end.
struct Outcome {
  const char *name;
  MailboxBulkBody body;
  QJsonObject answer;
  QStringList toasts;
  bool undo;
};

TEST_F(AccountsBulkTest, EachOutcomeSaysWhatHappened) {
  MailboxBulkBody trackOn = body("set_tracking_domain", {"A", "B", "C", "D", "E"});
  trackOn.trackingDomain = QStringLiteral("t.north.example");
  const QJsonArray oneFailed{QJsonObject{{"id", "B"}, {"message", "Locked by the provider."}}};
  // The counts come from the answer, not from the ids sent. Setting a domain with ok 5 and
  // verified 2 reads "5 accounts, 2 with its CNAME verified", and an absent verified reads as 0.
  // The same action without a domain is worded as a removal. Undo is offered only if something was
  // removed, so ok 0 gives none.
  const Outcome cases[] = {
      {"remove 3, one fails",
       body("delete", {"A", "B", "C"}),
       result(2, oneFailed),
       {"Removed 2 accounts. They\u2019re in Archived. 1 failed: Locked by the provider.",
        "Removed 2 accounts. They\u2019re in Archived."},
       true},
      {"remove 1",
       body("delete", {"A"}),
       result(1),
       {"Removed 1 account. It\u2019s in Archived."},
       true},
      {"remove none",
       body("delete", {"B"}),
       result(0, oneFailed),
       {"0 removed, 1 failed: Locked by the provider."},
       false},
      {"pause 4", body("pause", {"A", "B", "C", "D"}), result(4), {"4 accounts paused"}, false},
      {"verify 1", body("verify", {"A"}), result(1), {"1 account being tested"}, false},
      {"tracking on 5, 2 verified",
       trackOn,
       result(5, {}, 2),
       {"Tracking domain set on 5 accounts, 2 with its CNAME verified"},
       false},
      {"tracking on 5, verified absent",
       trackOn,
       result(5),
       {"Tracking domain set on 5 accounts, 0 with its CNAME verified"},
       false},
      {"tracking off on 3",
       body("set_tracking_domain", {"A", "B", "C"}),
       result(3),
       {"Tracking domain removed from 3 accounts"},
       false},
      {"tracking with a failure",
       trackOn,
       result(4, oneFailed),
       {"4 updated, 1 failed: Locked by the provider."},
       false},
      {"an unknown key", body("archive_forever", {"A"}), result(1), {"1 account updated"}, false},
  };
  for (const Outcome &c : cases) {
    start();
    // Selects everything first, so that the empty selection checked below is the work of the bulk
    // action.
    accounts().selectAll(true);
    server.on("POST", bulkPath).json(200, c.answer);
    finish(accounts().bulk(c.body));
    EXPECT_EQ(everyToast, c.toasts) << c.name;
    EXPECT_EQ(undoToast() != nullptr, c.undo) << c.name;
    EXPECT_TRUE(accounts().selected().isEmpty()) << c.name;
    EXPECT_FALSE(accounts().bulkBusy()) << c.name;
    // everyToast is not part of the model and outlives restart(), so it must be emptied or the
    // next case would see these messages too.
    everyToast.clear();
    restart();
  }
}

TEST_F(AccountsBulkTest, UndoRestoresTheRemovedOnesInOrder) {
  start();
  // B fails, so the undo must cover only A and C, though three ids were sent.
  server.on("POST", bulkPath)
      .json(200, result(2, {QJsonObject{{"id", "B"}, {"message", "Locked."}}}));
  server.on("POST", mailboxPath("A/restore")).json(200, rows(3)[0]);
  server.on("POST", mailboxPath("C/restore")).json(200, rows(3)[2]);
  finish(accounts().bulk(body("delete", {"A", "B", "C"})));
  const Toasts::Toast *undo = undoToast();
  ASSERT_NE(undo, nullptr);
  undo->action();
  // The action returns before the restores are answered, so the test waits for the closing toast.
  ASSERT_TRUE(waitUntil([&] { return everyToast.contains("2 accounts restored"); }));
  EXPECT_EQ(restorePaths(), (QStringList{"A/restore", "C/restore"}));
}

TEST_F(AccountsBulkTest, AFailedUndoShowsTheErrorAloneAndStops) {
  start();
  // A is restored, B fails, and C must never be asked for. The success of A gets no toast of its
  // own.
  server.on("POST", mailboxPath("A/restore")).json(200, rows(3)[0]);
  server.on("POST", mailboxPath("B/restore")).reply(500);
  accounts().undoRemove({"A", "B", "C"});
  ASSERT_TRUE(waitUntil([&] { return !everyToast.isEmpty(); }));
  EXPECT_EQ(everyToast, QStringList{APIError::server(500).userMessage()});
  EXPECT_EQ(restorePaths(), (QStringList{"A/restore", "B/restore"}));
}

TEST_F(AccountsBulkTest, AnUndoAfterTheSessionEndedSendsNothing) {
  start();
  server.on("POST", bulkPath).json(200, result(1));
  finish(accounts().bulk(body("delete", {"A"})));
  const Toasts::Toast *undo = undoToast();
  ASSERT_NE(undo, nullptr);
  // Copied out of the toast, so it can still be called whatever ending the session does to the
  // toast list.
  const std::function<void()> action = undo->action;
  AccountsStore *store = &accounts();
  store->setSession(nullptr);
  action();
  // There is no event to wait for when nothing should happen, so the loop gives a wrongly started
  // request time to go out.
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(restorePaths().isEmpty());
}

TEST_F(AccountsBulkTest, OneBulkActionAtATimeAndAFailureKeepsTheSelection) {
  start();
  accounts().selectAll(true);
  server.on("POST", bulkPath).reply(500).hold();
  // The body names only A while all five rows are selected: the ids come from the body, and the
  // selection is only cleared or kept.
  accounts().run([this](CancelToken c) { return accounts().bulk(body("pause", {"A"}), c); });
  EXPECT_EQ(accounts().bulkBusy(), QStringLiteral("pause"));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Has to return while the first request is still held, as release() comes only afterwards.
  finish(accounts().bulk(body("resume", {"B"})));
  EXPECT_EQ(count("POST", bulkPath), 1) << "the second call sends nothing";
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !accounts().bulkBusy(); }));
  EXPECT_EQ(accounts().selected(), set("ABCDE"));
  // The ignored second call adds no toast either, so the first one's error stands alone.
  EXPECT_EQ(everyToast, QStringList{APIError::server(500).userMessage()});
}

} // namespace accountsbulktest
} // namespace vto::test
