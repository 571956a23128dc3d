#include "KeychainTestSupport.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace vto::test {

namespace {

const QString childMarker = QStringLiteral("VTO_TEST_WITHOUT_SECRET_SERVICE");
const QString ownKeyringMarker = QStringLiteral("VTO_TEST_OWN_KEYRING");

// The password scripts/with-keyring gives the keyring it creates.
const QString keyringPassword = QStringLiteral("vantoro-test");

const QString secretsService = QStringLiteral("org.freedesktop.secrets");
const QString secretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString secretsInterface = QStringLiteral("org.freedesktop.Secret.Service");

bool runChild(const QString &program, const QStringList &arguments,
              const QProcessEnvironment &environment, QString *output) {
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(program, arguments);
  const bool finished = child.waitForFinished(120'000);
  *output = QString::fromUtf8(child.readAll());
  return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
         !output->contains(QStringLiteral("[  SKIPPED ]")) &&
         output->contains(QStringLiteral("[  PASSED  ]"));
}

QDBusMessage callSecretService(const QString &interface, const QString &method,
                               const QList<QVariant> &arguments) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(secretsService, secretsPath, interface, method);
  call.setArguments(arguments);
  return QDBusConnection::sessionBus().call(call);
}

std::optional<QDBusObjectPath> defaultCollection() {
  const QDBusMessage reply =
      callSecretService(secretsInterface, QStringLiteral("ReadAlias"), {QStringLiteral("default")});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    return std::nullopt;
  }
  const auto path = reply.arguments().first().value<QDBusObjectPath>();
  if (path.path().isEmpty() || path.path() == QStringLiteral("/")) {
    return std::nullopt;
  }
  return path;
}

} // namespace

bool inChildWithoutSecretService() {
  return qEnvironmentVariableIsSet(childMarker.toUtf8());
}

bool runInChildWithoutSecretService(const QString &filter, QString *output) {
  QTemporaryDir nowhere;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(childMarker, QStringLiteral("1"));
  // A socket path that does not exist: every D-Bus call fails to connect, and nothing can
  // start a bus or a keyring daemon on demand.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=") + nowhere.path() + QStringLiteral("/no-bus"));
  environment.remove(QStringLiteral("DISPLAY"));
  return runChild(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + filter}, environment, output);
}

bool inChildWithOwnKeyring() {
  return qEnvironmentVariableIsSet(ownKeyringMarker.toUtf8());
}

bool runInChildWithKeyring(const QString &withKeyring, const QString &filter, QString *output) {
  const QString runSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
  if (runSession.isEmpty()) {
    *output = QStringLiteral("dbus-run-session is not installed");
    return false;
  }
  // The keyring file, its control socket and everything else the daemon keeps live in
  // folders of the child's own, never in those of the keyring the other tests use.
  QTemporaryDir sandbox;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(ownKeyringMarker, QStringLiteral("1"));
  for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                           "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
    const QString folder = sandbox.path() + u'/' + QString::fromLatin1(name).toLower();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QString::fromLatin1(name), folder);
  }
  // Without a display the keyring's prompter cannot start, so an unlock prompt ends at once
  // as dismissed instead of waiting for someone at the screen.
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                           "GNOME_KEYRING_CONTROL", "SSH_AUTH_SOCK"}) {
    environment.remove(QString::fromLatin1(name));
  }
  return runChild(runSession,
                  {QStringLiteral("--"), QStringLiteral("bash"), withKeyring,
                   QCoreApplication::applicationFilePath(),
                   QStringLiteral("--gtest_filter=") + filter},
                  environment, output);
}

bool lockDefaultCollection() {
  const auto collection = defaultCollection();
  if (!collection) {
    return false;
  }
  const QDBusMessage reply =
      callSecretService(secretsInterface, QStringLiteral("Lock"),
                        {QVariant::fromValue(QList<QDBusObjectPath>{*collection})});
  // Locking never needs a prompt: the reply lists the collection as locked at once.
  return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2 &&
         qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().first()).contains(*collection);
}

bool unlockDefaultCollection() {
  const auto collection = defaultCollection();
  if (!collection) {
    return false;
  }
  // The Secret Service API only unlocks through a prompt; gnome-keyring's own interface
  // takes the password directly, as its keyring manager does. The password travels in a
  // plain-text session of the private test bus.
  const QDBusMessage opened =
      callSecretService(secretsInterface, QStringLiteral("OpenSession"),
                        {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
  if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() != 2) {
    return false;
  }
  const auto session = opened.arguments().at(1).value<QDBusObjectPath>();
  QDBusArgument secret;
  secret.beginStructure();
  secret << session << QByteArray() << keyringPassword.toUtf8()
         << QStringLiteral("text/plain; charset=utf8");
  secret.endStructure();
  const QDBusMessage reply =
      callSecretService(QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                        QStringLiteral("UnlockWithMasterPassword"),
                        {QVariant::fromValue(*collection), QVariant::fromValue(secret)});
  return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace vto::test
