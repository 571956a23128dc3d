#pragma once

#include "core/UpdaterState.h"

#include <QObject>

namespace vto {

// What the app model offers of the self-updater to the screens: the state the sidebar's update
// box shows and its one action, whether this build has an update controller at all (a build
// without the update signing key has none), whether a check can start now (none is under way),
// and the user's own check. Main thread only.
class UpdaterPort : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;
  ~UpdaterPort() override = default;

  virtual UpdaterState state() const = 0;
  // The update box's button: shows the update on offer, or installs the downloaded one now.
  virtual void primaryAction() = 0;

  virtual bool hasController() const = 0;
  virtual bool canCheckForUpdates() const = 0;
  virtual void checkForUpdates() = 0;

signals:
  // Told only when the state really changed.
  void stateChanged();
  // Told when a check or download starts or ends, so that `canCheckForUpdates()` may differ.
  void checkingChanged();
};

} // namespace vto
