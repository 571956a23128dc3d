#pragma once

class QKeyEvent;

namespace vto {

// The two keys of a page's ticked rows: Ctrl+A (Ctrl the only modifier held, Caps Lock
// counted as one, the keypad flag ignored, the A key whatever the layout) and Escape with no
// modifier at all.
enum class SelectionKey { none, selectAll, clear };

SelectionKey selectionKeyOf(const QKeyEvent &event);

} // namespace vto
