/*
 * Drives a Resource through loads, answers, direct sets and updates in a chosen order and checks
 * what it shows after each step. A fetch here is a coroutine that suspends on a PendingAnswer
 * until the test calls give, so the test decides which of several running loads answers first,
 * with no network or event loop. Most load rules are rows of one table played by a single
 * parameterised test. The separate tests after it cover what steps cannot express: the error held,
 * the moment of a report, signal counts and a holder destroyed during a load. A PendingAnswer must
 * outlive the coroutine waiting on it.
 */
#include "api/Resource.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <coroutine>
#include <map>
#include <variant>

using namespace vto;

namespace resourcetest {

using Items = std::vector<int>; // not QList: Qt 6.4 compares empty QLists through memcmp(nullptr)
using Holder = Resource<Items>;
using Kind = ScreenState<Items>::Kind;

// An answer the test hands over when it chooses: the fetch waits for it.
struct PendingAnswer {
  // Null until a coroutine suspends on this answer, and null again once give has resumed it.
  std::coroutine_handle<> waiting;
  std::optional<std::expected<Items, APIError>> result;

  // The result is stored before the resume, because the coroutine runs on inside resume() and
  // reads it there. With nobody waiting the answer is simply kept, and a later wait returns it
  // without suspending.
  void give(std::expected<Items, APIError> answer) {
    result = std::move(answer);
    if (waiting) {
      // The handle is cleared before the coroutine runs: it may finish and free its frame during
      // resume(), and a handle left here would then dangle.
      std::exchange(waiting, nullptr).resume();
    }
  }
};

// Lets a bare APIError be written where an expected is needed, in the Answer rows as well as in
// calls to give.
std::unexpected<APIError> failure(APIError error) {
  return std::unexpected(std::move(error));
}

// Awaiters may be copied on their way into the coroutine, so this one only points.
struct WaitFor {
  PendingAnswer *pending;

