#include "overlays/images/RemoteImages.h"

#include "api/Clock.h"
#include "api/ReplyAwaiter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <mutex>

namespace vto {

using namespace std::chrono_literals;

namespace {

// A file of a picture: 64 hex digits.
bool isImageFileName(const QString &name) {
  return name.size() == 64 &&
         std::ranges::all_of(name, [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f'); });
}

// A file may claim any pixel size; no decode may take more than this. Qt's limit is one
// setting for the process (and the environment can lift it), so it is set here once.
void ensureDecodeLimit() {
  static std::once_flag once;
  std::call_once(once, [] { QImageReader::setAllocationLimit(RemoteImages::decodeLimitMiB); });
}

QImage decode(const QByteArray &bytes) {
  ensureDecodeLimit();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  return reader.read();
}

// Keeps the folder under `maxBytes`, removing the oldest pictures first.
void prune(const QString &folder, qint64 maxBytes) {
  const QFileInfoList files =
      QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
  qint64 kept = 0;
  for (const QFileInfo &file : files) { // newest first
    if (!isImageFileName(file.fileName())) {
      continue;
    }
    kept += file.size();
    if (kept > maxBytes) {
      QFile::remove(file.filePath());
    }
  }
}

// The off-main-thread part of a download: thumbnail, check, compare and write. Nothing is
// written once `generation` has moved on from `ours`.
RemoteImages::DownloadResult store(const QByteArray &bytes, const QString &file,
                                   const QString &folder, qint64 maxFolder,
                                   const std::shared_ptr<std::atomic<quint64>> &generation,
                                   quint64 ours) {
  using Result = RemoteImages::DownloadResult;
  const std::optional<QByteArray> thumbnail = RemoteImages::downsample(bytes);
  const QByteArray chosen = thumbnail ? *thumbnail : bytes;
  if (!thumbnail && decode(chosen).isNull()) {
    return Result::failed;
  }
  {
    QFile existing(file);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == chosen) {
      return Result::unchanged;
    }
  }
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(chosen) != chosen.size()) {
    return Result::failed;
  }
  // Checked after the temporary file exists: a clear() that comes later removes it, or
  // the committed file, with the folder.
  if (generation->load() != ours || !out.commit()) {
    return Result::failed;
  }
  prune(folder, maxFolder);
  return Result::written;
}

// Awaits a QFuture; resumes from the event loop.
template <typename T> class FutureResult {
public:
  explicit FutureResult(QFuture<T> future) : future_(std::move(future)) {}

  bool await_ready() const { return future_.isFinished(); }
  void await_suspend(std::coroutine_handle<> awaiting) {
    watcher_ = std::make_unique<QFutureWatcher<T>>();
    QFutureWatcher<T> *watcher = watcher_.get();
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, awaiting] { detail::resumeLater(watcher, awaiting); });
    watcher->setFuture(future_);
  }
  T await_resume() { return future_.result(); }

private:
  QFuture<T> future_;
  std::unique_ptr<QFutureWatcher<T>> watcher_;
};

QNetworkRequest imageRequest(const QUrl &url) {
  QNetworkRequest request(url);
  // No cookies, no stored credentials, no HTTP cache: the picture is all that travels.
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // Each redirect is checked: only to another http or https address.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  return request;
}

bool fetchableUrl(const QUrl &url) {
  return url.isValid() &&
         (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
         !url.host().isEmpty();
}

} // namespace

// One download of an address, shared by every refresh that waits for it.
struct RemoteImages::Download {
  struct Waiter {
    std::coroutine_handle<> handle;
    bool done = false;
    bool result = false;
  };

  QString address;
  quint64 generation = 0;
  QPointer<QNetworkReply> reply;
  bool finished = false;
  bool result = false;
  std::vector<std::weak_ptr<Waiter>> waiters;

  // Ends a waiter once; it resumes from the event loop.
  static void end(const std::shared_ptr<Waiter> &waiter, bool result) {
    if (waiter->done) {
      return;
    }
    waiter->done = true;
    waiter->result = result;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [waiter] {
          if (auto handle = std::exchange(waiter->handle, nullptr)) {
            handle.resume();
          }
        },
        Qt::QueuedConnection);
  }

  // The download's outcome, once; every waiter hears it.
  void settle(bool outcome) {
    if (finished) {
      return;
    }
    finished = true;
    result = outcome;
    for (const auto &weak : std::exchange(waiters, {})) {
      if (auto waiter = weak.lock()) {
        end(waiter, outcome);
      }
    }
  }
};

class RemoteImages::DownloadWait {
public:
  DownloadWait(std::shared_ptr<Download> download, CancelToken cancel)
      : download_(std::move(download)), cancel_(std::move(cancel)) {}

