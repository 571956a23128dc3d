#include "tables/table/RowPointer.h"

namespace vto {

void RowPointer::point(std::optional<QString> key, int index) {
  if (key == id_) {
    if (key) {
      index_ = index;
    }
    return;
  }
  // The old row goes dark before the new one lights up.
  const std::optional<QString> old = std::exchange(id_, std::move(key));
  index_ = id_ ? index : -1;
  actions_ = id_.has_value() && !moving_;
  if (old) {
    notify(*old);
  }
  if (id_) {
    notify(*id_);
  }
}

void RowPointer::setMoving(bool moving) {
  if (moving == moving_) {
    return;
  }
  moving_ = moving;
  if (id_ && actions_ != !moving) {
    actions_ = !moving;
    notify(*id_);
  }
}

} // namespace vto
