/*
 * Drives saving, loading, restoring and clearing of one stored session through a Keychain opened
 * under a test service name. The fixture tests start from a cleared item, run the store's
 * coroutines to their end with QCoro::waitFor, and read the raw item beside the store to see what
 * is really kept. Results have two layers: the outer one says whether the call worked, the inner
 * optional whether there was a session. The unreachable and the locked keychain are tried in child
 * processes: one test launches another by its full name, and each of the two skips itself in the
 * wrong process.
 */
#include "session/SessionStore.h"
#include "support/KeychainTestSupport.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace vto;

namespace sessionstoretest {

// The issue date is derived from the expiry, thirty days earlier, so one argument fixes both. The
// first workspace fills a field that the second leaves empty, and the second has a role made from
// a string, so a round trip covers both kinds.
StoredSession makeSession(std::optional<QString> slug, QDateTime expiresAt) {
  const QDateTime issued = expiresAt.addDays(-30);
  return StoredSession{
      "vto_s_0123456789abcdef",
      issued,
      expiresAt,
      User{"u1", "ada@example.com", "Ada", QStringLiteral("https://img.example/ada.png"), true},
      {WorkspaceSummary{"w1", "acme", "Acme", Role::owner, {}, QStringLiteral("growth")},
       WorkspaceSummary{"w2", "beta", "Beta", Role{QStringLiteral("auditor")}, {}, {}}},
      std::move(slug)};
}

// A fixed instant handed to restore, so that expiry is judged against it and not against the clock
// of the machine.
const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'750'000'000'000, Qt::UTC);

// Compares sessions without printing them in full: a failure shows the text form only.
::testing::AssertionResult sameSession(const std::optional<StoredSession> &actual,
                                       const StoredSession &expected) {
  if (!actual) {
    return ::testing::AssertionFailure() << "no session";
  }
  if (*actual == expected) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << *actual << " differs from " << expected;
}

class SessionStoreTest : public ::testing::Test {
protected:
  // The item can outlast the test that wrote it, so it is cleared first. A failed clear is fatal
  // here, and googletest then skips the test body.
  void SetUp() override { ASSERT_TRUE(QCoro::waitFor(store.clear()).has_value()); }

  // Reads under the store's own account but past its decoding. A keychain error also comes back as
  // nullopt, so an empty answer alone does not prove that the item is gone.
  std::optional<KeychainItem> rawItem() {
    auto item = QCoro::waitFor(keychain.read(SessionStore::account));
    return item ? *item : std::nullopt;
  }

  // Must stay declared before the store, which is initialised from it: members are built in
  // declaration order.
  const Keychain keychain{test::testKeychainService};
  const SessionStore store{keychain};
};

TEST_F(SessionStoreTest, LoadWithoutItemIsAbsentAndClearSucceeds) {
  const auto loaded = QCoro::waitFor(store.load());
  ASSERT_TRUE(loaded.has_value());
  EXPECT_FALSE(loaded->has_value());
  EXPECT_TRUE(QCoro::waitFor(store.clear()).has_value());
}

TEST_F(SessionStoreTest, SavedSessionLoadsBackEqual) {
  const StoredSession saved = makeSession(std::nullopt, now.addDays(3));
  ASSERT_TRUE(QCoro::waitFor(store.save(saved)).has_value());

  const auto loaded = QCoro::waitFor(store.load());
  ASSERT_TRUE(loaded.has_value());
  EXPECT_TRUE(sameSession(*loaded, saved));
  const auto item = rawItem();
  ASSERT_TRUE(item.has_value());
  // Without a slug the key must be missing altogether, not written as null.
  EXPECT_FALSE(item->data.contains("currentSlug"));
  EXPECT_TRUE(item->data.startsWith(R"({"expiresAt":)"));
}

TEST_F(SessionStoreTest, SaveOverwritesAndClearDeletes) {
  ASSERT_TRUE(QCoro::waitFor(store.save(makeSession(std::nullopt, now.addDays(3)))).has_value());
  // Differs from the first save in its slug alone, so loading a stale item would be noticed.
  const StoredSession switched = makeSession(QStringLiteral("beta"), now.addDays(3));
  ASSERT_TRUE(QCoro::waitFor(store.save(switched)).has_value());

  const auto loaded = QCoro::waitFor(store.load());
  ASSERT_TRUE(loaded.has_value());
  EXPECT_TRUE(sameSession(*loaded, switched));

  ASSERT_TRUE(QCoro::waitFor(store.clear()).has_value());
  const auto cleared = QCoro::waitFor(store.load());
  ASSERT_TRUE(cleared.has_value());
  EXPECT_FALSE(cleared->has_value());
}

TEST_F(SessionStoreTest, ItemThatIsNotASessionFailsAsCorruptedAndStays) {
  const QByteArray textDates =
      R"({"expiresAt":"2030-01-01T00:00:00Z","issuedAt":"2029-12-02T00:00:00Z","token":"t",)"
      R"("user":{"email":"a@b.c","id":"u","name":""},"workspaces":[]})";
  // Three ways to be unreadable: JSON without the fields, dates given as text, and bytes that are
  // no JSON at all.
  for (const QByteArray &bytes : {QByteArray("{}"), textDates, QByteArray("\x01garbage")}) {
    ASSERT_TRUE(QCoro::waitFor(keychain.write(bytes, SessionStore::account)).has_value());
    const auto loaded = QCoro::waitFor(store.load());
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error(), KeychainError::corrupted());
    // Load only reports the damage. Removing the item is left to restore, as
    // RestoreClearsACorruptItem shows.
    EXPECT_TRUE(rawItem().has_value());
  }
}

