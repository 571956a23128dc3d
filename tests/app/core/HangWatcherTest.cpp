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

#include <time.h>

namespace vto {
namespace hangwatchertest {

using namespace std::chrono_literals;

// Spends `cpu` of the calling thread's processor time: a stall that makes no
// headway while the thread is held, as a slow layout or a long parse would.
[[gnu::noinline]] void stallTheMainThread(std::chrono::milliseconds cpu) {
  const auto used = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  };
  const auto start = used();
  while (used() - start < cpu) {
  }
}

// The watcher runs on real time: each test blocks the main thread well past a
// short threshold and then lets the event loop run until the line is written.
class HangWatcherTest : public ::testing::Test {
protected:
  HangWatcher::Options options(QStringList sampler) const {
    HangWatcher::Options o;
    o.logFolder = folder.path() + QStringLiteral("/logs");
    o.beat = 10ms;
    o.threshold = 150ms;
    o.sampler = std::move(sampler);
    return o;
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
  HangWatcher watcher(options({QStringLiteral("/bin/echo"), QStringLiteral("sample of {pid}")}));
  watcher.start();
  ASSERT_TRUE(stallAndWait(1));

  const QStringList logged = lines();
  for (const QString &line : logged) {
    EXPECT_TRUE(parse(line).hasMatch()) << line.toStdString();
  }
  EXPECT_GE(parse(logged.constLast()).captured(2).toInt(), 550) << "measured beat to beat";
  // The first stall always gets a sample.
  const QString sample = parse(logged.constFirst()).captured(3);
  ASSERT_FALSE(sample.isEmpty());
  EXPECT_EQ(samples(), QStringList{sample});
  QFile file(folder.path() + QStringLiteral("/logs/") + sample);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().trimmed(),
            "sample of " + QByteArray::number(QCoreApplication::applicationPid()));
}

TEST_F(HangWatcherTest, LeavesAnIdleMainThreadAsleepAndStillCatchesTheNextStall) {
  HangWatcher watcher(options({QStringLiteral("/bin/echo"), QStringLiteral("sample")}));
  watcher.start();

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

  HangWatcher watcher(options({QStringLiteral("/bin/echo"), QStringLiteral("{pid}")}));
  watcher.start();
  ASSERT_TRUE(stallAndWait(1));

  const QStringList kept = samples();
  EXPECT_EQ(kept.size(), watcher.options().samplesKept + 1);
  EXPECT_EQ(kept.mid(0, 19), old.mid(6));
  EXPECT_TRUE(logs.exists(QStringLiteral("notes.txt")));
}

TEST_F(HangWatcherTest, ASamplerThatFailsOrCannotStartLeavesNoNameAndNoFile) {
  const QStringList samplers[] = {{QStringLiteral("/bin/false")},
                                  {QStringLiteral("/nonexistent/sampler")}};
  for (const QStringList &sampler : samplers) {
    SCOPED_TRACE(sampler.join(QLatin1Char(' ')).toStdString());
    QDir(folder.path() + QStringLiteral("/logs")).removeRecursively();
    HangWatcher watcher(options(sampler));
    watcher.start();
    ASSERT_TRUE(stallAndWait(1));
    const auto match = parse(lines().value(0));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_TRUE(match.captured(3).isEmpty());
    EXPECT_TRUE(samples().isEmpty());
  }
}

TEST_F(HangWatcherTest, WithoutASamplerTheSampleSaysSo) {
  HangWatcher watcher(options({}));
  watcher.start();
  ASSERT_TRUE(stallAndWait(1));
  const auto match = parse(lines().value(0));
  ASSERT_TRUE(match.hasMatch());
  ASSERT_FALSE(match.captured(3).isEmpty());
  QFile file(folder.path() + QStringLiteral("/logs/") + match.captured(3));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("No sampler"));
}

TEST_F(HangWatcherTest, SamplesAreSpacedApart) {
  HangWatcher watcher(options({QStringLiteral("/bin/echo"), QStringLiteral("{pid}")}));
  watcher.start();
  ASSERT_TRUE(stallAndWait(1));
  ASSERT_TRUE(stallAndWait(2));
  const QStringList logged = lines();
  EXPECT_FALSE(parse(logged[0]).captured(3).isEmpty());
  for (const QString &line : logged.mid(1)) {
    EXPECT_TRUE(parse(line).hasMatch());
    EXPECT_TRUE(parse(line).captured(3).isEmpty()) << "within 10 s of the first sample";
  }
}

// The sampler the app uses: gdb stops the whole process while it reads the
// stacks, for seconds. It must see the stalled code, and its own freeze is
// no stall of the main thread.
TEST_F(HangWatcherTest, TheDefaultSamplerCatchesTheMainThreadInItsStall) {
  QFile scope(QStringLiteral("/proc/sys/kernel/yama/ptrace_scope"));
  if (scope.open(QIODevice::ReadOnly) && scope.readAll().trimmed().toInt() >= 2) {
    GTEST_SKIP() << "this kernel lets no process read another's stacks";
  }
  HangWatcher::Options o = options(HangWatcher::defaultSampler());
  ASSERT_FALSE(o.sampler.isEmpty()) << "scripts/setup installs gdb";
  o.samplerLimit = 120s; // a loaded machine
  HangWatcher watcher(o);
  watcher.start();
  QTest::qWait(50); // the watcher is under way

  // Shorter than the sampler takes to start: only a sample taken while the
  // main thread is still stalled shows this function.
  QElapsedTimer wall;
  wall.start();
  stallTheMainThread(300ms);
  const qint64 stalledFor = wall.elapsed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lines().isEmpty(); }, 150000));
  QTest::qWait(500); // time for a second line, which must not come

  const QStringList logged = lines();
  EXPECT_EQ(logged.size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
  const auto match = parse(logged.constFirst());
  ASSERT_TRUE(match.hasMatch()) << logged.constFirst().toStdString();
  const int ms = match.captured(2).toInt();
  EXPECT_GE(ms, 250);
  EXPECT_LT(ms, stalledFor - 200) << "the sampler's freeze (" << stalledFor
                                  << " ms in all) is not part of the stall";

  ASSERT_FALSE(match.captured(3).isEmpty());
  QFile file(folder.path() + QStringLiteral("/logs/") + match.captured(3));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString sample = QString::fromLocal8Bit(file.readAll());
  // gdb lists the main thread as the one whose LWP is the process id.
  const QString header = QStringLiteral("(LWP %1)").arg(QCoreApplication::applicationPid());
  const qsizetype from = sample.indexOf(header);
  ASSERT_GE(from, 0) << sample.toStdString();
  const qsizetype to = sample.indexOf(QStringLiteral("\nThread "), from);
  const QString mainThread = sample.mid(from, to < 0 ? -1 : to - from);
  EXPECT_TRUE(mainThread.contains(QStringLiteral("stallTheMainThread")))
      << mainThread.toStdString();
}

TEST(HangWatcher, TimestampFitsAFileName) {
  EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(
                                     QStringLiteral(R"(\d{4}-\d\d-\d\dT\d\d-\d\d-\d\dZ)")))
                  .match(HangWatcher::timestamp())
                  .hasMatch());
}

} // namespace hangwatchertest
} // namespace vto
