#pragma once

#include <QMetaObject>
#include <QString>

#include <atomic>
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
// "stalls.log". After the app's first frame, the first stall, and later ones
// at least the sample spacing apart, also get a sample: the main thread's
// stack, taken inside the process while it stalls (HangWatcherSampler). The
// main thread spends microseconds unwinding its stack; everything else,
// naming the frames and writing the file, happens on the watcher's thread.
// Besides that, the heartbeat is the only thing shared with the main thread.
//
// While the main thread waits for events nothing can stall, and a heartbeat would only wake
// it: the watcher then posts none, and resumes when the main thread handles an event again,
// so an idle app sleeps.
class HangWatcher {
public:
  struct Options {
    QString logFolder = defaultLogFolder();
    std::chrono::milliseconds beat{50};
    std::chrono::milliseconds threshold{300};
    std::chrono::milliseconds sampleSpacing{60'000};
    // Sample files kept before a new one is taken.
    int samplesKept = 19;
    // How long the watcher waits for the main thread to answer a sample; one that has not
    // answered by then (waiting in the kernel) gets no sample.
    std::chrono::milliseconds captureLimit{250};
  };

  HangWatcher();
  explicit HangWatcher(Options options);
  // Stops the thread.
  ~HangWatcher();

  HangWatcher(const HangWatcher &) = delete;
  HangWatcher &operator=(const HangWatcher &) = delete;

  // Called on the main thread, the one it watches.
  void start();
  // The app has drawn its first frame: stalls from now on may get samples. Until then a
  // stall is only logged. Any thread.
  void firstFrameShown();

  const Options &options() const { return options_; }

  // "$XDG_STATE_HOME/Vantoro/logs", by default "~/.local/state/Vantoro/logs".
  static QString defaultLogFolder();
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

    // The main thread waits for events (set before it blocks, cleared by the first event it
    // handles). Read without the lock on the main thread's every event.
    std::atomic<bool> idle = false;
    // Wakes the watcher from its wait for the main thread.
    std::condition_variable woken;
    bool stopping = false;
    void setIdle(bool value);
  };

  void run();
  // Waits while the main thread waits for events; false when stopping.
  bool waitWhileIdle();
  // Runs before every event of every thread: the first event the main thread handles after
  // waiting for events ends its idle time.
  static bool noteEvent(void **);
  // The heartbeat of the watcher that watches the main thread, for noteEvent (a plain
  // function). Only the main thread reads it, and only the main thread starts and destroys
  // watchers, so the beat never goes while it is read.
  static inline Beat *watched_ = nullptr;
  std::optional<QString> captureSample();
  void logStall(std::uint64_t ms, const std::optional<QString> &sample);

  Options options_;
  std::thread thread_;
  // The main thread's kernel thread id.
  int mainThread_ = -1;
  std::atomic<bool> framed_ = false;

  std::shared_ptr<Beat> beat_ = std::make_shared<Beat>();
  QMetaObject::Connection blocking_;

  // Stopping (tests only).
  std::mutex stopLock_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
};

} // namespace vto
