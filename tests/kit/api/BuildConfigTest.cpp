/*
 * Checks that the compiled-in production URL is https with a host and no path, not even a trailing
 * slash.
 */
#include "BuildConfig.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace vto {
namespace buildconfigtest {

TEST(BuildConfig, ProductionAddressIsAnHttpsOrigin) {
  const QUrl url(QString::fromUtf8(build::productionURL));
  EXPECT_EQ(url.scheme(), QStringLiteral("https"));
  EXPECT_FALSE(url.host().isEmpty());
  EXPECT_TRUE(url.path().isEmpty());
}

} // namespace buildconfigtest
} // namespace vto
