#pragma once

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

} // namespace vto::test
