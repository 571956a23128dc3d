#include "core/HangWatcher.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <time.h>

namespace vto {
namespace hangwatchertest {

using namespace std::chrono_literals;

std::chrono::nanoseconds threadCpuTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Spends `cpu` of the calling thread's processor time: a stall that makes no
// headway while the thread is held, as a slow layout or a long parse would.
// Returns the longest step of that time between two looks at it: processor
// time the thread spent on something else, such as a signal handler, in one go.
[[gnu::noinline]] std::chrono::nanoseconds stallTheMainThread(std::chrono::milliseconds cpu) {
  const auto start = threadCpuTime();
  auto last = start;
  std::chrono::nanoseconds longest{0};
  while (last - start < cpu) {
    const auto now = threadCpuTime();
    longest = std::max(longest, now - last);
    last = now;
  }
  return longest;
}

// The calling thread's time on a processor and waiting in the run queue for one, as the
// scheduler counts them. Whatever else passes is time the thread was stopped or asleep,
// which a busy machine does not add to.
struct Schedule {
  std::chrono::nanoseconds running{0};
  std::chrono::nanoseconds waiting{0};
};

std::optional<Schedule> schedule() {
  QFile file(QStringLiteral("/proc/thread-self/schedstat"));
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const QList<QByteArray> fields = file.readAll().simplified().split(' ');
  if (fields.size() < 2) {
    return std::nullopt;
  }
  return Schedule{std::chrono::nanoseconds(fields[0].toLongLong()),
                  std::chrono::nanoseconds(fields[1].toLongLong())};
}

// The watcher runs on real time: each test blocks the main thread well past a
// short threshold and then lets the event loop run until the line is written.
class HangWatcherTest : public ::testing::Test {
protected:
  HangWatcher::Options options() const {
    HangWatcher::Options o;
    o.logFolder = folder.path() + QStringLiteral("/logs");
    o.beat = 10ms;
    o.threshold = 150ms;
    return o;
  }

  // A watcher past the app's first frame, so that stalls get samples.
  static void startFramed(HangWatcher &watcher) {
    watcher.start();
    watcher.firstFrameShown();
  }

