/*
 * Measures the main thread's CPU time for one full notifier pass over 50 workspaces. A scripted
 * HTTP server runs on a second thread and answers from prepared JSON, so its work stays out of the
 * figure. The benchmark starts that thread, builds the server there, signs a hand-made session
 * into an `AppModel` and hands the model to the `Notifier`; each iteration then resets the
 * notifier and waits for one poll. The server is deleted on its own thread before that thread
 * ends.
 */
#include "BenchTiming.h"

#include "notify/Notifier.h"

#include "core/AppModel.h"

#include "api/APIEnvironment.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <QUrlQuery>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;
using test::ScriptedReply;

// `mailboxCount` must stay a multiple of `mailboxPage`, since the pages are always filled
// completely: 10,000 by 200 makes 50 pages.
constexpr int workspaces = 50;
constexpr int threadsEach = 100;
constexpr int mailboxCount = 10'000;
constexpr int mailboxPage = 200;

// The slug ties the parts together: the server's routes, the unread summary and the session's
// workspaces all use it and must agree.
QString slugOf(int i) {
  return QStringLiteral("w%1").arg(i);
}

// The id carries the workspace and the index, as in `thr_3_7`, so no two threads share one across
// workspaces. Each thread is open and unread, and its label is the key that the `reply-labels`
// answer calls positive.
QJsonObject threadJson(int workspace, int i) {
  const QString id = QStringLiteral("thr_%1_%2").arg(workspace).arg(i);
  return {{"id", id},
          {"mailboxId", "m1"},
          {"mailboxAddress", "sales@north.io"},
          {"contactAddress", id + "@contact.io"},
          {"contactName", QStringLiteral("Contact %1").arg(i)},
          {"subject", "Re: Quick question"},
          {"snippet", "Thanks for reaching out, we would love to hear more"},
          {"label", "interested"},
          {"kind", "reply"},
          {"status", "open"},
          {"unread", true},
          {"messageCount", 2},
          {"pendingDrafts", 0},
          {"followupsSent", 0},
          {"humanTookOver", false},
          {"createdAt", "2026-03-01T09:00:00Z"},
          {"lastInboundAt", "2026-03-01T10:00:00Z"}};
}

// Indexes divisible by 100 are in error: 100 accounts in all, two on each page of 200.
QJsonObject mailboxJson(int i) {
  const QString id = QStringLiteral("mbx_%1").arg(i);
  return {{"id", id},
          {"address", id + "@north.io"},
          {"displayName", id},
          {"provider", "google"},
          {"role", "sender"},
          {"status", "active"},
          {"health", i % 100 == 0 ? "error" : "healthy"},
          {"dailyCap", 30},
          {"warmup", QJsonObject{{"sentToday", 4},
                                 {"receivedToday", 0},
                                 {"replies7d", 0},
                                 {"placed7d", 0},
                                 {"spam7d", 0}}},
          {"version", 2},
          {"createdAt", "2026-03-02T09:00:00Z"}};
}

// The service on a thread of its own, so that only the client's work is on the main thread.
void script(test::TestServer &server) {
  // The total below must match the sum of these entries, 50 × 100 = 5,000.
  QJsonArray unread;
  for (int w = 0; w < workspaces; ++w) {
    unread.append(QJsonObject{{"slug", slugOf(w)},
                              {"name", QStringLiteral("Workspace %1").arg(w)},
                              {"unread", threadsEach},
                              {"others", 0},
                              {"latestAt", "2026-03-01T10:00:00Z"}});
  }
  server.on("GET", "/api/v1/auth/me/unread")
      .json(200, QJsonObject{{"total", workspaces * threadsEach}, {"workspaces", unread}});
  for (int w = 0; w < workspaces; ++w) {
    const QByteArray base = "/api/v1/w/" + slugOf(w).toUtf8();
    QJsonArray threads;
    for (int i = 0; i < threadsEach; ++i) {
      threads.append(threadJson(w, i));
    }
    server.on("GET", base + "/inbox/threads").json(200, QJsonObject{{"items", threads}});
    server.on("GET", base + "/notifications/me")
        .json(200, QJsonObject{{"positiveReplies", "instant"}, {"accountErrors", "instant"}});
    server.on("GET", base + "/reply-labels")
        .json(200, QJsonObject{{"items", QJsonArray{QJsonObject{{"key", "interested"},
                                                                {"name", "Interested"},
                                                                {"sentiment", "positive"}}}}});
  }
  // The first workspace is the user's own: its 10 000 accounts are checked, page by page.
  QList<QByteArray> pages;
  // Pages are encoded ahead of time, so a request costs a lookup and not the building of 200
  // objects.
  for (int from = 0; from < mailboxCount; from += mailboxPage) {
    QJsonArray items;
    for (int i = from; i < from + mailboxPage; ++i) {
      items.append(mailboxJson(i));
    }
    QJsonObject page{{"items", items}};
    // The cursor is the index of the next page's first mailbox, so the first page says 200. The
    // page starting at 9,800 reaches the end and has no cursor, which ends the paging.
    if (from + mailboxPage < mailboxCount) {
      page.insert("nextCursor", QString::number(from + mailboxPage));
    }
    pages << QJsonDocument(page).toJson(QJsonDocument::Compact);
  }
  // The pages are captured by value because requests arrive long after this function has returned.
  server.on("GET", "/api/v1/w/w0/mailboxes").respond([pages](const test::RecordedRequest &request) {
    // A first request has no cursor, which converts to 0 and so gives page 0; a cursor of 400
    // gives page 2. An index beyond the list would give an empty body.
    const int from = QUrlQuery(QString::fromUtf8(request.query())).queryItemValue("cursor").toInt();
    ScriptedReply reply;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = pages.value(from / mailboxPage);
    return reply;
  });
}

