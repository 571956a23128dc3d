#include "core/HangWatcher.h"

#include "core/HangWatcherSampler.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <deque>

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

void HangWatcher::firstFrameShown() {
  framed_.store(true);
}

void HangWatcher::start() {
  if (thread_.joinable()) {
    return;
  }
  mainThread_ = static_cast<int>(gettid());
  HangWatcherSampler::install();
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
  {
    // The clock starts with the watch, not when its thread first runs: on a busy machine that
    // can be a while, and a stall begun meanwhile would be measured short.
    const std::lock_guard guard(beat_->lock);
    beat_->last = uptimeNs();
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
      // Nothing is sampled before the first frame: a start-up stall is only logged.
      if (framed_.load() && (!lastSampleAt || now - *lastSampleAt >= ns(options_.sampleSpacing))) {
        sample = captureSample();
        lastSampleAt = now;
      } else {
        sample.reset();
      }
    } else if (!stalled && inStall) {
      // From the last heartbeat before the stall to the first after it.
      const std::uint64_t length = last > stallStart ? last - stallStart : 0;
      logStall(length / 1'000'000ULL, sample);
      inStall = false;
      stallStart = 0;
      sample.reset();
    }
  }
}

std::optional<QString> HangWatcher::captureSample() {
  // The stack first, while the stall is surely under way; the files after.
  const std::optional<HangWatcherSampler::Sample> sample =
      HangWatcherSampler::capture(mainThread_, options_.captureLimit);

  QDir folder(options_.logFolder);
  folder.mkpath(QStringLiteral("."));
  QStringList samples = folder.entryList({QStringLiteral("hang-*")}, QDir::Files, QDir::Name);
  std::sort(samples.begin(), samples.end(), std::greater<>());
  for (qsizetype i = options_.samplesKept; i < samples.size(); ++i) {
    folder.remove(samples[i]);
  }
  // A main thread that did not answer leaves no name and no file.
  if (!sample || sample->stack.empty()) {
    return std::nullopt;
  }

  const QString name = QStringLiteral("hang-") + timestamp() + QStringLiteral(".txt");
  QFile file(folder.filePath(name));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return std::nullopt;
  }
  const QString text =
      QStringLiteral(
          "Main thread (LWP %1), stalled for %2 ms or more; this sample held it %3 us:\n")
          .arg(mainThread_)
          .arg(options_.threshold.count())
          .arg(std::chrono::duration_cast<std::chrono::microseconds>(sample->held).count()) +
      HangWatcherSampler::describe(sample->stack);
  file.write(text.toUtf8());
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
