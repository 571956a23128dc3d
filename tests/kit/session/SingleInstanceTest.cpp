/*
 * Checks that one running copy listens on a local socket, that later launches hand it their
 * address, and that the callback schemes agree between build settings, desktop entry and URL
 * checks. The socket tests use a path in a temporary folder of their own, so they meet neither a
 * running app nor each other. Listener and sender share one process: QCoro::waitFor runs an event
 * loop while it waits, in which the listener can take the message and emit its signal. The signal
 * spies are therefore attached before the hand-over.
 */
#include "session/SingleInstance.h"
#include "platform/AppFlavor.h"
#include "session/NativeGoogleClient.h"

#include "BuildConfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vto;

namespace singleinstancetest {

class SingleInstanceTest : public ::testing::Test {
protected:
  QTemporaryDir folder;
  // Built from the folder's path, so the folder must stay declared first. The folder is removed
  // with the fixture, along with a socket file left in it.
  const QString name = folder.path() + QStringLiteral("/app.instance");
};

TEST_F(SingleInstanceTest, SecondLaunchFindsTheFirstListening) {
  SingleInstance first(name);
  ASSERT_TRUE(first.listen());
  SingleInstance second(name);
  EXPECT_FALSE(second.listen());
  EXPECT_FALSE(second.isListening());
  EXPECT_TRUE(first.isListening());
}

TEST_F(SingleInstanceTest, OnlyTheOwnerMayConnect) {
  SingleInstance first(name);
  ASSERT_TRUE(first.listen());
  const QFileInfo socket(name);
  ASSERT_TRUE(socket.exists());
  // Linux asks for write permission on the socket file to connect, so no bit for group or others
  // may be set.
  EXPECT_FALSE(socket.permissions() &
               (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}

TEST_F(SingleInstanceTest, HandsAnAddressToTheRunningInstance) {
  SingleInstance running(name);
  ASSERT_TRUE(running.listen());
  QSignalSpy urls(&running, &SingleInstance::urlReceived);
  QSignalSpy reopens(&running, &SingleInstance::reopenRequested);

  // The slash, plus sign and encoded space in the code would show up an address that is decoded or
  // encoded once too often on the way.
  const QUrl callback(QStringLiteral("com.vantoro.mac://auth/callback?code=4/0Ab+c%20d&state=x"));
  EXPECT_TRUE(QCoro::waitFor(SingleInstance::handOver(name, callback)));
  ASSERT_EQ(urls.size(), 1);
  EXPECT_EQ(urls.at(0).at(0).toUrl(), callback);
  EXPECT_EQ(reopens.size(), 0);
}

TEST_F(SingleInstanceTest, LaunchWithoutAddressAsksToReopen) {
  SingleInstance running(name);
  ASSERT_TRUE(running.listen());
  QSignalSpy urls(&running, &SingleInstance::urlReceived);
  QSignalSpy reopens(&running, &SingleInstance::reopenRequested);

  // An empty address is the request to reopen: exactly one of the two signals fires for each
  // hand-over.
  EXPECT_TRUE(QCoro::waitFor(SingleInstance::handOver(name, QUrl())));
  EXPECT_EQ(reopens.size(), 1);
  EXPECT_EQ(urls.size(), 0);
}

TEST_F(SingleInstanceTest, HandOverWithNobodyListeningFails) {
  EXPECT_FALSE(QCoro::waitFor(SingleInstance::handOver(name, QUrl("com.vantoro.mac://auth/x"))));
}

TEST_F(SingleInstanceTest, SocketLeftByADeadProcessIsReplaced) {
  // A bound socket file that nobody listens on, as a crashed process leaves it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(name);
  // Strictly less, which leaves room for the closing zero byte; the rest of the address is zeroed
  // by its initialiser.
  ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
  std::copy(path.begin(), path.end(), address.sun_path);
  // Binding creates the file, but without a call to listen no connection can be accepted on it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
  ::close(fd);
  // Closing the descriptor does not remove the file, so the name is still taken when the new
  // instance starts.
  ASSERT_TRUE(QFileInfo::exists(name));

  SingleInstance instance(name);
  EXPECT_TRUE(instance.listen());
  QSignalSpy reopens(&instance, &SingleInstance::reopenRequested);
  // A listen that returned true is not enough: the hand-over proves that the new socket is
  // reachable under the old name.
  EXPECT_TRUE(QCoro::waitFor(SingleInstance::handOver(name, QUrl())));
  EXPECT_EQ(reopens.size(), 1);
}

TEST_F(SingleInstanceTest, PeerSpeakingAnotherLanguageIsDropped) {
  SingleInstance running(name);
  ASSERT_TRUE(running.listen());
  QSignalSpy urls(&running, &SingleInstance::urlReceived);
  QSignalSpy reopens(&running, &SingleInstance::reopenRequested);

  // An unknown word, an address that does not parse, one without a scheme, and 20,000 bytes
  // without a line end, for which the listener must not wait forever.
  for (const QByteArray &message : {QByteArray("hello\n"), QByteArray("open not a url\n"),
                                    QByteArray("open /relative\n"), QByteArray(20'000, 'x')}) {
    QLocalSocket peer;
    peer.connectToServer(name);
    ASSERT_TRUE(peer.waitForConnected(1000));
    peer.write(message);
    QSignalSpy closed(&peer, &QLocalSocket::disconnected);
    // Wait runs the event loop for up to five seconds and returns false if the connection is still
    // open by then.
    EXPECT_TRUE(closed.wait(5000)) << message.left(20).toStdString();
    EXPECT_TRUE(peer.readAll().isEmpty());
  }
  EXPECT_EQ(urls.size(), 0);
  EXPECT_EQ(reopens.size(), 0);
}

TEST(DesktopEntry, RegistersTheCallbackSchemesAndPassesTheAddress) {
  // The entry is made from the build settings, so it names the schemes of this build.
  const QString path =
      QCoreApplication::applicationDirPath() + QStringLiteral("/" VTO_DESKTOP_FILE);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QString entry = QString::fromUtf8(file.readAll());
  // The line breaks on both sides pin the whole line. The field code %u stands for a single
  // address, which the desktop passes as an argument.
  EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=vantoro %u\n")));
  // The desktop looks a handler up by the scheme in lower case.
  const QString handlers =
      QStringLiteral("\nMimeType=x-scheme-handler/") +
      callbackScheme(NativeGoogleClient::macos).toLower() + QStringLiteral(";x-scheme-handler/") +
      callbackScheme(NativeGoogleClient::ios).toLower() + QStringLiteral(";\n");
  EXPECT_TRUE(entry.contains(handlers)) << entry.toStdString();
}

TEST(NativeGoogleClient, SchemesAreTheBuildSettings) {
  // One setting is the app's identifier, its production keychain service and the macOS
  // client's scheme.
  EXPECT_EQ(callbackScheme(NativeGoogleClient::macos),
            QString::fromUtf8(build::productionIdentifier));
  // False asks for the production service name rather than that of a development build.
  EXPECT_EQ(callbackScheme(NativeGoogleClient::macos), AppFlavor::keychainService(false));
  EXPECT_EQ(callbackScheme(NativeGoogleClient::ios), QString::fromUtf8(build::iosCallbackScheme));
  EXPECT_NE(callbackScheme(NativeGoogleClient::macos), callbackScheme(NativeGoogleClient::ios));
}

TEST(NativeGoogleClient, SchemesCompareWithoutRegardToLetterCase) {
  // QUrl lower-cases every scheme it parses; an identifier setting may hold capitals.
  const QUrl callback(QStringLiteral("Com.Example.Desk://auth/callback?code=abc"));
  // Checks the lower-casing that the loop relies on: the scheme of the parsed address no longer
  // has the capitals of the setting.
  ASSERT_EQ(callback.scheme(), QStringLiteral("com.example.desk"));
  for (const char *scheme : {"Com.Example.Desk", "com.example.desk", "COM.EXAMPLE.DESK"}) {
    EXPECT_TRUE(isCallbackOf(callback, QString::fromLatin1(scheme))) << scheme;
  }
  EXPECT_FALSE(isCallbackOf(callback, QStringLiteral("com.example.other")));
  // The scheme matches here, so the refusal comes from the host, login instead of auth.
  EXPECT_FALSE(isCallbackOf(QUrl(QStringLiteral("com.example.desk://login/callback")),
                            QStringLiteral("Com.Example.Desk")));
  for (NativeGoogleClient client : allNativeGoogleClients) {
    EXPECT_TRUE(isGoogleCallback(QUrl(callbackScheme(client).toUpper() + "://auth/callback")));
  }
}

TEST(NativeGoogleClient, RawValuesSchemesAndCallbacks) {
  EXPECT_EQ(nativeGoogleClient("macos"), NativeGoogleClient::macos);
  EXPECT_EQ(nativeGoogleClient("ios"), NativeGoogleClient::ios);
  // Raw values are matched exactly; the freedom in letter case holds for schemes alone.
  EXPECT_EQ(nativeGoogleClient("MacOS"), std::nullopt);
  EXPECT_EQ(nativeGoogleClient("android"), std::nullopt);
  EXPECT_EQ(callbackAddress(NativeGoogleClient::macos).toString(),
            callbackScheme(NativeGoogleClient::macos) + "://auth/callback");

  for (NativeGoogleClient client : allNativeGoogleClients) {
    EXPECT_TRUE(isGoogleCallback(QUrl(callbackScheme(client) + "://auth/callback?code=abc")));
    // Scheme and host decide; the path does not, so another path under auth still counts as a
    // callback.
    EXPECT_TRUE(isGoogleCallback(QUrl(callbackScheme(client) + "://auth/elsewhere")));
    EXPECT_FALSE(isGoogleCallback(QUrl(callbackScheme(client) + "://login/callback?code=abc")));
  }
  EXPECT_FALSE(isGoogleCallback(QUrl("https://auth/callback?code=abc")));
}

} // namespace singleinstancetest
