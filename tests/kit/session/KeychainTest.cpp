/*
 * Checks that keychain calls keep three outcomes apart: an item, no item, and a failure. A read
 * returns an optional inside an expected, so an empty outer value means an error and an empty
 * inner one means that nothing is stored. The fixture clears one account under two service names
 * before each of its tests. The cases of an unreachable and a locked keyring come in pairs: an
 * outer test starts this executable again as a child process, filtered to the inner test, which
 * skips itself anywhere else.
 */
#include "session/Keychain.h"
#include "api/JSONReader.h"
#include "support/KeychainTestSupport.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace vto;

namespace keychaintest {

// A record with a date, stored the way the session is: a number of seconds.
struct Stamp {
  QString name;
  double at = 0;

  QJsonObject toJson() const { return JSONWriter().set("name", name).set("at", at).object(); }
  static std::expected<Stamp, DecodeError> fromJson(const JSONNode &json) {
    JSONReader reader(json);
    // Both fields are read before the error is looked at: the reader remembers a failure, so one
    // check after the last read covers them both.
    Stamp stamp{reader.required<QString>("name"), reader.required<double>("at")};
    if (auto error = reader.error()) {
      return std::unexpected(*error);
    }
    return stamp;
  }
  // The date is compared as an exact double, so a round trip that lost a digit would show.
  friend bool operator==(const Stamp &, const Stamp &) = default;
};

class KeychainTest : public ::testing::Test {
protected:
  // Clearing before the test rather than after it also removes what an aborted run left behind. It
  // works on an empty keychain because deleting an absent item succeeds. ASSERT macros return from
  // the function, which a constructor does not allow.
  void SetUp() override {
    ASSERT_TRUE(QCoro::waitFor(keychain.deleteItem(account)).has_value());
    ASSERT_TRUE(QCoro::waitFor(other.deleteItem(account)).has_value());
  }

  const QString account = QStringLiteral("session");
  const Keychain keychain{test::testKeychainService};
  // The name extends the first service's name, so a lookup that matched by prefix would mix up the
  // two.
  const Keychain other{test::testKeychainService + QStringLiteral(".other")};
};

TEST_F(KeychainTest, ReadOfNeverWrittenAccountIsAbsentAndDeleteSucceeds) {
  // SetUp does not clear this account, so no test may write to it.
  const auto read = QCoro::waitFor(keychain.read(QStringLiteral("never-written")));
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->has_value());
  EXPECT_TRUE(QCoro::waitFor(keychain.deleteItem(QStringLiteral("never-written"))).has_value());
}

TEST_F(KeychainTest, SecondWriteReplacesTheFirst) {
  ASSERT_TRUE(QCoro::waitFor(keychain.write("first", account)).has_value());
  ASSERT_TRUE(QCoro::waitFor(keychain.write("second", account)).has_value());
  const auto read = QCoro::waitFor(keychain.read(account));
  ASSERT_TRUE(read.has_value() && read->has_value());
  EXPECT_EQ((*read)->data, QByteArray("second"));
}

TEST_F(KeychainTest, WriteAfterDeleteCreatesTheItemAgain) {
  ASSERT_TRUE(QCoro::waitFor(keychain.write("first", account)).has_value());
  ASSERT_TRUE(QCoro::waitFor(keychain.deleteItem(account)).has_value());
  // The read in between proves that the item was really gone, so the later write had to create it
  // and could not merely replace it.
  const auto gone = QCoro::waitFor(keychain.read(account));
  ASSERT_TRUE(gone.has_value());
  EXPECT_FALSE(gone->has_value());

  ASSERT_TRUE(QCoro::waitFor(keychain.write("again", account)).has_value());
  const auto read = QCoro::waitFor(keychain.read(account));
  ASSERT_TRUE(read.has_value() && read->has_value());
  EXPECT_EQ((*read)->data, QByteArray("again"));
}

