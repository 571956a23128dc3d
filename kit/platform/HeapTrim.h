#pragma once

class QObject;

namespace vto::HeapTrim {

// Hands the heap's free pages back to the system once the event loop next runs. The allocator
// keeps what a screen let go (its widgets, texts and pictures) for the next allocation, so a
// window at rest would go on holding the peak of its start; trimmed, it holds what it uses.
// Calls before it runs join it. Main thread only.
void soon();
// The same once `object` has been destroyed, with everything it owned.
void whenGone(QObject *object);

// Gives every block of 128 KiB or more pages of its own, handed back to the system as soon as
// it is freed. Left to itself the allocator raises that bound to the largest block freed so
// far, so that once the start's first frames are gone, pictures of a few megabytes land in the
// heap and leave it holding them as free memory when they go. Once, before the first window.
void keepLargeBlocksApart();

} // namespace vto::HeapTrim
