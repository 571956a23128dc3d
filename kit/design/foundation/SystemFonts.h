#pragma once

namespace vto::SystemFonts {

// Starts reading the system's font configuration and font cache on a thread of its own, for
// the first font the app asks for; called before the application exists, the reading goes
// on while it connects to the display. Later calls do nothing; the process waits for the
// reading before it ends.
void readAhead();

} // namespace vto::SystemFonts
