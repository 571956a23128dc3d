#include "core/HangWatcher.h"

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
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

} // namespace

HangWatcher::HangWatcher() : HangWatcher(Options()) {}

HangWatcher::HangWatcher(Options options) : options_(std::move(options)) {}

HangWatcher::~HangWatcher() {
  {
    const std::lock_guard lock(stopLock_);
    stopping_ = true;
  }
  stopSignal_.notify_all();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void HangWatcher::start() {
  if (thread_.joinable()) {
    return;
  }
  beat_->read(); // the clock starts now, not at the first stall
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

std::uint64_t HangWatcher::Beat::read() {
  const std::lock_guard guard(lock);
  if (last == 0) {
    last = uptimeNs();
  }
  return last;
}

void HangWatcher::Beat::store() {
  const std::lock_guard guard(lock);
  last = uptimeNs();
}

void HangWatcher::run() {
  bool inStall = false;
  std::uint64_t stallStart = 0;
  std::optional<Sample> sample;
  std::optional<std::uint64_t> lastSampleAt;

  for (;;) {
    {
      std::unique_lock lock(stopLock_);
      if (stopSignal_.wait_for(lock, options_.beat, [this] { return stopping_; })) {
        break;
      }
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [beat = beat_] { beat->store(); }, Qt::QueuedConnection);

    const std::uint64_t last = beat_->read();
    const std::uint64_t now = uptimeNs();
    const bool stalled = last < now && now - last >= ns(options_.threshold);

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
      const std::uint64_t ms = last > stallStart ? (last - stallStart) / 1'000'000ULL : 0;
      logStall(ms, settleSample(std::move(sample)));
      inStall = false;
      stallStart = 0;
      sample.reset();
    }
  }
  // A sampler still running when the watcher stops is waited for, not left
  // behind as a zombie.
  settleSample(std::move(sample));
}

std::optional<HangWatcher::Sample> HangWatcher::captureSample() {
  QDir folder(options_.logFolder);
  folder.mkpath(QStringLiteral("."));

  QStringList samples = folder.entryList({QStringLiteral("hang-*")}, QDir::Files, QDir::Name);
  std::sort(samples.begin(), samples.end(), std::greater<>());
  for (qsizetype i = options_.samplesKept; i < samples.size(); ++i) {
    folder.remove(samples[i]);
  }

  Sample sample;
  sample.name = QStringLiteral("hang-") + timestamp() + QStringLiteral(".txt");
  const QString path = folder.filePath(sample.name);

  if (options_.sampler.isEmpty()) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      return std::nullopt;
    }
    file.write("No sampler: install gdb or eu-stack to record where the main thread stalled.\n");
    return sample;
  }

  QStringList argv = options_.sampler;
  for (QString &arg : argv) {
    arg.replace(QStringLiteral("{pid}"), QString::number(QCoreApplication::applicationPid()));
  }
  sample.pid = spawnSampler(argv, path);
  if (sample.pid < 0) {
    QFile::remove(path);
    return std::nullopt;
  }
  // Where the kernel lets only ancestors attach (Yama), allow this one
  // sampler, not every process; the sampler needs a moment to start first.
  prctl(PR_SET_PTRACER, static_cast<unsigned long>(sample.pid), 0, 0, 0);
  return sample;
}

std::optional<QString> HangWatcher::settleSample(std::optional<Sample> sample) {
  if (!sample) {
    return std::nullopt;
  }
  if (sample->pid < 0) {
    return sample->name;
  }
  // The line names a sample only when the sampler finished well and wrote
  // something: a failed sampler leaves no name and no file.
  const auto deadline = std::chrono::steady_clock::now() + options_.samplerLimit;
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(sample->pid, &status, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(sample->pid, SIGKILL);
      waitpid(sample->pid, &status, 0);
      done = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  prctl(PR_SET_PTRACER, 0UL, 0, 0, 0);
  const QString path = QDir(options_.logFolder).filePath(sample->name);
  const bool ok = done == sample->pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                  QFile(path).size() > 0;
  if (!ok) {
    QFile::remove(path);
    return std::nullopt;
  }
  return sample->name;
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
