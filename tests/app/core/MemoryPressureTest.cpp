#include "PortalStandIn.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vto {
namespace memorypressuretest {

TEST(MemoryPressure, PortalWarningFires) {
  test::PortalStandIn portal;
  if (!portal.claim()) {
    GTEST_SKIP() << "no session bus";
  }
  MemoryPressure pressure;
  QSignalSpy warned(&pressure, &MemoryPressure::warning);
  EXPECT_TRUE(portal.warn([&] { return warned.count() > 0; }));
}

} // namespace memorypressuretest
} // namespace vto