TEST_F(KeychainTest, ServicesNeverSeeEachOthersItems) {
  ASSERT_TRUE(QCoro::waitFor(keychain.write("mine", account)).has_value());
  const auto fromOther = QCoro::waitFor(other.read(account));
  ASSERT_TRUE(fromOther.has_value());
  EXPECT_FALSE(fromOther->has_value());

  // The other direction: writing and deleting the same account under the other service must leave
  // this one's item alone.
  ASSERT_TRUE(QCoro::waitFor(other.write("theirs", account)).has_value());
  ASSERT_TRUE(QCoro::waitFor(other.deleteItem(account)).has_value());
  const auto mine = QCoro::waitFor(keychain.read(account));
  ASSERT_TRUE(mine.has_value() && mine->has_value());
  EXPECT_EQ((*mine)->data, QByteArray("mine"));
}

TEST_F(KeychainTest, BinaryBytesSurviveUnchanged) {
  // The bytes start with a zero and end with three more, so handling them as a C string would cut
  // them to nothing. 0xff never occurs in UTF-8, so a detour through text would change it.
  const QByteArray bytes = QByteArray::fromHex("00ff10e29980") + QByteArray(3, '\0');
  ASSERT_TRUE(QCoro::waitFor(keychain.write(bytes, account)).has_value());
  const auto read = QCoro::waitFor(keychain.read(account));
  ASSERT_TRUE(read.has_value() && read->has_value());
  EXPECT_EQ((*read)->data, bytes);
}

TEST_F(KeychainTest, RecordRoundTripsAsSortedCompactJson) {
  const Stamp stamp{QStringLiteral("launch"), 787'123'456.789};
  ASSERT_TRUE(QCoro::waitFor(keychain.writeJSON(stamp, account)).has_value());

  const auto bytes = QCoro::waitFor(keychain.read(account));
  ASSERT_TRUE(bytes.has_value() && bytes->has_value());
  // The raw bytes are compared: toJson() sets "name" first, yet "at" comes first here because the
  // keys are sorted. The number keeps all its digits, 787123456.789, without an exponent.
  EXPECT_EQ((*bytes)->data, QByteArray(R"({"at":787123456.789,"name":"launch"})"));

  const auto read = QCoro::waitFor(keychain.readJSON<Stamp>(account));
  ASSERT_TRUE(read.has_value() && read->has_value());
  // The first star opens the expected, the second the optional.
  EXPECT_EQ(**read, stamp);
}

TEST_F(KeychainTest, UndecodableItemIsCorruptedAndStaysInPlace) {
  // In turn: no JSON at all, an object with a wrong type and a missing field, an array where an
  // object is needed, and text that breaks off.
  for (const QByteArray &bytes : {QByteArray("not json"), QByteArray(R"({"name":3})"),
                                  QByteArray("[1,2]"), QByteArray("{")}) {
    SCOPED_TRACE(bytes.toStdString());
    ASSERT_TRUE(QCoro::waitFor(keychain.write(bytes, account)).has_value());
    const auto read = QCoro::waitFor(keychain.readJSON<Stamp>(account));
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), KeychainError::corrupted());

    // Read again as raw bytes, because a failed decode must neither delete nor rewrite the item.
    const auto still = QCoro::waitFor(keychain.read(account));
    ASSERT_TRUE(still.has_value() && still->has_value());
    EXPECT_EQ((*still)->data, bytes);
  }
}

TEST_F(KeychainTest, RecordThatDoesNotEncodeWritesNothing) {
  ASSERT_TRUE(QCoro::waitFor(keychain.write("earlier", account)).has_value());
  // JSON has no form for NaN, so encoding fails. That has to happen before the store is touched,
  // or the earlier item would be lost.
  const Stamp broken{QStringLiteral("broken"), std::numeric_limits<double>::quiet_NaN()};
  const auto written = QCoro::waitFor(keychain.writeJSON(broken, account));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), KeychainError::corrupted());

  const auto read = QCoro::waitFor(keychain.read(account));
  ASSERT_TRUE(read.has_value() && read->has_value());
  EXPECT_EQ((*read)->data, QByteArray("earlier"));
}

