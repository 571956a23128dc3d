#pragma once

#include <QCoreApplication>
#include <QString>

namespace vto::test {

// The keychain service of these tests: never the app's own, so a test run can't touch a
// real session even outside the private keyring that scripts/test starts.
inline const QString testKeychainService = QStringLiteral("com.vantoro.mac.unittest");

// Runs the tests matching `filter` of this same executable in a child process whose D-Bus
// session address points nowhere, so no Secret Service can be reached. The child runs them
// only there: see `inChildWithoutSecretService`. Returns true when they all passed; their
// output goes to the failure message of the caller.
bool runInChildWithoutSecretService(const QString &filter, QString *output);

// True inside that child process.
bool inChildWithoutSecretService();

// Runs the tests matching `filter` in a child process with a D-Bus session, a home folder
// and an unlocked keyring of its own (`withKeyring`, the path of scripts/with-keyring), and
// without a display, so an unlock prompt can never be shown: the keyring answers it as
// dismissed. The child may lock its keyring without disturbing tests that run at the same
// time. Returns true when they all passed.
bool runInChildWithKeyring(const QString &withKeyring, const QString &filter, QString *output);

#ifdef VTO_WITH_KEYRING
// The same with scripts/with-keyring found by its path from the test executable's folder,
// which a test executable that uses it defines as VTO_WITH_KEYRING.
inline bool runInChildWithOwnKeyring(const QString &filter, QString *output) {
  return runInChildWithKeyring(QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/" VTO_WITH_KEYRING),
                               filter, output);
}
#endif

// True inside that child process.
bool inChildWithOwnKeyring();

// Locks, and unlocks with the keyring's password, the collection that new items go to
// (the Secret Service's "default" alias). Both go through the Secret Service's D-Bus API,
// as a desktop's lock screen and keyring manager do; neither shows a prompt.
bool lockDefaultCollection();
bool unlockDefaultCollection();

} // namespace vto::test
