#pragma once

#include <QString>

namespace vto {

// Where the app's self-update stands: nothing to offer, an update that can be fetched, one
// downloaded that installs on restart, or the restart into it under way.
struct UpdaterState {
  enum class Kind { idle, available, ready, installing };

  Kind kind = Kind::idle;
  // The version on offer; empty while idle or installing.
  QString version;

  static UpdaterState idle() { return {}; }
  static UpdaterState available(QString version) { return {Kind::available, std::move(version)}; }
  static UpdaterState ready(QString version) { return {Kind::ready, std::move(version)}; }
  static UpdaterState installing() { return {Kind::installing, {}}; }

  bool isIdle() const { return kind == Kind::idle; }

  friend bool operator==(const UpdaterState &, const UpdaterState &) = default;
};

} // namespace vto
