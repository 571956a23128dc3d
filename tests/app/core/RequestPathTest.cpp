/*
 * Loads a Resource of jobs through the signed-in session's send, against a scripted server and a
 * clock the test moves by hand. The fixture builds a fetch and a report from the current session;
 * the tests pass both to jobs.load, then look at the resource and the toasts. Together they pin
 * down which outcome may replace held data, which one reaches the user as a toast and which one
 * stays in the resource.
 */
#include "AppFixture.h"

#include "api/Resource.h"
#include "models/jobs/RequestsJobs.h"

#include <QSignalSpy>

namespace vto::test {
namespace requestpathtest {

using namespace std::chrono_literals;

QJsonObject jobJson(const QString &id) {
  return {{"id", id},
          {"kind", "check"},
          {"state", "done"},
          {"attempts", 1},
          {"createdAt", "2026-03-02T09:00:00Z"}};
}

// A store's read as every page does it: a Resource loaded through the
// session's request path, reporting through the session.
class RequestPath : public AppFixture {
protected:
  void SetUp() override {
    seed(session({workspace("north")}, QStringLiteral("north")));
    // Left stalled, so that no answer to it can alter the seeded session during a test.
    server.on("GET", "/api/v1/auth/me").stall();
    start();
  }

  // Sends through the request path; the answer reaches the caller only after
  // `delay` on the manual clock, so that a test can order overlapping loads.
  Resource<Job>::Fetch fetch(const QString &id, Clock::Duration delay = {}) {
    const auto session = model->session();
    // The captures live in the closure, not in the coroutine's frame, so the closure has to
    // outlast the task it returns. The sleep comes after the answer: the server has served the
    // request by then, and just the delivery is late.
    return [this, session, id, delay]() -> QCoro::Task<std::expected<Job, APIError>> {
      auto sending = session->send(Requests::job(id), cancel.token());
      auto answer = co_await sending;
      if (delay > Clock::Duration::zero()) {
        co_await clock.sleep(delay);
      }
      co_return answer;
    };
  }

  Resource<Job>::Report report() {
    const auto session = model->session();
    return [session](const APIError &error) {
      session->report(error, QStringLiteral("Couldn\u2019t load the job."));
    };
  }

  // This task ends at once and serves for its token alone: fetch hands the token to send, so
  // cancel.cancel() reaches a request in flight.
  TaskHandle cancel = TaskHandle::start([]() -> QCoro::Task<> { co_return; });
  Resource<Job> jobs{[](const Job &) { return false; }};
};

TEST_F(RequestPath, DropsTheStaleAnswerOfAnOvertakenLoad) {
  server.on("GET", "/api/v1/w/north/jobs/old").json(200, jobJson("old"));
  server.on("GET", "/api/v1/w/north/jobs/new").json(200, jobJson("new"));
  bool firstDone = false;
  TaskHandle first = TaskHandle::start([&]() -> QCoro::Task<> {
    auto loading = jobs.load(fetch(QStringLiteral("old"), 1s), report());
    co_await loading;
    firstDone = true;
  });
  // One pending wait means that the first load has its answer and sleeps its 1 s, so the second
  // load is certain to overtake it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return clock.pendingWaits() == 1; }, 10000));
  QCoro::waitFor(jobs.load(fetch(QStringLiteral("new")), report()));
  ASSERT_TRUE(jobs.value());
  EXPECT_EQ(jobs.value()->id, QStringLiteral("new"));

  clock.advance(1s); // the older answer comes in last
  ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone; }, 10000));
  EXPECT_EQ(jobs.value()->id, QStringLiteral("new"));
  EXPECT_FALSE(jobs.refreshing());
}

TEST_F(RequestPath, ACancelledLoadChangesNothingAndShowsNothing) {
  server.on("GET", "/api/v1/w/north/jobs/a").json(200, jobJson("a"));
  server.on("GET", "/api/v1/w/north/jobs/slow").stall();
  QCoro::waitFor(jobs.load(fetch(QStringLiteral("a")), report()));
  bool done = false;
  TaskHandle loading = TaskHandle::start([&]() -> QCoro::Task<> {
    auto load = jobs.load(fetch(QStringLiteral("slow")), report());
    co_await load;
    done = true;
  });
  // Cancelling before the request reaches the server would not test a load in flight.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return server.lastRequest().path() == "/api/v1/w/north/jobs/slow"; }, 10000));
  cancel.cancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
  EXPECT_EQ(jobs.value()->id, QStringLiteral("a"));
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(RequestPath, AFailureOverHeldDataIsOneToastWithItsContext) {
  // The first load uses up this answer; the second one gets the 500 below.
  server.on("GET", "/api/v1/w/north/jobs/a").json(200, jobJson("a")).once();
  server.on("GET", "/api/v1/w/north/jobs/a").reply(500);
  QCoro::waitFor(jobs.load(fetch(QStringLiteral("a")), report()));
  QCoro::waitFor(jobs.load(fetch(QStringLiteral("a")), report()));
  EXPECT_EQ(jobs.value()->id, QStringLiteral("a")) << "the data stays";
  EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Couldn\u2019t load the job. ") +
                                         APIError::server(500).userMessage()});
}

TEST_F(RequestPath, AFailureWithoutDataIsTheScreensStateNotAToast) {
  server.on("GET", "/api/v1/w/north/jobs/a").reply(500);
  QCoro::waitFor(jobs.load(fetch(QStringLiteral("a")), report()));
  // The same report was passed in, yet no toast follows: without a held value the error is read
  // from the resource instead.
  EXPECT_EQ(jobs.error(), APIError::server(500));
  EXPECT_TRUE(toastMessages().isEmpty());
}

} // namespace requestpathtest
} // namespace vto::test
