/*
 * Checks how the app works out its surroundings: the API address, the client identity texts, the
 * test flavour and the resource bundle. The inputs are handed in as plain values: a map for the
 * bundle, an ini file in a temporary folder for stored defaults, and a list for launch arguments.
 * The address is looked for in the launch arguments or stored default, then in the bundle, and
 * last comes the production address. Some tests also compare results with the constants compiled
 * in through BuildConfig.h.
 */
#include "BuildConfig.h"
#include "api/APIEnvironment.h"
#include "api/ClientIdentity.h"
#include "platform/AppFlavor.h"
#include "platform/BundleInfo.h"
#include "platform/ResourceBundle.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vto {
namespace environmenttest {

const QString key = QStringLiteral("VTO_API_BASE_URL");

class EnvironmentTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  // Must stay declared after dir, whose path it uses. Members are destroyed in reverse order, so
  // the settings are finished with the file before the folder is removed.
  QSettings settings{dir.filePath(u"defaults.ini"_qs), QSettings::IniFormat};

  // Builds a new UserDefaults over the same settings on each call, so a value set between two
  // calls takes effect. The first argument stands in the place of the program name.
  APIEnvironment current(const QStringList &arguments = {u"vantoro"_qs},
                         const QVariantMap &bundle = {}) {
    return APIEnvironment::current(BundleInfo{bundle}, UserDefaults(&settings, arguments));
  }
};

// The sources are added from weakest to strongest: nothing gives production, a bundle value
// replaces that, and a stored value beats the bundle.
TEST_F(EnvironmentTest, PicksTheFirstValidCandidate) {
  const QVariantMap bundle{{u"VantoroAPIBaseURL"_qs, u"https://staging.example.com"_qs}};
  const QUrl production = APIEnvironment::production().baseURL();

  EXPECT_EQ(current().baseURL(), production);
  EXPECT_EQ(current({u"vantoro"_qs}, bundle).baseURL(), QUrl(u"https://staging.example.com"_qs));

  settings.setValue(key, u"http://127.0.0.1:4000"_qs);
  EXPECT_EQ(current({u"vantoro"_qs}, bundle).baseURL(), QUrl(u"http://127.0.0.1:4000"_qs));

  // Skipped: no scheme (so no host), empty, surrounding white space.
  for (const QString &invalid :
       {u"api.example.com"_qs, u""_qs, u" https://a.example.com"_qs, u"localhost:4000"_qs}) {
    // QUrl reads localhost:4000 as scheme "localhost" with path "4000", so it has no host either.
    // An invalid stored value falls back to the next source, the bundle, and not straight to
    // production.
    settings.setValue(key, invalid);
    EXPECT_EQ(current({u"vantoro"_qs}, bundle).baseURL(), QUrl(u"https://staging.example.com"_qs))
        << invalid.toStdString();
  }

  // A bundle value that is not text is ignored.
  settings.remove(key);
  EXPECT_EQ(current({u"vantoro"_qs}, {{u"VantoroAPIBaseURL"_qs, 42}}).baseURL(), production);
}

// A launch value hides the stored one before either is checked. With --VTO_API_BASE_URL=nope the
// valid stored address is therefore not tried, and as the bundle is empty here the result is
// production.
TEST_F(EnvironmentTest, LaunchArgumentsOverrideTheStoredDefault) {
  settings.setValue(key, u"http://stored.example.com"_qs);
  EXPECT_EQ(current({u"vantoro"_qs, u"--VTO_API_BASE_URL=http://127.0.0.1:4001"_qs}).baseURL(),
            QUrl(u"http://127.0.0.1:4001"_qs));
  EXPECT_EQ(
      current({u"vantoro"_qs, u"-VTO_API_BASE_URL"_qs, u"http://127.0.0.1:4002"_qs}).baseURL(),
      QUrl(u"http://127.0.0.1:4002"_qs));
  // Another switch with the same beginning is not this one.
  EXPECT_EQ(current({u"vantoro"_qs, u"--VTO_API_BASE_URL_X=http://x.example.com"_qs}).baseURL(),
            QUrl(u"http://stored.example.com"_qs));
  // An invalid launch value falls through to the bundle, as a stored one would.
  EXPECT_EQ(current({u"vantoro"_qs, u"--VTO_API_BASE_URL=nope"_qs}).baseURL(),
            APIEnvironment::production().baseURL());
  // Launch arguments are never written back.
  EXPECT_EQ(settings.value(key).toString(), u"http://stored.example.com"_qs);
}