  QByteArray sampleText(const QString &name) const {
    QFile file(folder.path() + QStringLiteral("/logs/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QString logPath() const { return folder.path() + QStringLiteral("/logs/stalls.log"); }

  QStringList lines() const {
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly)) {
      return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  QStringList samples() const {
    return QDir(folder.path() + QStringLiteral("/logs"))
        .entryList({QStringLiteral("hang-*")}, QDir::Files, QDir::Name);
  }

  // Blocks the main thread, then waits until `count` lines are logged. (A
  // busy machine may add a short stall of its own; tests look for theirs.)
  bool stallAndWait(qsizetype count) {
    QThread::msleep(600);
    return QTest::qWaitFor([&] { return lines().size() >= count; }, 20000);
  }

  static QRegularExpressionMatch parse(const QString &line) {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral(
        R"((\d{4}-\d\d-\d\dT\d\d-\d\d-\d\dZ)  stalled (\d+) ms(?:  (hang-\S+\.txt))?)")));
    return form.match(line);
  }

  QTemporaryDir folder;
};

TEST_F(HangWatcherTest, LogsAStallOnTheMainThreadWithItsSample) {
  HangWatcher watcher(options());
  startFramed(watcher);
  ASSERT_TRUE(stallAndWait(1));

  const QStringList logged = lines();
  for (const QString &line : logged) {
    EXPECT_TRUE(parse(line).hasMatch()) << line.toStdString();
  }
  EXPECT_GE(parse(logged.constLast()).captured(2).toInt(), 550) << "measured beat to beat";
  // The first stall always gets a sample: the main thread's stack.
  const QString sample = parse(logged.constFirst()).captured(3);
  ASSERT_FALSE(sample.isEmpty());
  EXPECT_EQ(samples(), QStringList{sample});
  const QByteArray text = sampleText(sample);
  EXPECT_TRUE(text.startsWith(
      QStringLiteral("Main thread (LWP %1)").arg(QCoreApplication::applicationPid()).toUtf8()))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\n#0  0x")) << text.toStdString();
}

TEST_F(HangWatcherTest, LeavesAnIdleMainThreadAsleepAndStillCatchesTheNextStall) {
  HangWatcher watcher(options());
  startFramed(watcher);

  // Nothing happens for half a second: the event loop should wake about once, not once a beat.
  int wakes = 0;
  const auto counting = QObject::connect(QAbstractEventDispatcher::instance(),
                                         &QAbstractEventDispatcher::awake, [&] { ++wakes; });
  QEventLoop loop;
  QTimer::singleShot(500, &loop, &QEventLoop::quit);
  loop.exec();
  QObject::disconnect(counting);
  EXPECT_LT(wakes, 10) << "a 10 ms beat would wake it about 50 times";

  // The stall after it is caught, and measured from its own start, not from the idle time.
  ASSERT_TRUE(stallAndWait(1));
  const int length = parse(lines().constLast()).captured(2).toInt();
  EXPECT_GE(length, 550);
  EXPECT_LT(length, 1000);
}

TEST_F(HangWatcherTest, KeepsTheNewestSamplesAndNothingElseIsDeleted) {
  QDir logs(folder.path());
  logs.mkpath(QStringLiteral("logs"));
  logs.cd(QStringLiteral("logs"));
  QStringList old;
  for (int i = 0; i < 25; ++i) {
    old << QStringLiteral("hang-2020-01-01T00-00-%1Z.txt").arg(i, 2, 10, QLatin1Char('0'));
    QFile file(logs.filePath(old.back()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QFile notes(logs.filePath(QStringLiteral("notes.txt")));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.close();

  HangWatcher watcher(options());
  startFramed(watcher);
  ASSERT_TRUE(stallAndWait(1));

  const QStringList kept = samples();
  EXPECT_EQ(kept.size(), watcher.options().samplesKept + 1);
  EXPECT_EQ(kept.mid(0, 19), old.mid(6));
  EXPECT_TRUE(logs.exists(QStringLiteral("notes.txt")));
}

// A main thread that cannot answer in time (here the signals are blocked; in the app, a wait
// in the kernel) costs the watcher no more than its wait: the stall is logged without a sample,
// and the answer that comes later changes nothing and does not stop the next sample.
TEST_F(HangWatcherTest, AMainThreadThatDoesNotAnswerGetsNoSampleAndTheNextStallDoes) {
  HangWatcher::Options o = options();
  // Long enough for a busy machine to run the signal handler of the second stall, short enough
  // that the first stall outlasts the wait for an answer by well over half a second.
  o.captureLimit = 300ms;
  o.sampleSpacing = 0ms;
  HangWatcher watcher(o);
  startFramed(watcher);

  sigset_t realTime;
  sigemptyset(&realTime);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    sigaddset(&realTime, signal);
  }
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &realTime, &before);
  QThread::msleep(1000);
  pthread_sigmask(SIG_SETMASK, &before, nullptr); // the late answer runs here
  ASSERT_TRUE(QTest::qWaitFor([&] { return lines().size() >= 1; }, 20000));
  const auto unanswered = parse(lines().value(0));
  ASSERT_TRUE(unanswered.hasMatch());
  EXPECT_TRUE(unanswered.captured(3).isEmpty());
  EXPECT_TRUE(samples().isEmpty());

  ASSERT_TRUE(stallAndWait(2));
  const QString sample = parse(lines().constLast()).captured(3);
  ASSERT_FALSE(sample.isEmpty());
  EXPECT_EQ(samples(), QStringList{sample});
}

TEST_F(HangWatcherTest, SamplesAreSpacedApart) {
  HangWatcher watcher(options());
  startFramed(watcher);
  ASSERT_TRUE(stallAndWait(1));
  ASSERT_TRUE(stallAndWait(2));
  const QStringList logged = lines();
  EXPECT_FALSE(parse(logged[0]).captured(3).isEmpty());
  for (const QString &line : logged.mid(1)) {
    EXPECT_TRUE(parse(line).hasMatch());
    EXPECT_TRUE(parse(line).captured(3).isEmpty()) << "within a minute of the first sample";
  }
}

// Start-up is slow by nature and its stalls are only logged; the first stall after the first
// frame still gets its sample.
TEST_F(HangWatcherTest, NoSampleBeforeTheFirstFrame) {
  HangWatcher watcher(options());
  watcher.start();
  ASSERT_TRUE(stallAndWait(1));
  EXPECT_TRUE(parse(lines().value(0)).hasMatch());
  EXPECT_TRUE(parse(lines().value(0)).captured(3).isEmpty());
  EXPECT_TRUE(samples().isEmpty());

  watcher.firstFrameShown();
  ASSERT_TRUE(stallAndWait(2));
  const QString sample = parse(lines().constLast()).captured(3);
  ASSERT_FALSE(sample.isEmpty());
  EXPECT_EQ(samples(), QStringList{sample});
}

// The sample is taken inside the process while the main thread stalls: it names the stalled
// code, and holds the main thread for no more than a few milliseconds, neither stopped nor
// asleep. The main thread spins on the processor, so a busy machine only makes it wait for
// one, which the scheduler counts apart.
TEST_F(HangWatcherTest, TheSampleCatchesTheMainThreadInItsStallAndHoldsItOnlyMilliseconds) {
  const std::optional<Schedule> scheduleBefore = schedule();
  if (!scheduleBefore) {
    GTEST_SKIP() << "this kernel does not say how a thread was scheduled";
  }
  HangWatcher watcher(options());
  startFramed(watcher);
  QTest::qWait(50); // the watcher is under way

  QElapsedTimer wall;
  wall.start();
  const std::optional<Schedule> from = schedule();
  const std::chrono::nanoseconds longestStep = stallTheMainThread(600ms);
  const std::optional<Schedule> to = schedule();
  const auto stalledFor = std::chrono::nanoseconds(wall.nsecsElapsed());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lines().isEmpty(); }, 20000));

