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

} // namespace vto::HeapTrim