// The origin drops the path and its trailing slash but keeps an explicit port. An international
// host is written in its ASCII form, an IPv6 host keeps its brackets, and a URL without a host,
// such as mailto:x, comes back whole.
TEST(APIEnvironment, OriginIsSchemeHostAndPort) {
  EXPECT_EQ(APIEnvironment(QUrl(u"http://127.0.0.1:4000"_qs)).origin(),
            u"http://127.0.0.1:4000"_qs);
  EXPECT_EQ(APIEnvironment(QUrl(u"https://api.example.com/base/path/"_qs)).origin(),
            u"https://api.example.com"_qs);
  EXPECT_EQ(APIEnvironment(QUrl(u"https://api.example.com/base"_qs)).baseURL().path(), u"/base"_qs);
  EXPECT_EQ(APIEnvironment(QUrl(u"https://bücher.example/"_qs)).origin(),
            u"https://xn--bcher-kva.example"_qs);
  EXPECT_EQ(APIEnvironment(QUrl(u"mailto:x"_qs)).origin(), u"mailto:x"_qs);
  EXPECT_EQ(APIEnvironment(QUrl(u"http://[::1]:8080/api"_qs)).origin(), u"http://[::1]:8080"_qs);
}

// Being production depends on the address and not on which object is asked: a new environment
// built from the same URL equals it, while changing only the host is enough to lose the status.
TEST(APIEnvironment, ProductionIsTheBuildsHttpsOrigin) {
  const APIEnvironment &production = APIEnvironment::production();
  EXPECT_EQ(production.baseURL(), QUrl(QString::fromUtf8(build::productionURL)));
  EXPECT_TRUE(production.isProduction());
  QUrl other = production.baseURL();
  other.setHost(u"other.example.com"_qs);
  EXPECT_FALSE(APIEnvironment(other).isProduction());
  EXPECT_FALSE(APIEnvironment(QUrl(u"file:///tmp"_qs)).isProduction());
  EXPECT_EQ(APIEnvironment(production.baseURL()), production);
}

// The build number, 318, appears in the client header but not in the user agent.
TEST(ClientIdentity, HeaderTextsKeepTheServicesNames) {
  const ClientIdentity identity{u"2.4.1"_qs, u"318"_qs, u"14.5"_qs};
  EXPECT_EQ(ClientIdentity::headerName(), u"X-Vantoro-Client"_qs);
  EXPECT_EQ(identity.headerValue(), u"macos/2.4.1 (318; macOS 14.5)"_qs);
  EXPECT_EQ(identity.userAgent(), u"Vantoro-Mac/2.4.1 (macOS 14.5)"_qs);
}

TEST(ClientIdentity, ReadsTheBundleWithFallbacks) {
  const auto full = ClientIdentity::current(BundleInfo{
      {{u"CFBundleShortVersionString"_qs, u"2.4.1"_qs}, {u"CFBundleVersion"_qs, u"318"_qs}}});
  EXPECT_EQ(full.appVersion, u"2.4.1"_qs);
  EXPECT_EQ(full.build, u"318"_qs);
  // The version comes from the machine running the test, so the expected value is computed and not
  // written out.
  EXPECT_EQ(full.osVersion, ClientIdentity::majorMinor(QSysInfo::productVersion()));

  // The build is the number 318 here, not text, so it falls back to "0" just as the missing
  // version falls back to "0.0.0".
  const auto empty = ClientIdentity::current(BundleInfo{{{u"CFBundleVersion"_qs, 318}}});
  EXPECT_EQ(empty.appVersion, u"0.0.0"_qs);
  EXPECT_EQ(empty.build, u"0"_qs);

  const auto main = ClientIdentity::current(BundleInfo::main());
  EXPECT_EQ(main.appVersion, QString::fromUtf8(build::appVersion));
  EXPECT_EQ(main.build, QString::fromUtf8(build::buildNumber));
}