  const auto offProcessor =
      stalledFor - (to->running - from->running) - (to->waiting - from->waiting);
  EXPECT_LT(offProcessor, 50ms)
      << "stopped or asleep for "
      << std::chrono::duration_cast<std::chrono::milliseconds>(offProcessor).count()
      << " ms of the stall";
  EXPECT_LT(longestStep, 20ms)
      << "held on the processor for "
      << std::chrono::duration_cast<std::chrono::microseconds>(longestStep).count() << " us";

  const QStringList logged = lines();
  EXPECT_EQ(logged.size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
  const auto match = parse(logged.constFirst());
  ASSERT_TRUE(match.hasMatch()) << logged.constFirst().toStdString();
  const int ms = match.captured(2).toInt();
  EXPECT_GE(ms, 550);
  ASSERT_FALSE(match.captured(3).isEmpty());
  const QString sample = QString::fromUtf8(sampleText(match.captured(3)));
  // Among the innermost frames: the stalled function, under the clock it reads.
  const QStringList frames = sample.split(QLatin1Char('\n')).mid(1, 8);
  EXPECT_TRUE(frames.join(QLatin1Char('\n')).contains(QStringLiteral("stallTheMainThread")))
      << sample.toStdString();
}

TEST(HangWatcher, TimestampFitsAFileName) {
  EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(
                                     QStringLiteral(R"(\d{4}-\d\d-\d\dT\d\d-\d\d-\d\dZ)")))
                  .match(HangWatcher::timestamp())
                  .hasMatch());
}

} // namespace hangwatchertest
} // namespace vto