  bool await_ready() const noexcept { return download_->finished || cancel_.isCancelled(); }
  void await_suspend(std::coroutine_handle<> handle) {
    waiter_ = std::make_shared<Download::Waiter>();
    waiter_->handle = handle;
    download_->waiters.push_back(waiter_);
    std::weak_ptr<Download::Waiter> weak = waiter_;
    registration_ = cancel_.onCancel([weak] {
      if (auto waiter = weak.lock()) {
        Download::end(waiter, false);
      }
    });
  }
  bool await_resume() noexcept {
    registration_.reset();
    if (cancel_.isCancelled()) {
      return false;
    }
    return waiter_ ? waiter_->result : download_->result;
  }

private:
  std::shared_ptr<Download> download_;
  CancelToken cancel_;
  std::shared_ptr<Download::Waiter> waiter_;
  CancelToken::Registration registration_;
};

RemoteImages::RemoteImages(QString folder, Clock &clock, QObject *parent)
    : RemoteImages(std::move(folder), clock, Limits{}, parent) {}

RemoteImages::RemoteImages(QString folder, Clock &clock, Limits limits, QObject *parent)
    : QObject(parent), folder_(std::move(folder)), clock_(clock), limits_(limits),
      generation_(std::make_shared<std::atomic<quint64>>(0)),
      manager_(std::make_shared<QNetworkAccessManager>()) {
  ensureDecodeLimit();
  memory_.setMaxCost(limits_.maxMemory);
  manager_->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
  // A failure is ignored: writes then fail and downloads give `failed`.
  QDir().mkpath(folder_);
}

RemoteImages::~RemoteImages() {
  generation_->fetch_add(1);
  abandonAll();
}

RemoteImages &RemoteImages::shared() {
  static QPointer<RemoteImages> instance;
  if (!instance) {
    instance = new RemoteImages(defaultFolder(), Clock::system(), QCoreApplication::instance());
  }
  return *instance;
}

QString RemoteImages::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
         QStringLiteral("/images");
}

QString RemoteImages::filePath(const QString &address) const {
  const QByteArray digest = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256);
  return folder_ + u'/' + QString::fromLatin1(digest.toHex());
}

std::optional<QUrl> RemoteImages::fetchable(const QString &address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!fetchableUrl(url)) {
    return std::nullopt;
  }
  return url;
}

std::optional<QByteArray> RemoteImages::downsample(const QByteArray &bytes) {
  ensureDecodeLimit();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  // Decoding at the smaller size where the format allows it (JPEG does) keeps the memory of a
  // large photo small.
  const QSize size = reader.size();
  if (size.isValid() && std::max(size.width(), size.height()) > thumbnailSide) {
    QSize scaled = size.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio);
    reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
  }
  QImage picture = reader.read();
  if (picture.isNull()) {
    return std::nullopt;
  }
  if (std::max(picture.width(), picture.height()) > thumbnailSide) {
    picture =
        picture.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QByteArray png;
  QBuffer out(&png);
  out.open(QIODevice::WriteOnly);
  if (!picture.save(&out, "PNG")) {
    return std::nullopt;
  }
  return png;
}

QImage RemoteImages::dataImage(const QString &address) {
  static const QString prefixes[] = {QStringLiteral("data:image/jpeg;base64,"),
                                     QStringLiteral("data:image/png;base64,")};
  if (address.size() > maxDataAddress) {
    return {};
  }
  for (const QString &prefix : prefixes) {
    if (address.startsWith(prefix)) {
      const auto bytes =
          QByteArray::fromBase64Encoding(QStringView(address).mid(prefix.size()).toLatin1(),
                                         QByteArray::AbortOnBase64DecodingErrors);
      if (!bytes) {
        return {};
      }
      const std::optional<QByteArray> thumbnail = downsample(*bytes);
      return thumbnail ? decode(*thumbnail) : QImage();
    }
  }
  return {};
}

QImage RemoteImages::image(const QString &address) {
  if (const QImage *hit = memory_.object(address)) {
    return *hit;
  }
  if (absent_.contains(address)) {
    return {};
  }
  if (address.startsWith(QLatin1String("data:"))) {
    // A picture the address carries itself (an uploaded logo): read here, never sent.
    const QImage picture = dataImage(address);
    if (picture.isNull()) {
      absent_.insert(address);
      return {};
    }
    memory_.insert(address, new QImage(picture), picture.sizeInBytes());
    return picture;
  }
  QFile file(filePath(address));
  if (!file.open(QIODevice::ReadOnly)) {
    absent_.insert(address);
    return {};
  }
  const QImage picture = decode(file.readAll());
  if (picture.isNull()) {
    absent_.insert(address);
    return {};
  }
  memory_.insert(address, new QImage(picture), picture.sizeInBytes());
  return picture;
}