// The parts are read as numbers, so 24.04 loses its zero and becomes 24.4. A missing minor part
// counts as 0, text without a number gives 0.0, and whatever follows the second part is dropped.
TEST(ClientIdentity, OperatingSystemVersionIsMajorDotMinor) {
  const std::pair<const char *, const char *> cases[] = {
      {"15.0.1", "15.0"}, {"14.5", "14.5"}, {"12", "12.0"},        {"24.04", "24.4"},
      {"unknown", "0.0"}, {"", "0.0"},      {"13.1.2-rc", "13.1"},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(ClientIdentity::majorMinor(QString::fromUtf8(text)), QString::fromUtf8(expected))
        << text;
}

// The suffix has to match to the end of the identifier: ".tests" does not count as ".test".
TEST(AppFlavor, TestFlavourByIdentifierSuffix) {
  EXPECT_TRUE(AppFlavor::isTestIdentifier(u"com.vantoro.mac.test"_qs));
  EXPECT_FALSE(AppFlavor::isTestIdentifier(u"com.vantoro.mac.tests"_qs));
  EXPECT_FALSE(AppFlavor::isTestIdentifier(u"com.vantoro.mac"_qs));
  EXPECT_FALSE(AppFlavor::isTestIdentifier(QString()));
  EXPECT_EQ(AppFlavor::isTest(),
            AppFlavor::isTestIdentifier(QString::fromUtf8(build::bundleIdentifier)));
}

// The flavour is passed as an argument, so one build can check both. In the test flavour the given
// colour is replaced: blue goes in and red comes out.
TEST(AppFlavor, KeychainServiceAndMarkFollowTheFlavour) {
  const QString production = QString::fromUtf8(build::productionIdentifier);
  EXPECT_EQ(AppFlavor::keychainService(false), production);
  EXPECT_EQ(AppFlavor::keychainService(true), production + u".test"_qs);
  EXPECT_TRUE(production.endsWith(u".mac"_qs));

  const QColor blue(Qt::blue);
  EXPECT_EQ(AppFlavor::mark(blue, false), blue);
  const QColor red = AppFlavor::mark(blue, true);
  // QColor stores channels in 16 bits, so the fractions come back slightly rounded and need a
  // tolerance. Full alpha is exact.
  EXPECT_NEAR(red.redF(), 0.91, 0.005);
  EXPECT_NEAR(red.greenF(), 0.16, 0.005);
  EXPECT_NEAR(red.blueF(), 0.18, 0.005);
  EXPECT_EQ(red.alphaF(), 1.0);
}

TEST(ResourceBundle, FindsTheKitsCompiledInBundle) {
  const ResourceBundle &bundle = ResourceBundle::module();
  EXPECT_EQ(bundle.path(), u":/VantoroKit_VantoroKit.bundle"_qs);
  EXPECT_TRUE(QFile::exists(bundle.filePath(u"bundle.json"_qs)));
  // Comparing addresses shows that repeated calls return one shared object.
  EXPECT_EQ(&ResourceBundle::module(), &bundle);
}

// Candidates are parent folders, searched in order for a subfolder with the bundle's name. A
// folder that does not exist and one that exists without the bundle are both passed over.
TEST(ResourceBundle, SkipsMissingCandidatesInOrder) {
  QTemporaryDir empty;
  EXPECT_FALSE(ResourceBundle::find({u"/no/such/folder"_qs, empty.path()}));
  const auto found = ResourceBundle::find({u"/no/such/folder"_qs, empty.path(), u":/"_qs});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path(), u":/VantoroKit_VantoroKit.bundle"_qs);

  QTemporaryDir withBundle;
  // An empty directory with the right name is enough for find, and it wins over the compiled-in
  // bundle because it is listed first.
  ASSERT_TRUE(QDir(withBundle.path()).mkdir(u"VantoroKit_VantoroKit.bundle"_qs));
  EXPECT_EQ(ResourceBundle::find({withBundle.path(), u":/"_qs})->path(),
            withBundle.path() + u"/VantoroKit_VantoroKit.bundle"_qs);
}

TEST(ResourceBundleDeathTest, MissingBundleStopsTheProcess) {
  // The threadsafe style runs the test binary afresh for the dying child instead of continuing
  // from a bare fork, which matters once the process has other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(ResourceBundle::findOrStop({u"/no/such/folder"_qs}),
               "unable to find bundle named VantoroKit_VantoroKit");
}

} // namespace environmenttest
} // namespace vto
