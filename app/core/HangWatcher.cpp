#include "core/HangWatcher.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <vector>

extern char **environ;

namespace vto {

namespace {

std::uint64_t uptimeNs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

std::uint64_t ns(std::chrono::milliseconds ms) {
  return static_cast<std::uint64_t>(ms.count()) * 1'000'000ULL;
}

// Starts `argv` with its standard output in `outputPath` and its standard
// error discarded. Returns the child's id, or -1 when it could not start.
pid_t spawnSampler(const QStringList &argv, const QString &outputPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const QByteArray output = QFile::encodeName(outputPath);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::vector<QByteArray> storage;
  storage.reserve(static_cast<size_t>(argv.size()));
  for (const QString &arg : argv) {
    storage.push_back(arg.toLocal8Bit());
  }
  std::vector<char *> args;
  for (QByteArray &arg : storage) {
    args.push_back(arg.data());
  }
  args.push_back(nullptr);

  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Holding the main thread where it stalls while the sampler reads it. A
// real-time signal that nothing else in the app uses runs `holdHere` on the
// main thread; it makes only async-signal-safe calls and waits until the
// watcher lets go, or until the deadline should the watcher never do so. A
// signal handler belongs to the process, so there is one hold per process.
struct Hold {
  enum State : int { idle, requested, holding, released };
  std::atomic<int> state{idle};
  std::atomic<std::uint64_t> deadline{0};
  // When the main thread was held, as it measured: none while from is 0.
  std::atomic<std::uint64_t> from{0};
  std::atomic<std::uint64_t> until{0};
};

Hold hold;

int holdSignal() {
  return SIGRTMIN + 5;
}

void holdHere(int) {
  const int savedErrno = errno;
  int expected = Hold::requested;
  if (hold.state.compare_exchange_strong(expected, Hold::holding)) {
    hold.from = uptimeNs();
    const timespec pause{0, 1'000'000};
    while (hold.state.load() == Hold::holding && uptimeNs() < hold.deadline.load()) {
      nanosleep(&pause, nullptr);
    }
    hold.until = uptimeNs();
    hold.state.store(Hold::idle);
  }
  errno = savedErrno;
}

void installHold() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = holdHere;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(holdSignal(), &action, nullptr);
  });
}

// Asks the main thread to stop where it is until release(); it answers the
// signal at once unless it sits in the kernel, and a hold it never took up
// is simply skipped.
void holdMainThread(int thread, std::chrono::milliseconds limit) {
  hold.from = 0;
  hold.until = 0;
  hold.deadline = uptimeNs() + ns(limit);
  hold.state = Hold::requested;
  syscall(SYS_tgkill, getpid(), thread, holdSignal());
}

void release() {
  int expected = Hold::requested;
  if (!hold.state.compare_exchange_strong(expected, Hold::idle) && expected == Hold::holding) {
    hold.state = Hold::released;
  }
}

// How long the main thread was held between `start` and `end`.
std::uint64_t heldWithin(std::uint64_t start, std::uint64_t end) {
  const std::uint64_t from = hold.from.load();
  const std::uint64_t until = hold.until.load();
  if (from == 0 || until <= from) {
    return 0;
  }
  const std::uint64_t first = std::max(start, from);
  const std::uint64_t last = std::min(end, until);
  return last > first ? last - first : 0;
}

// Waits for the sampler to exit, stopping it past `limit`. System calls
// only: the main thread is held meanwhile and may hold any lock (the
// allocator's, the event queue's), so nothing here may take one. True when
// the sampler ended well.
bool waitForSampler(pid_t pid, std::chrono::milliseconds limit) {
  const std::uint64_t deadline = uptimeNs() + ns(limit);
  const timespec pause{0, 10'000'000};
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (done < 0 && errno != EINTR) {
      return false;
    }
    if (uptimeNs() >= deadline) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    nanosleep(&pause, nullptr);
  }
}

// The thread the watchers watch, read on every event of every thread.
std::atomic<pthread_t> watchedThread{};

} // namespace

bool HangWatcher::noteEvent(void **) {
  if (pthread_equal(pthread_self(), watchedThread.load(std::memory_order_relaxed)) && watched_ &&
      watched_->idle.load(std::memory_order_relaxed)) {
    watched_->setIdle(false);
  }
  return false; // the event goes on as usual
}