// Runs only in the child process of the next test, which has no Secret Service.
TEST(KeychainWithoutSecretService, EveryCallReportsTheKeychainStatus) {
  // In an ordinary run the service may well answer, and the expectations below would fail. The
  // parent looks for the skip mark in the child's output and counts it as a failure, so a child
  // that skips cannot pass unnoticed.
  if (!test::inChildWithoutSecretService()) {
    GTEST_SKIP() << "runs in a child process without a D-Bus session";
  }
  const Keychain keychain(test::testKeychainService);
  const auto read = QCoro::waitFor(keychain.read(QStringLiteral("session")));
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().kind, KeychainError::Kind::status);
  const auto written = QCoro::waitFor(keychain.write("bytes", QStringLiteral("session")));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().kind, KeychainError::Kind::status);
  const auto deleted = QCoro::waitFor(keychain.deleteItem(QStringLiteral("session")));
  ASSERT_FALSE(deleted.has_value());
  EXPECT_EQ(deleted.error().kind, KeychainError::Kind::status);
}

TEST(KeychainUnreachable, IsReportedAsStatusNotAsMissingItem) {
  // Keeps a child process from starting children of its own.
  if (test::inChildWithoutSecretService()) {
    GTEST_SKIP();
  }
  QString output;
  // The filter is plain text made of suite and test name, so renaming that test means changing it
  // here too. The child's output becomes the failure message.
  EXPECT_TRUE(test::runInChildWithoutSecretService(
      QStringLiteral("KeychainWithoutSecretService.EveryCallReportsTheKeychainStatus"), &output))
      << output.toStdString();
}

// Runs only in the child process of the next test, whose keyring it locks.
TEST(KeychainInLockedKeyring, ReportsTheLockAndKeepsTheItem) {
  if (!test::inChildWithOwnKeyring()) {
    GTEST_SKIP() << "runs in a child process with a keyring of its own";
  }
  const Keychain keychain(test::testKeychainService);
  const QString account = QStringLiteral("session");
  // The item must be written while the keyring is still open, since the same write is refused once
  // it is locked.
  ASSERT_TRUE(QCoro::waitFor(keychain.write("kept", account)).has_value());
  ASSERT_TRUE(test::lockDefaultCollection());

  // The unlock prompt cannot be shown here, so it ends as dismissed: the item is there but
  // out of reach, which is not the same as no item.
  const auto read = QCoro::waitFor(keychain.read(account));
  ASSERT_FALSE(read.has_value()) << "a locked item read as missing";
  EXPECT_EQ(read.error().kind, KeychainError::Kind::status);
  const auto deleted = QCoro::waitFor(keychain.deleteItem(account));
  ASSERT_FALSE(deleted.has_value()) << "a delete that did not happen reported success";
  EXPECT_EQ(deleted.error().kind, KeychainError::Kind::status);
  const auto written = QCoro::waitFor(keychain.write("replaced", account));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().kind, KeychainError::Kind::status);

  // A never-written account in the locked keyring is still simply absent.
  const auto never = QCoro::waitFor(keychain.read(QStringLiteral("never-written")));
  ASSERT_TRUE(never.has_value());
  EXPECT_FALSE(never->has_value());
  EXPECT_TRUE(QCoro::waitFor(keychain.deleteItem(QStringLiteral("never-written"))).has_value());

  // Only after unlocking can the item be read again. Finding "kept" shows that neither the refused
  // delete nor the refused write of "replaced" took effect afterwards.
  ASSERT_TRUE(test::unlockDefaultCollection());
  const auto kept = QCoro::waitFor(keychain.read(account));
  ASSERT_TRUE(kept.has_value() && kept->has_value());
  EXPECT_EQ((*kept)->data, QByteArray("kept"));
}

TEST(KeychainLocked, IsReportedAsStatusNeverAsAbsence) {
  if (test::inChildWithOwnKeyring()) {
    GTEST_SKIP();
  }
  QString output;
  // The child gets a keyring of its own, so locking it does not disturb the tests that run in this
  // process.
  EXPECT_TRUE(test::runInChildWithOwnKeyring(
      QStringLiteral("KeychainInLockedKeyring.ReportsTheLockAndKeepsTheItem"), &output))
      << output.toStdString();
}

} // namespace keychaintest
