/*
 * Checks the toast queue on a manual clock, so display times are tested to the millisecond without
 * real waiting. One table of scripts covers replacing, pushing out and expiry; separate tests
 * cover dismissal, service errors, actions and their owners, and a queue destroyed while a toast
 * is still waiting. Where a test has a queue, the clock is declared before it, so the queue is
 * destroyed first and the clock it refers to is still alive. Signal spies are attached after the
 * first posts and therefore count just the change under test.
 */
#include "support/ManualClock.h"

#include "api/APIError.h"
#include "overlays/host/Toasts.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace vto;
using namespace std::chrono_literals;

namespace toaststest {

// Lists the texts in queue order, oldest post first, so one comparison checks both what is shown
// and in which order.
QStringList messages(const Toasts &toasts) {
  QStringList shown;
  for (const Toasts::Toast &toast : toasts.toasts()) {
    shown << toast.message;
  }
  return shown;
}

// A store an action can act on.
class Owner final : public QObject {};

TEST(Toasts, FollowTheQueueRules) {
  // One step of a script: post (with a tone and maybe an action), wait, or check.
  struct Step {
    // Decides which of the other fields the runner reads: message, tone and action for a post,
    // time for a wait, shown for an expect.
    enum class Kind { post, wait, expect } kind;
    QString message;
    Toasts::Tone tone = Toasts::Tone::standard;
    bool action = false;
    std::chrono::milliseconds time{0};
    QStringList shown;
  };
  const auto post = [](QString message, Toasts::Tone tone = Toasts::Tone::standard,
                       bool action = false) {
    return Step{Step::Kind::post, std::move(message), tone, action, 0ms, {}};
  };
  const auto wait = [](std::chrono::milliseconds time) {
    return Step{Step::Kind::wait, {}, Toasts::Tone::standard, false, time, {}};
  };
  const auto expect = [](QStringList shown) {
    return Step{Step::Kind::expect, {}, Toasts::Tone::standard, false, 0ms, std::move(shown)};
  };
  using T = Toasts::Tone;
  struct Case {
    const char *name;
    QList<Step> steps;
  };
  // Times add up within a script. In the first, "Saved" is posted at 0 and again at 2000 ms, so it
  // is due at 2000 + 3500 = 5500 ms: still there at 5499, gone at 5500. In the last, A is posted
  // at 0, B at 1000 and A again at 2000. The first A would have been due at 3500, where both must
  // still show; B goes at 4500 and the second A at 5500.
  const Case cases[] = {
      {"posting again replaces, with the time counted anew",
       {post("Saved"), wait(2000ms), post("Saved"), expect({"Saved"}), wait(3499ms),
        expect({"Saved"}), wait(1ms), expect({})}},
      {"the fourth pushes the first out at once",
       {post("A"), post("B"), post("C"), expect({"A", "B", "C"}), post("D"),
        expect({"B", "C", "D"})}},
      {"an error with an action lasts 6 s",
       {post("Couldn't archive.", T::error, true), wait(5999ms), expect({"Couldn't archive."}),
        wait(1ms), expect({})}},
      {"a success with an action lasts 5 s",
       {post("Campaign archived.", T::success, true), wait(4999ms), expect({"Campaign archived."}),
        wait(1ms), expect({})}},
      {"a standard toast without one lasts 3.5 s",
       {post("Copied"), wait(3499ms), expect({"Copied"}), wait(1ms), expect({})}},
      {"A, B, A: the first A's timer leaves the list alone",
       {post("A"), wait(1000ms), post("B"), wait(1000ms), post("A"), expect({"B", "A"}),
        wait(1500ms), expect({"B", "A"}), wait(1000ms), expect({"A"}), wait(1000ms), expect({})}},
  };
  for (const Case &c : cases) {
    // All scripts share one EXPECT line, so the name is what tells which of them failed.
    SCOPED_TRACE(c.name);
    // Clock and queue are new for each script, so its times count from zero and no toast is
    // carried over.
    test::ManualClock clock;
    Toasts toasts(clock);
    Owner owner;
    for (const Step &step : c.steps) {
      switch (step.kind) {
      case Step::Kind::post:
        // The action does nothing when run; the scripts need it just for its effect on the display
        // time. Its owner must be alive, because an action posted with a null owner is dropped.
        toasts.show(step.message, step.tone,
                    step.action ? std::optional(Toasts::Action{"Undo", &owner, [] {}})
                                : std::nullopt);
        break;
      case Step::Kind::wait:
        clock.advance(step.time);
        break;
      case Step::Kind::expect:
        EXPECT_EQ(messages(toasts), step.shown);
        break;
      }
    }
  }
}

TEST(Toasts, DisplayTimes) {
  // An error gets 6 s with or without an action, while a success with an action gets 5 s.
  EXPECT_EQ(Toasts::displayTime(Toasts::Tone::error, true), 6000ms);
  EXPECT_EQ(Toasts::displayTime(Toasts::Tone::error, false), 6000ms);
  EXPECT_EQ(Toasts::displayTime(Toasts::Tone::success, true), 5000ms);
  EXPECT_EQ(Toasts::displayTime(Toasts::Tone::standard, false), 3500ms);
}

TEST(Toasts, DismissingAnUnknownIdChangesNothing) {
  test::ManualClock clock;
  Toasts toasts(clock);
  toasts.show(QStringLiteral("Saved"));
  QSignalSpy changed(&toasts, &Toasts::toastsChanged);
  // A freshly made random id matches no toast, so neither the list nor the signal count may
  // change.
  toasts.dismiss(QUuid::createUuid());
  EXPECT_EQ(messages(toasts), QStringList{"Saved"});
  EXPECT_EQ(changed.count(), 0);
  toasts.dismiss(toasts.toasts().constFirst().id);
  EXPECT_TRUE(toasts.toasts().isEmpty());
  // Dismissing must end the toast's wait on the clock too, not leave it there until it falls due.
  EXPECT_EQ(clock.pendingWaits(), 0) << "its timer stopped";
}

TEST(Toasts, AServiceErrorPostsItsUserMessageReplacingTheSame) {
  test::ManualClock clock;
  Toasts toasts(clock);
  toasts.error(APIError::offline());
  toasts.show(QStringLiteral("Saved"));
  // The same text replaces the earlier error and goes to the end, so two toasts remain and "Saved"
  // moves up to first.
  toasts.error(APIError::offline());
  // Stops the test on a wrong size, since first() and last() below need a list that isn't empty.
  ASSERT_EQ(toasts.toasts().size(), 2);
  EXPECT_EQ(toasts.toasts().last().message, APIError::offline().userMessage());
  EXPECT_EQ(toasts.toasts().last().tone, Toasts::Tone::error);
  EXPECT_EQ(toasts.toasts().first().message, QStringLiteral("Saved"));
}

TEST(Toasts, AnActionRunsOnceThenItsToastGoes) {
  test::ManualClock clock;
  Toasts toasts(clock);
  Owner owner;
  int runs = 0;
  toasts.show(QStringLiteral("Campaign archived."), Toasts::Tone::success,
              Toasts::Action{QStringLiteral("Undo"), &owner, [&] {
                               // Counted before the nested call, so a second run would show as 2.
                               // The nested call reads the first toast, which relies on the toast
                               // staying listed until its action has returned.
                               ++runs;
                               // Pressing again from inside the action does nothing.
                               toasts.runAction(toasts.toasts().constFirst().id);
                             }});
  // A copy of the id, because the toast is gone by the second runAction() and the id is still
  // needed there.
  const QUuid id = toasts.toasts().constFirst().id;
  EXPECT_TRUE(toasts.toasts().constFirst().hasAction());
  toasts.runAction(id);
  toasts.runAction(id);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(toasts.toasts().isEmpty());
}

TEST(Toasts, AnActionWhoseOwnerIsGoneNeverRuns) {
  test::ManualClock clock;
  Toasts toasts(clock);
  // Held by pointer so that it can be destroyed halfway through the test, while the toast is still
  // showing.
  auto owner = std::make_unique<Owner>();
  int runs = 0;
  toasts.show(QStringLiteral("Lead deleted."), Toasts::Tone::standard,
              Toasts::Action{QStringLiteral("Undo"), owner.get(), [&runs] { ++runs; }});
  QSignalSpy changed(&toasts, &Toasts::toastsChanged);
  owner.reset();
  EXPECT_EQ(changed.count(), 1) << "the view hears the button go";
  ASSERT_EQ(toasts.toasts().size(), 1);
  const Toasts::Toast &toast = toasts.toasts().constFirst();
  EXPECT_FALSE(toast.hasAction());
  EXPECT_FALSE(toast.actionLabel);
  // With its action gone the toast is plain: running it neither calls the function nor removes the
  // toast.
  toasts.runAction(toast.id);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(toasts.toasts().size(), 1);

  // Posted for an owner already gone: no action at all, and the plain display time.
  toasts.show(QStringLiteral("Moved."), Toasts::Tone::success,
              Toasts::Action{QStringLiteral("Undo"), nullptr, [&runs] { ++runs; }});
  EXPECT_FALSE(toasts.toasts().last().hasAction());
  // Both toasts were posted at time 0. "Moved." never had an action and goes after 3500 ms; "Lead
  // deleted." keeps the 5000 ms it got when posted with one, although the action has since been
  // lost, and goes at 3500 + 1500.
  clock.advance(3500ms);
  EXPECT_EQ(messages(toasts), QStringList{"Lead deleted."}) << "a toast keeps its display time";
  clock.advance(1500ms);
  EXPECT_TRUE(toasts.toasts().isEmpty());
}

TEST(Toasts, DroppingActionsKeepsThePlainToasts) {
  test::ManualClock clock;
  Toasts toasts(clock);
  Owner owner;
  int runs = 0;
  toasts.show(QStringLiteral("Saved"));
  toasts.show(QStringLiteral("Campaign archived."), Toasts::Tone::success,
              Toasts::Action{QStringLiteral("Undo"), &owner, [&runs] { ++runs; }});
  toasts.error(QStringLiteral("Couldn't load."));
  QSignalSpy changed(&toasts, &Toasts::toastsChanged);
  toasts.dropActions();
  EXPECT_EQ(messages(toasts), (QStringList{"Saved", "Couldn't load."}));
  // One signal covers the whole drop.
  EXPECT_EQ(changed.count(), 1);
  // Longer than the longest display time of 6 s, so both plain toasts expire; the dropped action
  // must not have run by then either.
  clock.advance(10s);
  EXPECT_TRUE(toasts.toasts().isEmpty());
  EXPECT_EQ(runs, 0);
}

TEST(Toasts, AQueueNobodyDrawsStillEmptiesAndATimerOutlivingItsQueueDoesNothing) {
  test::ManualClock clock;
  {
    // The inner scope destroys the queue while "Pending" still has its full 3500 ms to go.
    Toasts toasts(clock);
    toasts.show(QStringLiteral("Saved"));
    clock.advance(3500ms);
    EXPECT_TRUE(toasts.toasts().isEmpty());
    toasts.show(QStringLiteral("Pending"));
  }
  // Passes the moment "Pending" was due. A wait that still reached for its queue here would touch
  // a destroyed object.
  clock.advance(10s);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

} // namespace toaststest