HangWatcher::HangWatcher() : HangWatcher(Options()) {}

HangWatcher::HangWatcher(Options options) : options_(std::move(options)) {}

HangWatcher::~HangWatcher() {
  QObject::disconnect(blocking_);
  if (watched_ == beat_.get()) {
    QInternal::unregisterCallback(QInternal::EventNotifyCallback, noteEvent);
    watched_ = nullptr;
  }
  {
    const std::lock_guard lock(stopLock_);
    stopping_ = true;
  }
  {
    const std::lock_guard lock(beat_->lock);
    beat_->stopping = true;
  }
  stopSignal_.notify_all();
  beat_->woken.notify_all();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void HangWatcher::start() {
  if (thread_.joinable()) {
    return;
  }
  mainThread_ = static_cast<int>(gettid());
  installHold();
  // The dispatcher says when the main thread is about to wait for events; the event hook, when
  // it handles the next one (the dispatcher's own "awake" comes only after a whole batch of
  // events, stalls included).
  if (auto *dispatcher = QAbstractEventDispatcher::instance()) {
    blocking_ = QObject::connect(
        dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
        [beat = beat_] { beat->setIdle(true); }, Qt::DirectConnection);
    watchedThread.store(pthread_self(), std::memory_order_relaxed);
    if (!watched_)
      QInternal::registerCallback(QInternal::EventNotifyCallback, noteEvent);
    watched_ = beat_.get();
  }
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "HangWatch");
    run();
  });
}

QString HangWatcher::defaultLogFolder() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (state.isEmpty() || !QDir::isAbsolutePath(state)) {
    state = QDir::homePath() + QStringLiteral("/.local/state");
  }
  return state + QStringLiteral("/Vantoro/logs");
}

QStringList HangWatcher::defaultSampler() {
  const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
  if (!gdb.isEmpty()) {
    return {gdb,
            QStringLiteral("-batch"),
            QStringLiteral("-p"),
            QStringLiteral("{pid}"),
            QStringLiteral("-ex"),
            QStringLiteral("thread apply all bt")};
  }
  const QString euStack = QStandardPaths::findExecutable(QStringLiteral("eu-stack"));
  if (!euStack.isEmpty()) {
    return {euStack, QStringLiteral("-p"), QStringLiteral("{pid}")};
  }
  return {};
}

QString HangWatcher::timestamp() {
  return QDateTime::currentDateTimeUtc()
      .toString(Qt::ISODate)
      .replace(QLatin1Char(':'), QLatin1Char('-'));
}

void HangWatcher::Beat::store(std::uint64_t number) {
  const std::lock_guard guard(lock);
  answered = std::max(answered, number);
  last = uptimeNs();
}

void HangWatcher::Beat::setIdle(bool value) {
  {
    const std::lock_guard guard(lock);
    if (idle.load(std::memory_order_relaxed) == value)
      return;
    idle.store(value, std::memory_order_relaxed);
    if (!value) {
      // The clock restarts: time spent waiting for events is no stall.
      last = uptimeNs();
    }
  }
  if (!value)
    woken.notify_all();
}

bool HangWatcher::waitWhileIdle() {
  std::unique_lock guard(beat_->lock);
  beat_->woken.wait(guard, [this] { return beat_->stopping || !beat_->idle; });
  return !beat_->stopping;
}

