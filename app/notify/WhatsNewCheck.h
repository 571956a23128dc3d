#pragma once

#include <QtGlobal>

namespace vto {

class AppModel;

// The check after an update: once a newer build runs, the What's New window opens by itself,
// once. The build of every check is recorded under "VTO_LAST_SEEN_BUILD" in the user
// defaults; "VTO_WHATS_NEW" set to true forces the window open every time.
namespace WhatsNewCheck {

// What the check looks at besides the stored build.
struct Facts {
  qint64 build = 0;
  bool testFlavour = false;
  bool forced = false;
  // The release notes hold an entry for the running version.
  bool hasCurrent = false;
};

// This build's facts: its build number (0 when it carries none that reads as a whole number),
// its flavour, the developer switch and the shipped notes.
Facts current();

// Records the build, then answers whether the window opens. Nothing recorded yet opens it only
// after a restored session: a fresh sign-in on a new machine is no update.
bool run(const Facts &facts, bool restored);

// Runs the check for this build and asks the model for the window when it says so.
void showWhatsNewIfUpdated(AppModel &model, bool restored);

// Runs the check whenever the model says the release notes are due.
void attach(AppModel &model);

} // namespace WhatsNewCheck

} // namespace vto
