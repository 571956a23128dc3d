#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace vto {

// Watches the main thread for stalls from a thread of its own ("HangWatch").
// The watcher posts a heartbeat every beat; a heartbeat left unanswered for
// the threshold is a stall. Each stall, once it has ended, gets one line in
// "stalls.log"; the first stall, and later ones at least the sample spacing
// apart, also get a stack sample of the process. The sampler (gdb) needs a
// moment to start and then stops the whole process while it reads it, so
// the main thread is held where it stalls until the sampler is done: the
// sample shows the stall, and the time held is not counted in it. Besides
// that hold, the heartbeat is the only thing shared with the main thread.
class HangWatcher {
public:
  struct Options {
    QString logFolder = defaultLogFolder();
    std::chrono::milliseconds beat{50};
    std::chrono::milliseconds threshold{300};
    std::chrono::milliseconds sampleSpacing{10'000};
    // Sample files kept before a new one is taken.
    int samplesKept = 19;
    // Program and arguments of the sampler; "{pid}" stands for this process.
    // Its standard output becomes the sample. Empty: no sampler available.
    QStringList sampler = defaultSampler();
    // How long a sampler may hold the main thread before it is stopped.
    std::chrono::milliseconds samplerLimit{30'000};
  };

  HangWatcher();
  explicit HangWatcher(Options options);
  // Stops the thread.
  ~HangWatcher();

  HangWatcher(const HangWatcher &) = delete;
  HangWatcher &operator=(const HangWatcher &) = delete;

  // Called on the main thread, the one it watches.
  void start();

  const Options &options() const { return options_; }

  // "$XDG_STATE_HOME/Vantoro/logs", by default "~/.local/state/Vantoro/logs".
  static QString defaultLogFolder();
  // gdb when installed, else eu-stack, else none.
  static QStringList defaultSampler();
  // Wall-clock time in UTC as YYYY-MM-DDTHH-MM-SSZ, fit for a file name.
  static QString timestamp();

private:
  // The heartbeat, the one value shared with the main thread: the number of
  // the latest heartbeat it ran, and when. Posted heartbeats keep it alive
  // past the watcher.
  struct Beat {
    std::mutex lock;
    std::uint64_t answered = 0;
    std::uint64_t last = 0;
    void store(std::uint64_t number);
  };

  void run();
  std::optional<QString> captureSample();
  void logStall(std::uint64_t ms, const std::optional<QString> &sample);

  Options options_;
  std::thread thread_;
  // The main thread's kernel thread id.
  int mainThread_ = -1;

  std::shared_ptr<Beat> beat_ = std::make_shared<Beat>();

  // Stopping (tests only).
  std::mutex stopLock_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
};

} // namespace vto
