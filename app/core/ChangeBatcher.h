#pragma once

#include <functional>
#include <utility>

namespace vto {

// Announces the changes of an observed model once per action. A change made while a batch
// lives is announced when the outermost batch ends, so observers never see a half-made change
// (a workspace shown with another one's session, or the last account's). The app model owns
// one and lends it to the parts whose state it shows.
class ChangeBatcher {
public:
  explicit ChangeBatcher(std::function<void()> announce) : announce_(std::move(announce)) {}
  ChangeBatcher(const ChangeBatcher &) = delete;
  ChangeBatcher &operator=(const ChangeBatcher &) = delete;

  // A change was made: announced now, or when the outermost batch ends.
  void changed() {
    if (depth_ > 0) {
      pending_ = true;
      return;
    }
    announce_();
  }

  // Stores `value`; announced only when it differs.
  template <typename T> void track(T &field, T value) {
    if (field == value) {
      return;
    }
    field = std::move(value);
    changed();
  }

  class Batch {
  public:
    explicit Batch(ChangeBatcher &changes) : changes_(changes) { ++changes_.depth_; }
    ~Batch() {
      if (--changes_.depth_ == 0 && std::exchange(changes_.pending_, false)) {
        changes_.announce_();
      }
    }
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

  private:
    ChangeBatcher &changes_;
  };

private:
  std::function<void()> announce_;
  int depth_ = 0;
  bool pending_ = false;
};

} // namespace vto