QCoro::Task<bool> RemoteImages::refresh(QString address, CancelToken cancel) {
  if (const auto at = checkedAt_.constFind(address);
      at != checkedAt_.cend() && clock_.uptime() - *at < recheckAfter) {
    co_return false;
  }
  std::shared_ptr<Download> download = running_.value(address);
  if (!download) {
    const std::optional<QUrl> url = fetchable(address);
    if (!url) {
      co_return false;
    }
    download = start(address, *url);
  }
  // The cache may be gone when this resumes; nothing of it is touched after the wait.
  co_return co_await DownloadWait(std::move(download), std::move(cancel));
}

void RemoteImages::preload(const QStringList &addresses) {
  QSet<QString> started;
  for (const QString &address : addresses) {
    if (!started.contains(address)) {
      started.insert(address);
      refresh(address);
    }
  }
}

void RemoteImages::clear() {
  memory_.clear();
  absent_.clear();
  checkedAt_.clear();
  // First the generation, then the folder: a download that is writing now either sees the new
  // generation or writes into the folder that is about to go.
  generation_->fetch_add(1);
  abandonAll();
  QDir(folder_).removeRecursively();
  QDir().mkpath(folder_);
}

void RemoteImages::trimMemory() {
  memory_.clear();
}

void RemoteImages::abandonAll() {
  for (const auto &download : std::exchange(running_, {})) {
    if (download->reply) {
      download->reply->abort();
    }
    download->settle(false);
  }
}

std::shared_ptr<RemoteImages::Download> RemoteImages::start(const QString &address,
                                                            const QUrl &url) {
  auto download = std::make_shared<Download>();
  download->address = address;
  download->generation = generation_->load();
  running_.insert(address, download);
  run(download, url); // runs on by itself; the download holds its outcome
  return download;
}

void RemoteImages::record(const QString &address, DownloadResult result) {
  if (result == DownloadResult::failed) {
    return; // not stamped: the next refresh tries again
  }
  checkedAt_.insert(address, clock_.uptime());
  if (result == DownloadResult::written) {
    absent_.remove(address);
    memory_.remove(address);
  }
}

QCoro::Task<> RemoteImages::run(std::shared_ptr<Download> download, QUrl url) {
  // Everything the download needs after a wait is held here, by value: the cache may end
  // while the download runs.
  QPointer<RemoteImages> self(this);
  const std::shared_ptr<QNetworkAccessManager> manager = manager_;
  const std::shared_ptr<std::atomic<quint64>> generation = generation_;
  const Limits limits = limits_;
  Clock &clock = clock_;
  const QString file = filePath(download->address);
  const QString folder = folder_;

  QNetworkReply *reply = manager->get(imageRequest(url));
  download->reply = reply;
  QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
    if (fetchableUrl(target)) {
      emit reply->redirectAllowed();
    } else {
      reply->abort();
    }
  });
  // The time of the last sign of life, for the stall watch.
  auto lastProgress = std::make_shared<Clock::Duration>(clock.uptime());
  auto tooLarge = std::make_shared<bool>(false);
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply, lastProgress, tooLarge, &clock,
                    max = limits.maxDownload](qint64 received, qint64 total) {
                     *lastProgress = clock.uptime();
                     if (received > max || total > max) {
                       *tooLarge = true;
                       reply->abort();
                     }
                   });
  TaskHandle stallWatch = TaskHandle::start(
      [&clock, reply = QPointer(reply), lastProgress,
       stall = Clock::Duration(limits.stallTimeout)](CancelToken cancel) -> QCoro::Task<> {
        for (;;) {
          if (!co_await clock.sleep(
                  std::max(Clock::Duration(0), *lastProgress + stall - clock.uptime()), cancel)) {
            co_return;
          }
          if (clock.uptime() - *lastProgress >= stall) {
            if (reply) {
              reply->abort();
            }
            co_return;
          }
        }
      });

  co_await ReplyAwaiter(reply);
  stallWatch.cancel();
  reply->deleteLater();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const bool succeeded = reply->error() == QNetworkReply::NoError && !*tooLarge &&
                         (!status.isValid() || (status.toInt() >= 200 && status.toInt() < 300));
  QByteArray bytes = succeeded ? reply->readAll() : QByteArray();

  DownloadResult result = DownloadResult::failed;
  if (succeeded && bytes.size() <= limits.maxDownload &&
      generation->load() == download->generation) {
    QFuture<DownloadResult> storing = QtConcurrent::run(
        store, std::move(bytes), file, folder, limits.maxFolder, generation, download->generation);
    result = co_await FutureResult<DownloadResult>(std::move(storing));
  }

  // A cache that ended, or was cleared meanwhile, records nothing.
  bool changed = false;
  if (self && generation->load() == download->generation) {
    if (self->running_.value(download->address) == download) {
      self->running_.remove(download->address);
    }
    self->record(download->address, result);
    changed = result == DownloadResult::written;
  }
  download->settle(changed);
}

} // namespace vto