void HangWatcher::run() {
  bool inStall = false;
  std::uint64_t stallStart = 0;
  std::optional<QString> sample;
  std::optional<std::uint64_t> lastSampleAt;
  // Heartbeats posted and not yet known to be answered: number, time posted.
  std::deque<std::pair<std::uint64_t, std::uint64_t>> posted;
  std::uint64_t number = 0;
  {
    const std::lock_guard guard(beat_->lock);
    beat_->last = uptimeNs(); // the clock starts now, not at the first stall
  }

  for (;;) {
    {
      std::unique_lock lock(stopLock_);
      if (stopSignal_.wait_for(lock, options_.beat, [this] { return stopping_; })) {
        break;
      }
    }
    {
      std::uint64_t answered = 0;
      {
        const std::lock_guard guard(beat_->lock);
        answered = beat_->answered;
      }
      while (!posted.empty() && posted.front().first <= answered) {
        posted.pop_front();
      }
    }
    if (!inStall && posted.empty() && beat_->idle.load(std::memory_order_relaxed)) {
      if (!waitWhileIdle()) {
        break;
      }
      continue;
    }
    posted.emplace_back(++number, uptimeNs());
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [beat = beat_, number] { beat->store(number); },
        Qt::QueuedConnection);

    std::uint64_t answered = 0;
    std::uint64_t last = 0;
    {
      const std::lock_guard guard(beat_->lock);
      answered = beat_->answered;
      last = beat_->last;
    }
    while (!posted.empty() && posted.front().first <= answered) {
      posted.pop_front();
    }
    const std::uint64_t now = uptimeNs();
    // Stalled: a heartbeat has waited the threshold. Time in which no
    // heartbeat was posted (the watcher sampling, the process stopped)
    // proves nothing about the main thread.
    const bool stalled = !posted.empty() && posted.front().second < now &&
                         now - posted.front().second >= ns(options_.threshold);

    if (stalled && !inStall) {
      inStall = true;
      stallStart = last;
      if (!lastSampleAt || now - *lastSampleAt >= ns(options_.sampleSpacing)) {
        sample = captureSample();
        lastSampleAt = now;
      } else {
        sample.reset();
      }
    } else if (!stalled && inStall) {
      // From the last heartbeat before the stall to the first after it,
      // less the time the sampler held the main thread.
      const std::uint64_t length =
          last > stallStart ? last - stallStart - heldWithin(stallStart, last) : 0;
      logStall(length / 1'000'000ULL, sample);
      inStall = false;
      stallStart = 0;
      sample.reset();
    }
  }
}

std::optional<QString> HangWatcher::captureSample() {
  QDir folder(options_.logFolder);
  folder.mkpath(QStringLiteral("."));

  QStringList samples = folder.entryList({QStringLiteral("hang-*")}, QDir::Files, QDir::Name);
  std::sort(samples.begin(), samples.end(), std::greater<>());
  for (qsizetype i = options_.samplesKept; i < samples.size(); ++i) {
    folder.remove(samples[i]);
  }

  const QString name = QStringLiteral("hang-") + timestamp() + QStringLiteral(".txt");
  const QString path = folder.filePath(name);

  if (options_.sampler.isEmpty()) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      return std::nullopt;
    }
    file.write("No sampler: install gdb or eu-stack to record where the main thread stalled.\n");
    return name;
  }

  QStringList argv = options_.sampler;
  for (QString &arg : argv) {
    arg.replace(QStringLiteral("{pid}"), QString::number(QCoreApplication::applicationPid()));
  }
  const pid_t pid = spawnSampler(argv, path);
  if (pid < 0) {
    QFile::remove(path);
    return std::nullopt;
  }
  // Where the kernel lets only ancestors attach (Yama), allow this one
  // sampler, not every process; it takes a while to start, well after this.
  prctl(PR_SET_PTRACER, static_cast<unsigned long>(pid), 0, 0, 0);
  // The sampler starts slower than many stalls last: the main thread waits
  // for it where it stalls.
  holdMainThread(mainThread_, options_.samplerLimit);
  const bool finished = waitForSampler(pid, options_.samplerLimit);
  release();
  prctl(PR_SET_PTRACER, 0UL, 0, 0, 0);

  // The line names a sample only when the sampler finished well and wrote
  // something: a failed sampler leaves no name and no file.
  if (!finished || QFile(path).size() == 0) {
    QFile::remove(path);
    return std::nullopt;
  }
  return name;
}

void HangWatcher::logStall(std::uint64_t ms, const std::optional<QString> &sample) {
  QString line =
      timestamp() + QStringLiteral("  stalled ") + QString::number(ms) + QStringLiteral(" ms");
  if (sample) {
    line += QStringLiteral("  ") + *sample;
  }
  line += QLatin1Char('\n');

  QDir(options_.logFolder).mkpath(QStringLiteral("."));
  QFile file(QDir(options_.logFolder).filePath(QStringLiteral("stalls.log")));
  if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    file.write(line.toUtf8());
  }
}

} // namespace vto