  bool await_ready() const { return pending->result.has_value(); }
  // There is room for one handle, so each PendingAnswer serves one load; a second waiter would
  // overwrite the first, which would then never resume.
  void await_suspend(std::coroutine_handle<> handle) const { pending->waiting = handle; }
  void await_resume() const {}
};

// The pointer parameter is copied into the coroutine frame, so it stays usable after the calling
// lambda returns. The result is copied out, not moved, so pending->result stays set and still
// tells an answered load from an open one.
QCoro::Task<std::expected<Items, APIError>> wait(PendingAnswer *pending) {
  co_await WaitFor{pending};
  co_return *pending->result;
}

struct Start {
  char load;
};
// Ends the load started under the same letter. That Start has to come earlier in the case, since
// answers.at throws for an unknown letter.
struct Answer {
  char load;
  std::expected<Items, APIError> result;
};
struct Set {
  Items value;
};
struct Update {
  std::optional<int> append; // none empties the list
};
using Step = std::variant<Start, Answer, Set, Update>;

// Everything visible after one step. All of it is compared every time, so a row also states what
// must not have changed.
struct Expect {
  Kind kind;
  // None means the holder has no data at all, which differs from holding an empty list: {} expects
  // a null value(), Items{} expects a pointer to an empty list.
  std::optional<Items> value;
  bool refreshing;
  // Counted from the start of the case, not per step.
  int reports = 0;
  int loadedAtTick = 0; // 0: never loaded
};

struct ResourceCase {
  const char *name;
  std::vector<std::pair<Step, Expect>> steps;
  bool withReport = true;
};

class ResourceTransitions : public testing::TestWithParam<ResourceCase> {};

TEST_P(ResourceTransitions, FollowTheLoadRules) {
  const ResourceCase &c = GetParam();
  // This predicate separates Kind::empty from Kind::ready: {1} shows as ready, {} as empty.
  Holder holder([](const Items &items) { return items.empty(); });
  int tick = 0;
  // Each reading is one second later than the last and the first gives 1, which leaves 0 free for
  // "never loaded". An additional clock reading anywhere in the holder would shift the later
  // loadedAtTick values.
  holder.setClock([&tick] { return QDateTime::fromSecsSinceEpoch(++tick, Qt::UTC); });
  // A map keeps its elements in place when others are added, so starting load 'b' leaves the
  // pointer held by the coroutine of 'a' valid. A vector could move them.
  std::map<char, PendingAnswer> answers;
  int reports = 0;
  std::optional<APIError> reported;
  const Holder::Report report = [&](const APIError &error) {
    ++reports;
    reported = error;
  };

  int index = 0;
  for (const auto &[step, expect] : c.steps) {
    if (const auto *start = std::get_if<Start>(&step)) {
      PendingAnswer *pending = &answers[start->load];
      // The pointer is captured by value because the local variable ends with this block while the
      // load goes on.
      holder.load([pending] { return wait(pending); }, c.withReport ? report : Holder::Report{});
    } else if (const auto *answer = std::get_if<Answer>(&step)) {
      // The waiting coroutine resumes inside this call, and the checks below rely on the holder
      // having dealt with the answer by the time it returns.
      answers.at(answer->load).give(answer->result);
    } else if (const auto *set = std::get_if<Set>(&step)) {
      holder.set(set->value);
    } else if (const auto *update = std::get_if<Update>(&step)) {
      holder.update([&](Items &items) {
        if (update->append) {
          items.push_back(*update->append);
        } else {
          items.clear();
        }
      });
    }
    const std::string where = std::string(c.name) + " step " + std::to_string(index++);
    EXPECT_EQ(holder.state().kind(), expect.kind) << where;
    EXPECT_EQ(holder.isLoading(), expect.kind == Kind::loading) << where;
    // value() is a pointer, so it is turned into an optional first; that compares contents and
    // keeps null apart from an empty list.
    EXPECT_EQ(holder.value() ? std::optional<Items>(*holder.value()) : std::nullopt, expect.value)
        << where;
    EXPECT_EQ(holder.refreshing(), expect.refreshing) << where;
    EXPECT_EQ(reports, expect.reports) << where;
    const std::optional<QDateTime> loadedAt =
        expect.loadedAtTick == 0
            ? std::nullopt
            : std::optional(QDateTime::fromSecsSinceEpoch(expect.loadedAtTick, Qt::UTC));
    EXPECT_EQ(holder.loadedAt(), loadedAt) << where;
  }
  // Loads left waiting end now, so their coroutines finish.
  for (auto &[load, pending] : answers) {
    // Some cases end with a load open, such as 'a' in reloadNeverBlanksData. The holder is still
    // alive here, so the cancelled answer reaches it normally.
    if (!pending.result) {
      pending.give(failure(APIError::cancelled()));
    }
  }
}

const APIError serverError = APIError::server(500);

// Each row reads as a step, then kind, value, refreshing, reports and loadedAtTick, the last two
// defaulting to 0. In offlineKeepsTheDataAndItsLoadTime, Set stores {1} at tick 1, the offline
// answer changes the kind but keeps both, and answer 'b' brings {3} at tick 2, so the failure took
// no clock reading. Updates keep the old tick too. The last argument turns the name into part of
// the test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceTransitions,
    testing::Values(
        ResourceCase{"newHolderIsLoadingWithNothing", {}},
        ResourceCase{"firstLoadSucceeds",
                     {{Start{'a'}, {Kind::loading, {}, true}},
                      {Answer{'a', Items{1}}, {Kind::ready, Items{1}, false, 0, 1}}}},
        ResourceCase{"firstLoadIsEmpty",
                     {{Start{'a'}, {Kind::loading, {}, true}},
                      {Answer{'a', Items{}}, {Kind::empty, Items{}, false, 0, 1}}}},
        ResourceCase{"reloadOfEmptyStaysEmpty",
                     {{Start{'a'}, {Kind::loading, {}, true}},
                      {Answer{'a', Items{}}, {Kind::empty, Items{}, false, 0, 1}},
                      {Start{'b'}, {Kind::empty, Items{}, true, 0, 1}},
                      {Answer{'b', Items{4}}, {Kind::ready, Items{4}, false, 0, 2}}}},
        ResourceCase{"reloadNeverBlanksData",
                     {{Set{{1}}, {Kind::ready, Items{1}, false, 0, 1}},
                      {Start{'a'}, {Kind::ready, Items{1}, true, 0, 1}}}},
        ResourceCase{"overtakenAnswerIsDropped",
                     {{Start{'a'}, {Kind::loading, {}, true}},
                      {Start{'b'}, {Kind::loading, {}, true}},
                      {Answer{'a', Items{1}}, {Kind::loading, {}, true}},
                      {Answer{'b', Items{2}}, {Kind::ready, Items{2}, false, 0, 1}}}},
        ResourceCase{"overtakenAnswerAfterTheNewestIsDropped",
                     {{Start{'a'}, {Kind::loading, {}, true}},
                      {Start{'b'}, {Kind::loading, {}, true}},
                      {Answer{'b', Items{2}}, {Kind::ready, Items{2}, false, 0, 1}},
                      {Answer{'a', Items{1}}, {Kind::ready, Items{2}, false, 0, 1}}}},
        ResourceCase{"overtakenFailureIsDropped",
                     {{Start{'a'}, {Kind::loading, {}, true}},
                      {Start{'b'}, {Kind::loading, {}, true}},
                      {Answer{'a', failure(serverError)}, {Kind::loading, {}, true}},
                      {Answer{'b', failure(APIError::offline())}, {Kind::offline, {}, false}}}},
        ResourceCase{"offlineWithoutDataThenLoadingAgain",
                     {{Start{'a'}, {Kind::loading, {}, true}},
                      {Answer{'a', failure(APIError::offline())}, {Kind::offline, {}, false}},
                      {Start{'b'}, {Kind::loading, {}, true}}}},
        ResourceCase{
            "offlineKeepsTheDataAndItsLoadTime",
            {{Set{{1}}, {Kind::ready, Items{1}, false, 0, 1}},
             {Start{'a'}, {Kind::ready, Items{1}, true, 0, 1}},
             {Answer{'a', failure(APIError::offline())}, {Kind::offline, Items{1}, false, 0, 1}},
             {Start{'b'}, {Kind::offline, Items{1}, true, 0, 1}},
             {Answer{'b', Items{3}}, {Kind::ready, Items{3}, false, 0, 2}}}},
        ResourceCase{"failureWithDataIsReported",
                     {{Set{{1}}, {Kind::ready, Items{1}, false, 0, 1}},
                      {Start{'a'}, {Kind::ready, Items{1}, true, 0, 1}},
                      {Answer{'a', failure(serverError)}, {Kind::ready, Items{1}, false, 1, 1}}}},
        ResourceCase{"failureWithDataAndNoReportIsDropped",
                     {{Set{{1}}, {Kind::ready, Items{1}, false, 0, 1}},
                      {Start{'a'}, {Kind::ready, Items{1}, true, 0, 1}},
                      {Answer{'a', failure(serverError)}, {Kind::ready, Items{1}, false, 0, 1}}},
                     false},
        ResourceCase{"failureWithoutDataBecomesTheState",
                     {{Start{'a'}, {Kind::loading, {}, true}},
                      {Answer{'a', failure(serverError)}, {Kind::error, {}, false}},
                      {Start{'b'}, {Kind::loading, {}, true}}}},
        ResourceCase{"cancelWhileLoadingChangesNothing",
                     {{Start{'a'}, {Kind::loading, {}, true}},
                      {Answer{'a', failure(APIError::cancelled())}, {Kind::loading, {}, false}}}},
        ResourceCase{
            "cancelWithDataChangesNothing",
            {{Set{{1}}, {Kind::ready, Items{1}, false, 0, 1}},
             {Start{'a'}, {Kind::ready, Items{1}, true, 0, 1}},
             {Answer{'a', failure(APIError::cancelled())}, {Kind::ready, Items{1}, false, 0, 1}}}},
        ResourceCase{"updateWithoutDataDoesNothing",
                     {{Update{7}, {Kind::loading, {}, false}},
                      {Start{'a'}, {Kind::loading, {}, true}},
                      {Answer{'a', failure(serverError)}, {Kind::error, {}, false}},
                      {Update{7}, {Kind::error, {}, false}}}},
        ResourceCase{
            "updateOfOfflineDataMakesItReady",
            {{Set{{1}}, {Kind::ready, Items{1}, false, 0, 1}},
             {Start{'a'}, {Kind::ready, Items{1}, true, 0, 1}},
             {Answer{'a', failure(APIError::offline())}, {Kind::offline, Items{1}, false, 0, 1}},
             {Update{2}, {Kind::ready, Items{1, 2}, false, 0, 1}}}},
        ResourceCase{"updateMovesBetweenReadyAndEmpty",
                     {{Set{{1}}, {Kind::ready, Items{1}, false, 0, 1}},
                      {Update{std::nullopt}, {Kind::empty, Items{}, false, 0, 1}},
                      {Update{5}, {Kind::ready, Items{5}, false, 0, 1}}}},
        ResourceCase{"updateDuringALoadIsReplacedByItsAnswer",
                     {{Set{{1}}, {Kind::ready, Items{1}, false, 0, 1}},
                      {Start{'a'}, {Kind::ready, Items{1}, true, 0, 1}},
                      {Update{2}, {Kind::ready, Items{1, 2}, true, 0, 1}},
                      {Answer{'a', Items{9}}, {Kind::ready, Items{9}, false, 0, 2}}}},
        // A value set after a load started is newer than that load's answer.
        ResourceCase{"setDuringALoadWinsOverItsAnswer",
                     {{Start{'a'}, {Kind::loading, {}, true}},
                      {Set{{5}}, {Kind::ready, Items{5}, false, 0, 1}},
                      {Answer{'a', Items{1}}, {Kind::ready, Items{5}, false, 0, 1}}}},
        ResourceCase{"setDuringALoadWinsOverItsFailure",
                     {{Start{'a'}, {Kind::loading, {}, true}},
                      {Set{{5}}, {Kind::ready, Items{5}, false, 0, 1}},
                      {Answer{'a', failure(serverError)}, {Kind::ready, Items{5}, false, 0, 1}}}},
        ResourceCase{"loadAfterASetLands",
                     {{Set{{5}}, {Kind::ready, Items{5}, false, 0, 1}},
                      {Start{'a'}, {Kind::ready, Items{5}, true, 0, 1}},
                      {Answer{'a', Items{6}}, {Kind::ready, Items{6}, false, 0, 2}}}}),
    [](const auto &info) { return std::string(info.param.name); });

