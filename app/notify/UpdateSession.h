#pragma once

#include <QString>

namespace vto {

// What the update window shows while the user's session is open.
struct UpdateSession {
  enum class Phase { checking, upToDate, found, downloading, failed };

  Phase phase = Phase::checking;
  // The version on offer (found, downloading).
  QString version;
  // How much of the package is in (downloading), 0 to 100.
  int percent = 0;
  // What went wrong (failed), a whole sentence or two.
  QString message;
  // Found: the verified update replaces the running app on a restart ("Restart to install")
  // rather than being downloaded for the package manager ("Download").
  bool installsInPlace = false;

  static UpdateSession checking() { return {}; }
  static UpdateSession upToDate();
  static UpdateSession found(QString version, bool installsInPlace);
  static UpdateSession downloading(QString version, int percent);
  static UpdateSession failed(QString message);

  friend bool operator==(const UpdateSession &, const UpdateSession &) = default;
};

} // namespace vto
