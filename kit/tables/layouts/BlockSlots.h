#pragma once

#include <QHash>
#include <QList>
#include <QSet>

namespace vto {

// Recycling slots for the blocks of a virtual view. Each pass hands in the keys of the blocks
// it builds; a key that was there last time keeps its slot, a new one takes the lowest slot
// left free (usually the one a block that left just gave up). So the views of a slot are
// updated in place from pass to pass instead of being built anew.
template <typename Key> class BlockSlots {
public:
  // The slot of each key, in the order given.
  QList<int> assign(const QList<Key> &keys) {
    const QSet<Key> given(keys.cbegin(), keys.cend());
    for (auto it = held_.begin(); it != held_.end();) {
      it = given.contains(it.key()) ? std::next(it) : held_.erase(it);
    }
    QSet<int> used;
    for (int slot : std::as_const(held_)) {
      used.insert(slot);
    }
    QList<int> numbers;
    numbers.reserve(keys.size());
    int next = 0;
    for (const Key &key : keys) {
      auto found = held_.constFind(key);
      if (found == held_.cend()) {
        while (used.contains(next)) {
          ++next;
        }
        used.insert(next);
        found = held_.insert(key, next);
      }
      numbers.append(*found);
    }
    return numbers;
  }

  // The slots of the blocks built last time.
  const QHash<Key, int> &held() const { return held_; }

private:
  QHash<Key, int> held_;
};

} // namespace vto
