#include "api/SystemZone.h"

#include <gtest/gtest.h>

namespace vto {
namespace systemzonetest {

using namespace std::chrono_literals;

// A system whose zone id the test sets; zones are bare offsets, so that no zone rules on the
// machine are read. Each made zone is one hour further east than the last.
struct FakeSystem {
  QByteArray id = "Zone/A";
  int idReads = 0;
  int zonesMade = 0;

  SystemZone cache() {
    return SystemZone({[this] {
                         ++idReads;
                         return id;
                       },
                       [this] {
                         ++zonesMade;
                         return QTimeZone(3600 * zonesMade);
                       }});
  }
};

TEST(SystemZone, TheZoneIsMadeAgainOnlyWhenTheIdChangesLookedAtOnceASecond) {
  struct Step {
    std::chrono::milliseconds at;
    QByteArray id;
    int idReads;
    int zonesMade;
  };
  const Step steps[] = {
      {0ms, "Zone/A", 1, 1},    // the first look reads and makes
      {999ms, "Zone/B", 1, 1},  // within the second: not even the id is read
      {1000ms, "Zone/B", 2, 2}, // a second on, a new id makes a new zone
      {2500ms, "Zone/B", 3, 2}, // the same id keeps the zone
      {3000ms, "Zone/B", 3, 2}, // read at 2.5 s: not yet
  };
  FakeSystem system;
  SystemZone cache = system.cache();
  const SystemZone::TimePoint start{};
  for (const Step &step : steps) {
    system.id = step.id;
    const QTimeZone zone = cache.zone(start + step.at);
    EXPECT_EQ(system.idReads, step.idReads) << step.at.count();
    EXPECT_EQ(system.zonesMade, step.zonesMade) << step.at.count();
    EXPECT_EQ(zone, QTimeZone(3600 * system.zonesMade)) << "the zone last made";
  }
}

TEST(SystemZone, TheSystemsOwnIsTheSystemZone) {
  SystemZone cache;
  EXPECT_EQ(cache.zone(std::chrono::steady_clock::now()).id(), QTimeZone::systemTimeZone().id());
}

} // namespace systemzonetest
} // namespace vto
