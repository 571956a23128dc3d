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
// The main thread answers a heartbeat every beat; a beat older than the
// threshold is a stall. Each stall, once it has ended, gets one line in
// "stalls.log"; the first stall, and later ones at least the sample spacing
// apart, also get a stack sample of the process taken while it is stalled.
// The heartbeat time is the only value shared with the main thread.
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
    // How long a sampler may still run after its stall ended.
    std::chrono::milliseconds samplerLimit{30'000};
  };

  HangWatcher();
  explicit HangWatcher(Options options);
  // Stops the thread. The app never stops its watcher; tests do.
  ~HangWatcher();

  HangWatcher(const HangWatcher &) = delete;
  HangWatcher &operator=(const HangWatcher &) = delete;

  void start();

  const Options &options() const { return options_; }

  // "$XDG_STATE_HOME/Vantoro/logs", by default "~/.local/state/Vantoro/logs".
  static QString defaultLogFolder();
  // gdb when installed, else eu-stack, else none.
  static QStringList defaultSampler();
  // Wall-clock time in UTC as YYYY-MM-DDTHH-MM-SSZ, fit for a file name.
  static QString timestamp();

private:
  struct Sample {
    QString name;
    int pid = -1; // -1: nothing to wait for
  };

  // The heartbeat time, the one value shared with the main thread. Posted
  // heartbeats keep it alive past the watcher.
  struct Beat {
    std::mutex lock;
    std::uint64_t last = 0;
    std::uint64_t read();
    void store();
  };

  void run();
  std::optional<Sample> captureSample();
  std::optional<QString> settleSample(std::optional<Sample> sample);
  void logStall(std::uint64_t ms, const std::optional<QString> &sample);

  Options options_;
  std::thread thread_;

  std::shared_ptr<Beat> beat_ = std::make_shared<Beat>();

  // Stopping (tests only).
  std::mutex stopLock_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
};

} // namespace vto