// With no earlier data a failure becomes the state itself, so the error is read from the holder
// and value() is null.
TEST(Resource, AnErrorStateHoldsItsError) {
  Holder holder([](const Items &items) { return items.empty(); });
  PendingAnswer pending;
  holder.load([&pending] { return wait(&pending); });
  pending.give(failure(APIError::server(503)));
  ASSERT_EQ(holder.state().kind(), Kind::error);
  EXPECT_EQ(holder.error(), APIError::server(503));
  EXPECT_EQ(holder.value(), nullptr);
  EXPECT_FALSE(holder.isLoading());
}

TEST(Resource, ReportsTheErrorOnceBeforeRefreshingEnds) {
  Holder holder([](const Items &items) { return items.empty(); });
  // Data has to be present first: without it the failure would become the state and the report
  // would not be called.
  holder.set({1});
  PendingAnswer pending;
  std::vector<std::pair<APIError, bool>> seen;
  // The callback notes refreshing() at the moment it runs, which is how the test sees that the
  // report comes while the flag is still true.
  holder.load([&pending] { return wait(&pending); },
              [&](const APIError &error) { seen.emplace_back(error, holder.refreshing()); });
  pending.give(failure(APIError::timedOut()));
  // Stops the test here if nothing was reported, since seen[0] below would read past the end.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, APIError::timedOut());
  EXPECT_TRUE(seen[0].second);
  EXPECT_FALSE(holder.refreshing());
}