TEST_F(SessionStoreTest, RestoreOpensAValidSession) {
  // One millisecond before expiry is still valid; RestoreClearsAnExpiredSession takes the other
  // side of the limit, where expiry equals now.
  const StoredSession saved = makeSession(QStringLiteral("acme"), now.addMSecs(1));
  ASSERT_TRUE(QCoro::waitFor(store.save(saved)).has_value());
  const auto restored = QCoro::waitFor(store.restore(now));
  ASSERT_TRUE(restored.has_value());
  EXPECT_TRUE(sameSession(*restored, saved));
  EXPECT_TRUE(rawItem().has_value());
}

TEST_F(SessionStoreTest, RestoreClearsACorruptItem) {
  ASSERT_TRUE(QCoro::waitFor(keychain.write("{}", SessionStore::account)).has_value());
  const auto restored = QCoro::waitFor(store.restore(now));
  // Restore turns the corrupted error that load gives for the same bytes into a success without a
  // session.
  ASSERT_TRUE(restored.has_value());
  EXPECT_FALSE(restored->has_value());
  EXPECT_FALSE(rawItem().has_value());
}

TEST_F(SessionStoreTest, RestoreClearsAnExpiredSession) {
  ASSERT_TRUE(QCoro::waitFor(store.save(makeSession(std::nullopt, now))).has_value());
  const auto restored = QCoro::waitFor(store.restore(now));
  ASSERT_TRUE(restored.has_value());
  EXPECT_FALSE(restored->has_value());
  EXPECT_FALSE(rawItem().has_value());
}

TEST_F(SessionStoreTest, RestoreWithoutItemGivesNothing) {
  const auto restored = QCoro::waitFor(store.restore(now));
  ASSERT_TRUE(restored.has_value());
  EXPECT_FALSE(restored->has_value());
}

// Runs only in the child process of the next test, which has no Secret Service.
TEST(SessionStoreWithoutSecretService, RestoreReportsTheKeychainFailure) {
  // A plain test without the fixture, whose SetUp demands a clear that succeeds, which cannot be
  // counted on here.
  if (!test::inChildWithoutSecretService()) {
    GTEST_SKIP() << "runs in a child process without a D-Bus session";
  }
  const SessionStore store{Keychain(test::testKeychainService)};
  const auto restored = QCoro::waitFor(store.restore(now));
  ASSERT_FALSE(restored.has_value()) << "an unreachable keychain read as no session";
  EXPECT_EQ(restored.error().kind, KeychainError::Kind::status);
}

TEST_F(SessionStoreTest, UnreachableKeychainIsReportedAndTheSessionKept) {
  if (test::inChildWithoutSecretService()) {
    GTEST_SKIP();
  }
  // Saved before the child starts, so that a restore which wrongly deleted the item would show in
  // the load at the end.
  const StoredSession saved = makeSession(std::nullopt, now.addDays(3));
  ASSERT_TRUE(QCoro::waitFor(store.save(saved)).has_value());

  QString output;
  // The string must match the suite and test name above, so renaming one means changing the other.
  EXPECT_TRUE(test::runInChildWithoutSecretService(
      QStringLiteral("SessionStoreWithoutSecretService.RestoreReportsTheKeychainFailure"), &output))
      << output.toStdString();

  const auto loaded = QCoro::waitFor(store.load());
  ASSERT_TRUE(loaded.has_value());
  EXPECT_TRUE(sameSession(*loaded, saved));
}

// Runs only in the child process of the next test, whose keyring it locks.
TEST(SessionStoreInLockedKeyring, NeitherRestoreNorClearTakesTheLockForNoSession) {
  if (!test::inChildWithOwnKeyring()) {
    GTEST_SKIP() << "runs in a child process with a keyring of its own";
  }
  const Keychain keychain(test::testKeychainService);
  const SessionStore store{keychain};
  const StoredSession saved = makeSession(QStringLiteral("beta"), now.addDays(3));
  ASSERT_TRUE(QCoro::waitFor(store.save(saved)).has_value());
  // Locked only after the save, which needs the keyring open; the final load needs it unlocked
  // again.
  ASSERT_TRUE(test::lockDefaultCollection());

  const auto restored = QCoro::waitFor(store.restore(now));
  ASSERT_FALSE(restored.has_value()) << "a locked keyring read as no session";
  EXPECT_EQ(restored.error().kind, KeychainError::Kind::status);
  // Sign-out clears the item: a clear that could not happen says so.
  const auto cleared = QCoro::waitFor(store.clear());
  ASSERT_FALSE(cleared.has_value()) << "a clear that did not happen reported success";
  EXPECT_EQ(cleared.error().kind, KeychainError::Kind::status);

  ASSERT_TRUE(test::unlockDefaultCollection());
  const auto loaded = QCoro::waitFor(store.load());
  ASSERT_TRUE(loaded.has_value());
  EXPECT_TRUE(sameSession(*loaded, saved));
}

TEST(SessionStoreLocked, KeepsTheSessionForTheNextUnlock) {
  if (test::inChildWithOwnKeyring()) {
    GTEST_SKIP();
  }
  QString output;
  EXPECT_TRUE(test::runInChildWithOwnKeyring(
      QStringLiteral("SessionStoreInLockedKeyring.NeitherRestoreNorClearTakesTheLockForNoSession"),
      &output))
      << output.toStdString();
}

} // namespace sessionstoretest