double threadSeconds() {
  return vto::bench::threadCpuMs() / 1e3;
}

// One whole pass over 50 workspaces with 100 waiting replies each and the account check of
// 10 000 mailboxes: the main thread's own time, the network waits left out.
void BM_NotifierPass(benchmark::State &state) {
  // A started `QThread` runs an event loop, and a call queued to an object living there executes
  // on that thread. The anchor exists for this: it makes the server be created, and later deleted,
  // on the service thread.
  QThread serviceThread;
  serviceThread.start();
  QObject anchor;
  anchor.moveToThread(&serviceThread);
  test::TestServer *server = nullptr;
  // Blocks until the server is built and scripted. The lambda writes to a local by reference, and
  // the URL is read right after, so neither may happen earlier.
  QMetaObject::invokeMethod(
      &anchor,
      [&server] {
        server = new test::TestServer;
        script(*server);
      },
      Qt::BlockingQueuedConnection);

  AppModel::Setup setup;
  setup.environment = APIEnvironment(server->url());
  // A random suffix gives each run a keychain service name of its own, apart from entries left by
  // other runs.
  setup.keychainService =
      QStringLiteral("com.vantoro.bench.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  setup.releaseNotes = false;
  AppModel model(setup);
  // The session is filled in by hand, so no sign-in request is needed; it expires 30 days from
  // now, well after the run.
  StoredSession session;
  session.token = QStringLiteral("vto_sess_bench");
  session.issuedAt = QDateTime::currentDateTimeUtc();
  session.expiresAt = session.issuedAt.addDays(30);
  session.user.id = QStringLiteral("u1");
  session.user.email = QStringLiteral("ada@example.com");
  for (int w = 0; w < workspaces; ++w) {
    WorkspaceSummary summary;
    summary.id = slugOf(w) + QStringLiteral("-id");
    summary.slug = slugOf(w);
    summary.name = QStringLiteral("Workspace %1").arg(w);
    // The user owns just the first workspace, the one whose mailboxes the server serves.
    summary.role = w == 0 ? Role::owner : Role::member;
    session.workspaces << summary;
  }
  // Signed in without a workspace open, so that no page store sends anything meanwhile.
  model.signedIn(session);

  // No bus: the notifications go nowhere.
  Notifier notifier(Notifier::Setup{
      .clock = nullptr, .bus = QDBusConnection(QStringLiteral("none")), .everyMinute = false});
  notifier.start(model);
  for (auto _ : state) {
    notifier.stop(); // every workspace and the accounts are checked again
    // Read after the reset, which is thus left out, and before `poll`, because a QCoro task starts
    // running as soon as it is called.
    const double before = threadSeconds();
    auto polling = notifier.poll(false);
    // Runs the event loop here until the task is done. The replies are handled on this thread and
    // count, while idle waiting uses no CPU time.
    QCoro::waitFor(polling);
    state.SetIterationTime(threadSeconds() - before);
  }
  state.counters["waiting"] = double(notifier.waiting());

  // Waits for the deletion to finish; once `quit` has ended the event loop, a queued call would no
  // longer run.
  QMetaObject::invokeMethod(
      &anchor, [server] { delete server; }, Qt::BlockingQueuedConnection);
  serviceThread.quit();
  // A `QThread` must have finished before it is destroyed, so the function waits for it before
  // returning.
  serviceThread.wait();
}
// The manual time is CPU time and already in seconds, so it is passed on without conversion.
BENCHMARK(BM_NotifierPass)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  // A settings file of its own: the bookkeeping never reaches the user's.
  QCoreApplication::setOrganizationName(QStringLiteral("VantoroBench"));
  // Both names are set before any benchmark runs, since settings opened without explicit names
  // take them from the application.
  QCoreApplication::setApplicationName(QStringLiteral("NotifierBench"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
