#pragma once

#include <QByteArray>
#include <QTimeZone>

#include <chrono>
#include <functional>
#include <optional>

namespace vto {

// The system's time zone, kept between looks. Making the zone reads and parses its rules, and
// every date a table shows asks for it: the zone is made again only when the system's zone id
// changes, and the id (a look at the file system) is read again at most once a second.
class SystemZone {
public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::seconds recheck{1};

  // Where the id and the zone come from; the system's by default.
  struct Sources {
    std::function<QByteArray()> id;
    std::function<QTimeZone()> zone;
  };

  SystemZone();
  explicit SystemZone(Sources sources);

  // The zone in force at `now`, a moment of the steady clock.
  QTimeZone zone(TimePoint now);

private:
  Sources sources_;
  std::optional<QTimeZone> zone_;
  QByteArray id_;
  TimePoint checkedAt_;
};

} // namespace vto
