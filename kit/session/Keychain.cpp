#include "session/Keychain.h"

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

} // namespace

Keychain::Keychain(QString service) : m_service(std::move(service)) {}

QCoro::Task<Keychain::Result<std::optional<KeychainItem>>> Keychain::read(QString account) const {
  JobHandle<QKeychain::ReadPasswordJob> job(
      makeJob<QKeychain::ReadPasswordJob>(m_service, account));
  co_await JobAwaiter(job.get());
  switch (job->error()) {
  case QKeychain::NoError: {
    QByteArray bytes = job->binaryData();
    if (bytes.isEmpty()) {
      co_return std::unexpected(KeychainError::corrupted());
    }
    co_return std::optional<KeychainItem>(KeychainItem{std::move(bytes)});
  }
  case QKeychain::EntryNotFound:
    co_return std::optional<KeychainItem>();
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
  JobHandle<QKeychain::DeletePasswordJob> job(
      makeJob<QKeychain::DeletePasswordJob>(m_service, account));
  co_await JobAwaiter(job.get());
  switch (job->error()) {
  case QKeychain::NoError:
  case QKeychain::EntryNotFound:
    co_return Result<void>();
  default:
    co_return std::unexpected(statusOf(*job));
  }
}

} // namespace vto
