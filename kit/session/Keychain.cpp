#include "session/Keychain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLibrary>
#include <QThreadPool>

#include <qt6keychain/keychain.h>

#include <coroutine>

namespace vto {

KeychainError KeychainError::status(std::int32_t code, QString detail) {
  return KeychainError{Kind::status, code, std::move(detail)};
}

KeychainError KeychainError::corrupted() {
  return KeychainError{Kind::corrupted, 0, {}};
}

namespace {

// Runs a keychain job and resumes the awaiting coroutine once it has finished. The
// resumption is queued, so the coroutine never runs inside the job's own signal; the job is
// not deleted before the coroutine has read its result.
class JobAwaiter {
public:
  explicit JobAwaiter(QKeychain::Job *job) : m_job(job) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    QObject::connect(
        m_job, &QKeychain::Job::finished, m_job,
        [awaiting](QKeychain::Job *) { awaiting.resume(); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    m_job->start();
  }
  void await_resume() const noexcept {}

private:
  QKeychain::Job *m_job;
};

template <typename Job> Job *makeJob(const QString &service, const QString &account) {
  auto *job = new Job(service);
  job->setAutoDelete(false);
  // Secrets go to the Secret Service or nowhere: never into a plain-text settings file.
  job->setInsecureFallback(false);
  job->setKey(account);
  return job;
}

// Takes the job's outcome and lets it go once control is back in the event loop.
struct JobDeleter {
  void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};
template <typename Job> using JobHandle = std::unique_ptr<Job, JobDeleter>;

KeychainError statusOf(const QKeychain::Job &job) {
  return KeychainError::status(static_cast<std::int32_t>(job.error()), job.errorString());
}

KeychainError lockedKeyring() {
  return KeychainError::status(static_cast<std::int32_t>(QKeychain::AccessDeniedByUser),
                               QStringLiteral("The keyring that holds the item is locked."));
}

// Resumes the awaiting coroutine once a D-Bus call has answered, through a queued
// connection, as JobAwaiter does.
class DBusReplyAwaiter {
public:
  explicit DBusReplyAwaiter(QDBusPendingCallWatcher *watcher) : m_watcher(watcher) {}

  bool await_ready() const noexcept { return m_watcher->isFinished(); }
  void await_suspend(std::coroutine_handle<> awaiting) {
    QObject::connect(
        m_watcher, &QDBusPendingCallWatcher::finished, m_watcher,
        [awaiting](QDBusPendingCallWatcher *) { awaiting.resume(); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
  }
  void await_resume() const noexcept {}

private:
  QDBusPendingCallWatcher *m_watcher;
};

// Whether the Secret Service keeps an item of this service and account locked. QtKeychain
// reads an item whose unlock prompt was dismissed, or could not be shown, as missing, and
// its delete passes over locked items as if it had removed them; only the service itself
// can tell those apart from no item. The attributes are those QtKeychain stores its items
// under. Without a Secret Service to ask nothing is known to be locked, and the call never
// starts one that is not running.
QCoro::Task<bool> holdsLockedItem(QString service, QString account) {
  using Attributes = QMap<QString, QString>;
  static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
  Q_UNUSED(registered);

  QDBusMessage search = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
      QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
  search.setAutoStartService(false);
  search << QVariant::fromValue(
      Attributes{{QStringLiteral("server"), service}, {QStringLiteral("user"), account}});
  QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(search));
  co_await DBusReplyAwaiter(&watcher);
  const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> found = watcher;
  co_return found.isValid() && !found.argumentAt<1>().isEmpty();
}

} // namespace

Keychain::Keychain(QString service) : m_service(std::move(service)) {}

void Keychain::loadAhead() {
  QThreadPool::globalInstance()->start([] {
    // The name the keychain library asks for: its later load then finds this one.
    QLibrary library(QStringLiteral("secret-1"), 0);
    library.load();
  });
}

QCoro::Task<Keychain::Result<std::optional<KeychainItem>>> Keychain::read(QString account) const {
  const QString service = m_service;
  JobHandle<QKeychain::ReadPasswordJob> job(makeJob<QKeychain::ReadPasswordJob>(service, account));
  co_await JobAwaiter(job.get());
  switch (job->error()) {
  case QKeychain::NoError: {
    QByteArray bytes = job->binaryData();
    if (bytes.isEmpty()) {
      co_return std::unexpected(KeychainError::corrupted());
    }
    co_return std::optional<KeychainItem>(KeychainItem{std::move(bytes)});
  }
  case QKeychain::EntryNotFound: {
    const bool locked = co_await holdsLockedItem(service, account);
    if (locked) {
      co_return std::unexpected(lockedKeyring());
    }
    co_return std::optional<KeychainItem>();
  }
  default:
    co_return std::unexpected(statusOf(*job));
  }
}

QCoro::Task<Keychain::Result<void>> Keychain::write(QByteArray bytes, QString account) const {
  JobHandle<QKeychain::WritePasswordJob> job(
      makeJob<QKeychain::WritePasswordJob>(m_service, account));
  job->setBinaryData(bytes);
  co_await JobAwaiter(job.get());
  if (job->error() != QKeychain::NoError) {
    co_return std::unexpected(statusOf(*job));
  }
  co_return Result<void>();
}

QCoro::Task<Keychain::Result<void>> Keychain::deleteItem(QString account) const {
  const QString service = m_service;
  JobHandle<QKeychain::DeletePasswordJob> job(
      makeJob<QKeychain::DeletePasswordJob>(service, account));
  co_await JobAwaiter(job.get());
  switch (job->error()) {
  case QKeychain::NoError:
  case QKeychain::EntryNotFound: {
    // An item still there after the delete sits in a locked keyring.
    const bool locked = co_await holdsLockedItem(service, account);
    if (locked) {
      co_return std::unexpected(lockedKeyring());
    }
    co_return Result<void>();
  }
  default:
    co_return std::unexpected(statusOf(*job));
  }
}

} // namespace vto
