#pragma once

namespace vto {

// What the app model offers of the self-updater to the screens that start a check: whether
// this build has an update controller at all (a build without the update signing key has
// none), whether a check can start now (none is under way), and the user's own check. Main
// thread only.
class UpdaterPort {
public:
  virtual ~UpdaterPort() = default;

  virtual bool hasController() const = 0;
  virtual bool canCheckForUpdates() const = 0;
  virtual void checkForUpdates() = 0;
};

} // namespace vto