TEST(Resource, NotifiesEveryStateAssignmentButOnlyRealFlagChanges) {
  Holder holder([](const Items &items) { return items.empty(); });
  // A clock that stands still gives both sets below the same load time, so only the first changes
  // loadedAt.
  holder.setClock([] { return QDateTime::fromSecsSinceEpoch(7, Qt::UTC); });
  QSignalSpy states(&holder, &ResourceBase::stateChanged);
  QSignalSpy refreshing(&holder, &ResourceBase::refreshingChanged);
  QSignalSpy loadedAt(&holder, &ResourceBase::loadedAtChanged);
  // Setting an equal value still emits stateChanged, hence two signals for two sets.
  holder.set({1});
  holder.set({1});
  EXPECT_EQ(states.count(), 2);
  EXPECT_EQ(loadedAt.count(), 1); // the same time again is no change
  EXPECT_EQ(refreshing.count(), 0);

  PendingAnswer first;
  PendingAnswer second;
  holder.load([&first] { return wait(&first); });
  // The second load starts while the first is running, so refreshing is already true and the count
  // stays at 1.
  holder.load([&second] { return wait(&second); });
  EXPECT_EQ(refreshing.count(), 1);
  // The newest load answers first and ends refreshing, the second change. The late {3} from the
  // overtaken load then alters neither the flag nor the value.
  second.give(Items{2});
  first.give(Items{3});
  EXPECT_EQ(refreshing.count(), 2);
  EXPECT_EQ(*holder.value(), Items{2});
}

// The pending answer lives in the test, not the holder, so it can still be given afterwards. give
// resumes through the stored handle, so the waiting coroutine has to survive the holder's
// destruction.
TEST(Resource, AHolderDestroyedDuringALoadIsLeftAlone) {
  PendingAnswer pending;
  auto holder = std::make_unique<Holder>([](const Items &items) { return items.empty(); });
  bool reported = false;
  holder->load([&pending] { return wait(&pending); }, [&](const APIError &) { reported = true; });
  holder.reset();
  pending.give(failure(serverError)); // must not touch the destroyed holder
  EXPECT_FALSE(reported);
}

} // namespace resourcetest
