#pragma once

#include <QRect>

#include <memory>

class QWidget;

namespace vto {

// Holds the frame of a view in its window's coordinates, for anchoring an overlay to it.
// Writing it notifies no one: readers take the value when they need it.
struct FrameBox {
  QRect frame;
};

// Keeps `box` holding the frame of `view` in window coordinates: written when the view comes
// on screen and whenever it moves or resizes afterwards, through its own layout or that of any
// ancestor (scrolling included). A view not yet on screen leaves the frame at zero.
void reportFrame(QWidget *view, std::shared_ptr<FrameBox> box);

} // namespace vto
