#pragma once

#include "api/TaskHandle.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace vto {

class Clock;

// The app's one cache of remote images (workspace logos, the user's photo): decoded images in
// memory, small re-encoded files on disk, and the network behind them. Main thread only; the
// decoding, downsampling, encoding and writing of a download run on the shared thread pool.
//
//   QImage logo = images.image(address);          // memory or disk, never the network
//   bool changed = co_await images.refresh(address);   // at most one check an hour
//
// Every level is keyed by the address exactly as given. Only http and https addresses with a
// host are ever fetched. Files are named by the SHA-256 of the address, hold a PNG of at most
// 256 pixels on the longer side (or the downloaded bytes when those can't be downsampled), and
// are written atomically.
class RemoteImages final : public QObject {
  Q_OBJECT

public:
  enum class DownloadResult { written, unchanged, failed };

  // The cache's bounds.
  struct Limits {
    // A download stops past this many bytes.
    qint64 maxDownload = 10 * 1024 * 1024;
    // Decoded pixels kept in memory, in bytes.
    qint64 maxMemory = 32 * 1024 * 1024;
    // Files kept on disk, in bytes; the oldest go first.
    qint64 maxFolder = 64 * 1024 * 1024;
    // A transfer that receives nothing for this long ends.
    std::chrono::milliseconds stallTimeout{30'000};
  };

  static constexpr int thumbnailSide = 256;
  // A successfully checked address is not checked again for this long.
  static constexpr std::chrono::seconds recheckAfter{3600};
  // The most memory one decode may take, in MiB (a file may claim any pixel size).
  static constexpr int decodeLimitMiB = 128;

  // A cache over `folder` (created when missing), timed by `clock`.
  RemoteImages(QString folder, Clock &clock, Limits limits, QObject *parent = nullptr);
  RemoteImages(QString folder, Clock &clock, QObject *parent = nullptr);
  // Aborts the downloads in flight; refreshes waiting on them answer false.
  ~RemoteImages() override;

  // The app-wide cache over defaultFolder() on the system clock, made on first use and owned
  // by the application object.
  static RemoteImages &shared();
  // The user's cache folder + "/images".
  static QString defaultFolder();

  // From memory, else from the disk file (a data address from itself); a null image when there
  // is none. Never the network.
  QImage image(const QString &address);
  // Checks the address on the network, unless it was checked successfully within the hour.
  // True exactly when a new picture was stored (the memory copy is dropped, so the next
  // image() reads it). Concurrent refreshes of one address share one download. Cancelling
  // `cancel` ends this wait with false; the download goes on.
  QCoro::Task<bool> refresh(QString address, CancelToken cancel = {});
  // Starts one refresh per distinct address and forgets the results.
  void preload(const QStringList &addresses);
  // Forgets everything and empties the folder. Downloads in flight are abandoned: they store
  // and record nothing.
  void clear();
  // Empties the memory level only (the system is short of memory).
  void trimMemory();

  // The file of an address: 64 lower-case hex digits of its SHA-256, no extension.
  QString filePath(const QString &address) const;
  const QString &folder() const { return folder_; }
  // The address parsed for fetching: http or https with a host; nothing otherwise.
  static std::optional<QUrl> fetchable(const QString &address);
  // The longest data address read, in characters.
  static constexpr qsizetype maxDataAddress = 1024 * 1024;
  // The picture of a "data:image/jpeg;base64," or "data:image/png;base64," address of at most
  // `maxDataAddress` characters, decoded here; nothing for any other address.
  static QImage dataImage(const QString &address);
  // A PNG of the picture with orientation applied, at most 256 pixels on the longer side;
  // nothing when the bytes don't decode.
  static std::optional<QByteArray> downsample(const QByteArray &bytes);

  // State, for tests and diagnostics.
  bool isInMemory(const QString &address) const { return memory_.contains(address); }
  bool isAbsent(const QString &address) const { return absent_.contains(address); }
  bool isRunning(const QString &address) const { return running_.contains(address); }
  qsizetype runningCount() const { return running_.size(); }

private:
  struct Download;
  class DownloadWait;

  std::shared_ptr<Download> start(const QString &address, const QUrl &url);
  QCoro::Task<> run(std::shared_ptr<Download> download, QUrl url);
  void record(const QString &address, DownloadResult result);
  void abandonAll();

  QString folder_;
  Clock &clock_;
  Limits limits_;
  QCache<QString, QImage> memory_;
  QSet<QString> absent_;
  // Monotonic time of the last successful check.
  QHash<QString, std::chrono::nanoseconds> checkedAt_;
  QHash<QString, std::shared_ptr<Download>> running_;
  // Bumped by clear() and at the end: a download of an older generation stores nothing.
  std::shared_ptr<std::atomic<quint64>> generation_;
  // Shared with the downloads, so that their replies outlive an ended cache until they finish.
  std::shared_ptr<QNetworkAccessManager> manager_;
};

} // namespace vto
