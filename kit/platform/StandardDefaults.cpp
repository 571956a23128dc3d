#include "platform/StandardDefaults.h"

#include <QCoreApplication>
#include <QHash>
#include <QSettings>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace vto::StandardDefaults {

namespace {

// A change on its way to the file: the new value, or none for a removal.
struct Change {
  QString key;
  std::optional<QVariant> value;
};

class Store {
public:
  static Store &shared() {
    static Store store;
    return store;
  }

  ~Store() { stop(); }

  std::optional<QVariant> find(const QString &key) {
    const std::lock_guard guard(lock_);
    load();
    const auto found = values_.constFind(key);
    return found == values_.cend() ? std::nullopt : std::optional(*found);
  }

  void change(const QString &key, std::optional<QVariant> value) {
    std::unique_lock guard(lock_);
    load();
    if (value) {
      values_.insert(key, *value);
    } else {
      values_.remove(key);
    }
    ++queued_;
    if (stopped_) {
      // The application is gone and its writer with it: the change is written here.
      guard.unlock();
      write({{key, std::move(value)}});
      guard.lock();
      written_ = std::max(written_, queued_);
      return;
    }
    pending_.push_back({key, std::move(value)});
    if (!writer_.joinable()) {
      writer_ = std::thread([this] { run(); });
      // Whatever is still on its way is written before the application object goes.
      qAddPostRoutine([] { Store::shared().stop(); });
    }
    wake_.notify_all();
  }

  void flush() {
    std::unique_lock guard(lock_);
    const quint64 target = queued_;
    done_.wait(guard, [&] { return written_ >= target; });
  }

private:
  Store() = default;

  // The whole file once, on first use; from then on memory is the truth.
  void load() {
    if (loaded_) {
      return;
    }
    loaded_ = true;
    const QSettings settings;
    fileName_ = settings.fileName();
    for (const QString &key : settings.allKeys()) {
      values_.insert(key, settings.value(key));
    }
  }

  void run() {
    std::unique_lock guard(lock_);
    for (;;) {
      wake_.wait(guard, [this] { return stopping_ || !pending_.empty(); });
      if (pending_.empty()) {
        return; // stopping, with nothing left
      }
      const std::vector<Change> batch = std::exchange(pending_, {});
      const quint64 upTo = queued_;
      guard.unlock();
      write(batch);
      guard.lock();
      written_ = upTo;
      done_.notify_all();
    }
  }

  // Applies the changes to the file and syncs it to disk.
  void write(const std::vector<Change> &batch) const {
    QSettings file(fileName_, QSettings::IniFormat);
    for (const Change &change : batch) {
      if (change.value) {
        file.setValue(change.key, *change.value);
      } else {
        file.remove(change.key);
      }
    }
    file.sync();
  }

  void stop() {
    {
      const std::lock_guard guard(lock_);
      if (stopped_) {
        return;
      }
      stopping_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) {
      writer_.join();
    }
    const std::lock_guard guard(lock_);
    stopped_ = true;
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable done_;
  bool loaded_ = false;
  QString fileName_;
  QHash<QString, QVariant> values_;
  std::vector<Change> pending_;
  // Changes made, and how many of the first of them are in the file.
  quint64 queued_ = 0;
  quint64 written_ = 0;
  std::thread writer_;
  bool stopping_ = false;
  bool stopped_ = false;
};

} // namespace

QVariant value(const QString &key, const QVariant &fallback) {
  return Store::shared().find(key).value_or(fallback);
}

bool contains(const QString &key) {
  return Store::shared().find(key).has_value();
}

void setValue(const QString &key, const QVariant &value) {
  Store::shared().change(key, value);
}

void remove(const QString &key) {
  Store::shared().change(key, std::nullopt);
}

void flush() {
  Store::shared().flush();
}

} // namespace vto::StandardDefaults
