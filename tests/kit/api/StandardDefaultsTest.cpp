#include "support/SettingsFileLock.h"

#include "platform/StandardDefaults.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vto {
namespace standarddefaultstest {

const QString key = QStringLiteral("vto-test-standard-defaults");

class StandardDefaultsTest : public ::testing::Test {
protected:
  void TearDown() override {
    StandardDefaults::remove(key);
    StandardDefaults::flush();
  }
};

// Whatever holds up the disk holds up the writer, never the caller: here the file's lock is
// taken, as another process writing the settings would, and the change is still read back at
// once. The file gets it once the lock is free.
TEST_F(StandardDefaultsTest, AChangeIsReadAtOnceAndWrittenWithoutTheCallerWaiting) {
  test::SettingsFileLock busy;
  ASSERT_TRUE(busy.isHeld());

  StandardDefaults::setValue(key, QStringLiteral("first"));
  StandardDefaults::setValue(key, QStringLiteral("second"));
  EXPECT_EQ(StandardDefaults::value(key).toString(), QStringLiteral("second"));
  EXPECT_TRUE(StandardDefaults::contains(key));
  EXPECT_FALSE(busy.onDisk().contains(key.toUtf8())) << "the writer waits for the lock";

  busy.release();
  StandardDefaults::flush();
  EXPECT_EQ(QSettings().value(key).toString(), QStringLiteral("second"));
  EXPECT_TRUE(busy.onDisk().contains("vto-test-standard-defaults=second"));
}

// What the next launch reads: each change in the file, in the order made.
TEST_F(StandardDefaultsTest, TheFileFollowsEveryChangeInOrder) {
  struct Step {
    const char *name;
    std::optional<QVariant> value; // none: removed
    QString inFile;                // what the file holds, as a list joined with commas
  };
  const Step steps[] = {
      {"a text", QVariant(QStringLiteral("light")), QStringLiteral("light")},
      {"a flag", QVariant(true), QStringLiteral("true")},
      {"a list", QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")}),
       QStringLiteral("a,b")},
      {"removed", std::nullopt, {}},
  };
  for (const Step &step : steps) {
    if (step.value) {
      StandardDefaults::setValue(key, *step.value);
    } else {
      StandardDefaults::remove(key);
    }
    StandardDefaults::flush();
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.conf"));
    ASSERT_TRUE(QFile::copy(QSettings().fileName(), copy)) << step.name;
    const QSettings read(copy, QSettings::IniFormat);
    EXPECT_EQ(read.contains(key), step.value.has_value()) << step.name;
    EXPECT_EQ(StandardDefaults::contains(key), step.value.has_value()) << step.name;
    if (step.value) {
      EXPECT_EQ(read.value(key).toStringList().join(QLatin1Char(',')), step.inFile) << step.name;
      EXPECT_EQ(StandardDefaults::value(key), *step.value) << step.name;
    }
  }
  EXPECT_EQ(StandardDefaults::value(key, 7).toInt(), 7) << "the fallback when none is stored";
}

} // namespace standarddefaultstest
} // namespace vto
