/*
 * Finds, downloads, verifies and installs new packages of the app. schedule() and
 * checkForUpdates() both run check(), which gets the signed feed through newest() and then splits.
 * Where appImageFolder() gives a folder, downloadVerified() puts the package there and pending_
 * waits for installOnQuit() or installNow(). Otherwise the item is only offered, and download()
 * starts handOver() to copy it into the downloads folder. The user's work reports through
 * session_, scheduled work does not touch it. userWork_ numbers the user's work, so work already
 * let go cannot clear the busy state of newer work.
 */
#include "notify/UpdateController.h"

#include "api/Clock.h"
#include "api/ReplyAwaiter.h"
#include "platform/Ed25519.h"
#include "platform/StandardDefaults.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace vto {

namespace {

const QString updateCheckedAtKey = QStringLiteral("vto-update-checked-at");
// Qt counts this from the last bytes that moved, so it ends a stalled transfer and does not limit
// a long download that keeps going.
constexpr int updateTransferTimeoutMs = 25'000;
// A detached signature is 64 bytes; its Base64 text with a line break fits well within this.
constexpr qint64 updateSignatureCap = 1024;

// Shared by a malformed signature, a wrong length and a failed verification.
const QString updateMismatch =
    QStringLiteral("The download didn’t match its signature, so it was deleted.");

// The build number stands in when the feed gives no version text.
QString updateShownVersion(const UpdateFeed::Item &item) {
  return item.version.isEmpty() ? QString::number(item.build) : item.version;
}

// The package's name from its address when it is a plain file name; the feed is signed, but a
// name still never chooses a folder or hides a file.
QString updateFileName(const UpdateFeed::Item &item) {
  // Anchored, so the whole name must fit: it starts with a letter or digit, holds no slash and has
  // at most 201 characters.
  static const QRegularExpression plain(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9._+~-]{0,200}")));
  const QString name = QUrl(item.url).fileName();
  // The ".part" ending is kept for downloadVerified(), which uses it for files not yet verified.
  if (plain.match(name).hasMatch() && !name.endsWith(QStringLiteral(".part"))) {
    return name;
  }
  return QStringLiteral("Vantoro-") + QString::number(item.build) +
         (item.kind == QStringLiteral("deb") ? QStringLiteral(".deb")
                                             : QStringLiteral(".AppImage"));
}

bool updateMakePrivateFolder(const QString &path) {
  // mkpath() also succeeds for a folder that exists already, so the owner-only permissions are set
  // again on each use.
  return QDir().mkpath(path) &&
         QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::optional<QByteArray> updateSignatureBytes(const QByteArray &base64) {
  // trimmed() allows for a line break around the text; any other character outside Base64 gives
  // none instead of being skipped.
  const auto decoded =
      QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) {
    return std::nullopt;
  }
  return *decoded;
}

} // namespace

// Maps the file instead of reading it, so a large package needs no buffer of its size. It uses no
// member of the controller, which lets downloadVerified() run it on a pool thread. An empty file
// or one that cannot be mapped does not verify.
bool UpdateController::fileVerifies(const QString &path, const QByteArray &publicKey,
                                    const QByteArray &signature) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() <= 0) {
    return false;
  }
  const qint64 size = file.size();
  const uchar *bytes = file.map(0, size);
  if (bytes == nullptr) {
    return false;
  }
  const bool verified = verifyEd25519(
      publicKey, QByteArrayView(reinterpret_cast<const char *>(bytes), size), signature);
  file.unmap(const_cast<uchar *>(bytes));
  return verified;
}

namespace {

// Puts `from` in the place of `to` in one step (both in one folder): the old file stays whole
// until the new one is there.
bool updateReplace(const QString &from, const QString &to) {
  // QFile::rename() refuses when the target exists; std::rename() replaces it on Linux.
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString updateReason(QNetworkReply *reply) {
  if (reply->error() == QNetworkReply::InsecureRedirectError) {
    return QStringLiteral("The update server redirected to an address that isn’t secure.");
  }
  return reply->errorString();
}

// Runs `done` when the piece of work that made it ends, however it ends.
class UpdateWorkEnd {
public:
  explicit UpdateWorkEnd(std::function<void()> done) : done_(std::move(done)) {}
  ~UpdateWorkEnd() { done_(); }
  // A copy would run `done` a second time at its own end.
  UpdateWorkEnd(const UpdateWorkEnd &) = delete;
  UpdateWorkEnd &operator=(const UpdateWorkEnd &) = delete;

private:
  std::function<void()> done_;
};

} // namespace

UpdateController::UpdateController(Settings settings, Hooks hooks, UpdateDelegate &delegate,
                                   Clock &clock, QObject *parent)
    : QObject(parent), settings_(std::move(settings)), hooks_(std::move(hooks)),
      delegate_(delegate), clock_(clock),
      network_(new QNetworkAccessManager,
               [](QNetworkAccessManager *manager) { manager->deleteLater(); }) {
  // A pending package is put in place on an ordinary quit as well, without the user asking for it.
  // This needs the application object to exist before the controller.
  if (QCoreApplication *app = QCoreApplication::instance()) {
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { installOnQuit(); });
  }
}

UpdateController::~UpdateController() = default;

void UpdateController::startUpdater() {
  schedule_ = TaskHandle::start(
      [this](CancelToken cancel) -> QCoro::Task<> { return schedule(std::move(cancel)); });
}

QCoro::Task<> UpdateController::schedule(CancelToken cancel) {
  QPointer self(this);
  // `self` is tested after each sleep because the controller may have gone meanwhile; the members
  // read below would then be invalid.
  if (!co_await clock_.sleep(firstCheckDelay, cancel) || !self) {
    co_return;
  }
  const qint64 interval = std::chrono::seconds(checkInterval).count();
  while (true) {
    // The stored time outlasts the process, so restarting the app does not bring the next check
    // forward. Zero means never checked and counts as due.
    const qint64 last = StandardDefaults::value(updateCheckedAtKey, 0).toLongLong();
    const qint64 now = clock_.now().toSecsSinceEpoch();
    // A check time in the future (the clock was set back) counts as due.
    if (last > 0 && last <= now && now - last < interval) {
      // Sleeps just the rest of the interval: last check at 10000, interval 3600 and now 11000
      // give 2600 s. The loop then reads the time again, since a check by the user may have moved
      // it.
      if (!co_await clock_.sleep(std::chrono::seconds(last + interval - now), cancel) || !self) {
        co_return;
      }
      continue;
    }
    if (userBusy_) {
      // The user's own check is under way and records its time.
      if (!co_await clock_.sleep(firstCheckDelay, cancel) || !self) {
        co_return;
      }
      continue;
    }
    // check() records its time before its first await. The next turn of this loop relies on that
    // to sleep, or it would ask again without pause.
    auto checking = check(false, cancel);
    co_await checking;
    if (!self || cancel.isCancelled()) {
      co_return;
    }
  }
}

void UpdateController::checkForUpdates() {
  // True for scheduled work as well, so only one check or download runs at a time.
  if (busy_) {
    return;
  }
  // An offer from an earlier check must not be downloaded once a new check has begun.
  offered_.reset();
  // Set before the window is presented, so it opens on the checking state.
  setSession(UpdateSession::checking());
  if (hooks_.presentSession) {
    hooks_.presentSession(*this);
  }
  work_ = TaskHandle::start(
      [this](CancelToken cancel) -> QCoro::Task<> { return check(true, std::move(cancel)); });
}

QCoro::Task<> UpdateController::check(bool asked, CancelToken cancel) {
  QPointer self(this);
  // The user's work is numbered: a session that ended let go of it, and newer work may be
  // under way by the time this resumes.
  const int generation = asked ? ++userWork_ : 0;
  (asked ? userBusy_ : scheduledBusy_) = true;
  updateBusy();
  // Covers each co_return below. The scheduled flag needs no number, as the schedule awaits one
  // check before the next.
  const UpdateWorkEnd ended([self, asked, generation] {
    if (self && (!asked || self->userWork_ == generation)) {
      (asked ? self->userBusy_ : self->scheduledBusy_) = false;
      self->updateBusy();
    }
  });
  // Recorded before the answer, so a failing feed is asked again only a day later.
  StandardDefaults::setValue(updateCheckedAtKey, clock_.now().toSecsSinceEpoch());
  auto finding = newest(cancel);
  const auto found = co_await finding;
  // A cancelled check writes nothing more: its session has ended, and a result set now would bring
  // it back.
  if (!self || cancel.isCancelled()) {
    co_return;
  }
  if (!found.value) {
    if (asked) {
      setSession(
          UpdateSession::failed(QStringLiteral("Couldn’t check for updates. ") + found.reason));
    }
    co_return;
  }
  // No item in a valid answer means nothing newer fits this build, which is not a failure.
  if (!found.value->item) {
    if (asked) {
      setSession(UpdateSession::upToDate());
    }
    co_return;
  }
  const UpdateFeed::Item item = *found.value->item;
  const QString version = updateShownVersion(item);
  const QString folder = appImageFolder();
  // The image cannot be replaced in place, so the item is kept for download() and the session says
  // that it does not install itself.
  if (folder.isEmpty()) {
    offered_ = item;
    delegate_.willHandleShowingUpdate(asked, version);
    if (asked) {
      setSession(UpdateSession::found(version, false));
    }
    co_return;
  }
  // A package already verified for this build is used again, unless its file has disappeared. A
  // different build is downloaded and takes its place.
  if (pending_.isEmpty() || pendingBuild_ != item.build || !QFile::exists(pending_)) {
    if (asked) {
      setSession(UpdateSession::downloading(version, 0));
    }
    auto loading = downloadVerified(item, folder, asked, cancel);
    const auto path = co_await loading;
    if (!self || cancel.isCancelled()) {
      co_return;
    }
    if (!path.value) {
      if (asked) {
        setSession(UpdateSession::failed(path.reason));
      }
      co_return;
    }
    // The download was made readable and writable by its owner only, and the rename kept that.
    // Without the execute bits the replaced image could not start.
    QFile::setPermissions(*path.value, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
    pending_ = *path.value;
    pendingBuild_ = item.build;
    // The delegate may call this long after the check has ended, so it holds a guarded pointer
    // instead of `this`.
    delegate_.willInstallUpdateOnQuit(version, [self] {
      if (self) {
        self->installNow();
      }
    });
  }
  if (asked) {
    setSession(UpdateSession::found(version, true));
  }
}

QCoro::Task<UpdateController::Outcome<UpdateController::Newest>>
UpdateController::newest(CancelToken cancel) {
  QPointer self(this);
  auto feedFetch = fetch(settings_.feed, maxFeedSize, cancel);
  const Outcome<QByteArray> feed = co_await feedFetch;
  // An empty reason passes through when the fetch was cancelled; check() returns on the cancelled
  // token before it would show one.
  if (!self || !feed.value) {
    co_return Outcome<Newest>{std::nullopt, feed.reason};
  }
  QUrl signatureURL = settings_.feed;
  // Added to the path alone, so "/feed.json" becomes "/feed.json.sig" and a query in the address
  // stays where it was.
  signatureURL.setPath(signatureURL.path() + QStringLiteral(".sig"));
  auto signatureFetch = fetch(signatureURL, updateSignatureCap, cancel);
  const Outcome<QByteArray> signature = co_await signatureFetch;
  if (!self || !signature.value) {
    co_return Outcome<Newest>{std::nullopt, signature.reason};
  }
  // The signature is checked over the feed's exact bytes before any of them is read.
  const std::optional<QByteArray> signatureBytes = updateSignatureBytes(*signature.value);
  // An unreadable signature and a wrong one end alike, before the decoder sees any of the feed.
  if (!signatureBytes || !verifyEd25519(settings_.publicKey, *feed.value, *signatureBytes)) {
    co_return Outcome<Newest>{std::nullopt,
                              QStringLiteral("The update feed isn’t signed by Vantoro.")};
  }
  const auto decoded = UpdateFeed::decode(*feed.value);
  if (!decoded) {
    co_return Outcome<Newest>{std::nullopt, QStringLiteral("The update feed couldn’t be read.")};
  }
  // The outcome holds a value even if newest() found no item; only a missing value means failure.
  co_return Outcome<Newest>{
      Newest{decoded->newest(settings_.kind, settings_.arch, settings_.build, maxPackageSize)}, {}};
}

QCoro::Task<UpdateController::Outcome<QByteArray>> UpdateController::fetch(QUrl url, qint64 cap,
                                                                           CancelToken cancel) {
  QPointer self(this);
  if (url.scheme() != QStringLiteral("https")) {
    co_return Outcome<QByteArray>{std::nullopt,
                                  QStringLiteral("The update address isn’t secure (HTTPS).")};
  }
  QNetworkRequest request(url);
  // Redirects are followed, but one from HTTPS to HTTP ends in InsecureRedirectError, which
  // updateReason() puts into words.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setSslConfiguration(settings_.ssl);
  request.setTransferTimeout(updateTransferTimeoutMs);
  // Held by the work too: a reply must outlive the controller until its awaiting has ended.
  const std::shared_ptr<QNetworkAccessManager> network = network_;
  QNetworkReply *reply = network->get(request);
  // Shared with the readyRead handler, so both outlive whichever of the two ends first.
  auto body = std::make_shared<QByteArray>();
  auto over = std::make_shared<bool>(false);
  connect(reply, &QNetworkReply::readyRead, reply, [reply, body, over, cap] {
    *body += reply->readAll();
    // Stops as soon as the cap is passed instead of taking in the whole answer. The flag tells
    // this abort from a network error.
    if (body->size() > cap) {
      *over = true;
      reply->abort();
    }
  });
  const bool finished = co_await ReplyAwaiter(reply, cancel);
  // No handler may run from here on. deleteLater() waits for the event loop, so the reply can
  // still be read below as long as nothing is awaited.
  reply->disconnect();
  reply->deleteLater();
  if (!self || !finished) {
    co_return Outcome<QByteArray>{std::nullopt, QString()};
  }
  // Must come before the error tests, because the abort has left an error on the reply too.
  if (*over) {
    co_return Outcome<QByteArray>{std::nullopt,
                                  QStringLiteral("The update server sent more than expected.")};
  }
  // An answer with another status than 200 is told by its status; anything else by its error.
  const QVariant answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const int status = answered.toInt();
  // A 404 also sets an error, but has a status and falls through to the text with the number. A
  // connection lost after a 200, or before any status, is told by its error.
  if (reply->error() == QNetworkReply::InsecureRedirectError ||
      (reply->error() != QNetworkReply::NoError && (!answered.isValid() || status == 200))) {
    co_return Outcome<QByteArray>{std::nullopt, updateReason(reply)};
  }
  // This is the address after redirects, so the end of the chain is tested and not only its start.
  if (reply->url().scheme() != QStringLiteral("https")) {
    co_return Outcome<QByteArray>{std::nullopt,
                                  QStringLiteral("The update address isn’t secure (HTTPS).")};
  }
  if (status != 200) {
    co_return Outcome<QByteArray>{std::nullopt, QStringLiteral("The update server answered ") +
                                                    QString::number(status) + QLatin1Char('.')};
  }
  *body += reply->readAll();
  // Bytes read after the last readyRead count against the cap as well.
  if (body->size() > cap) {
    co_return Outcome<QByteArray>{std::nullopt,
                                  QStringLiteral("The update server sent more than expected.")};
  }
  co_return Outcome<QByteArray>{*body, {}};
}

QCoro::Task<UpdateController::Outcome<QString>>
UpdateController::downloadVerified(UpdateFeed::Item item, QString folder, bool shown,
                                   CancelToken cancel) {
  QPointer self(this);
  const QUrl url(item.url);
  if (url.scheme() != QStringLiteral("https")) {
    co_return Outcome<QString>{std::nullopt,
                               QStringLiteral("The update address isn’t secure (HTTPS).")};
  }
  // Decoded before anything is fetched, so a malformed signature costs no download.
  const std::optional<QByteArray> signature = updateSignatureBytes(item.signature.toLatin1());
  if (!signature) {
    co_return Outcome<QString>{std::nullopt, updateMismatch};
  }
  if (!updateMakePrivateFolder(folder)) {
    co_return Outcome<QString>{std::nullopt,
                               QStringLiteral("Couldn’t make a folder for the download.")};
  }
  // Both names lie in one folder, so the rename at the end is a single step on one file system.
  const QString finalPath = folder + QLatin1Char('/') + updateFileName(item);
  const QString partPath = finalPath + QStringLiteral(".part");
  auto file = std::make_shared<QFile>(partPath);
  // A leftover from an interrupted download is removed, so the new file starts empty and with its
  // own permissions.
  QFile::remove(partPath);
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    co_return Outcome<QString>{std::nullopt, QStringLiteral("Couldn’t save the download: ") +
                                                 file->errorString()};
  }
  file->setPermissions(QFile::ReadOwner | QFile::WriteOwner);

  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setSslConfiguration(settings_.ssl);
  request.setTransferTimeout(updateTransferTimeoutMs);
  const std::shared_ptr<QNetworkAccessManager> network = network_;
  QNetworkReply *reply = network->get(request);
  struct Progress {
    qint64 received = 0;
    bool tooLong = false;
    bool writeFailed = false;
  };
  auto progress = std::make_shared<Progress>();
  const qint64 length = item.length;
  // Used for each readyRead and once more after the end for bytes still buffered. More bytes than
  // the feed states stop the download: with a length of 100, chunks of 60 and 50 make 110 and
  // abort.
  auto take = [reply, file, progress, length] {
    const QByteArray bytes = reply->readAll();
    progress->received += bytes.size();
    if (progress->received > length) {
      progress->tooLong = true;
      reply->abort();
    } else if (file->write(bytes) != bytes.size()) {
      progress->writeFailed = true;
      reply->abort();
    }
  };
  connect(reply, &QNetworkReply::readyRead, reply, take);
  // Bound to `this`, so it is cut when the controller goes, while the handler above depends only
  // on the reply.
  connect(reply, &QNetworkReply::downloadProgress, this,
          [this, shown, progress, length, version = updateShownVersion(item)] {
            // Once the session has ended or moved on, late progress must not bring the downloading
            // state back.
            if (shown && session_ && session_->phase == UpdateSession::Phase::downloading) {
              // Counted from the bytes taken, not from the signal's values: 30 of 120 give 25. The
              // minimum holds it at 100 when too much arrives.
              const int percent = int(std::min<qint64>(100, progress->received * 100 / length));
              setSession(UpdateSession::downloading(version, percent));
            }
          });
  const bool finished = co_await ReplyAwaiter(reply, cancel);
  if (self && finished && reply->error() == QNetworkReply::NoError) {
    take();
  }
  reply->disconnect();
  reply->deleteLater();
  // Written bytes may still sit in the buffer, so a full disk can show only here.
  const bool flushed = file->flush();
  file->close();
  // Failures from here on go through this, so no unverified part file is left behind. The file is
  // already closed.
  auto failed = [&partPath](QString reason) {
    QFile::remove(partPath);
    return Outcome<QString>{std::nullopt, std::move(reason)};
  };
  if (!finished || !self) {
    co_return failed(QString());
  }
  // Our own aborts are tested before the reply's error, which they also set and which would hide
  // the real reason.
  if (progress->writeFailed || !flushed) {
    co_return failed(QStringLiteral("Couldn’t save the download: ") + file->errorString());
  }
  if (progress->tooLong) {
    co_return failed(updateMismatch);
  }
  const QVariant answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const int status = answered.toInt();
  if (reply->error() == QNetworkReply::InsecureRedirectError ||
      (reply->error() != QNetworkReply::NoError && (!answered.isValid() || status == 200))) {
    co_return failed(QStringLiteral("Couldn’t download the update. ") + updateReason(reply));
  }
  if (status != 200 || reply->url().scheme() != QStringLiteral("https")) {
    co_return failed(QStringLiteral("Couldn’t download the update. The server answered ") +
                     QString::number(status) + QLatin1Char('.'));
  }
  // Too many bytes were caught while loading; this catches a download that ended short.
  if (progress->received != length) {
    co_return failed(updateMismatch);
  }
  // Runs on a pool thread, as reading a whole package would freeze the window. The reply may be
  // deleted during this await, so it must not be used afterwards.
  auto verifying =
      QtConcurrent::run(&UpdateController::fileVerifies, partPath, settings_.publicKey, *signature);
  const bool verified = co_await verifying;
  if (!self || cancel.isCancelled()) {
    co_return failed(QString());
  }
  if (!verified) {
    co_return failed(updateMismatch);
  }
  // The final name is given only after verification, so check() and handOver() never receive the
  // path of a part file.
  if (!updateReplace(partPath, finalPath)) {
    co_return failed(QStringLiteral("Couldn’t save the download."));
  }
  co_return Outcome<QString>{finalPath, {}};
}

void UpdateController::download() {
  // Works only on an offer that is shown and cannot install itself; for one that can, check() has
  // already loaded the package.
  if (busy_ || !offered_ || !session_ || session_->phase != UpdateSession::Phase::found ||
      session_->installsInPlace) {
    return;
  }
  work_ = TaskHandle::start([this, item = *offered_](CancelToken cancel) -> QCoro::Task<> {
    return handOver(item, std::move(cancel));
  });
}

// Downloads into the work folder first and copies from there, so nothing unverified is written to
// the user's folder.
QCoro::Task<> UpdateController::handOver(UpdateFeed::Item item, CancelToken cancel) {
  QPointer self(this);
  const int generation = ++userWork_;
  userBusy_ = true;
  updateBusy();
  const UpdateWorkEnd ended([self, generation] {
    if (self && self->userWork_ == generation) {
      self->userBusy_ = false;
      self->updateBusy();
    }
  });
  const QString version = updateShownVersion(item);
  setSession(UpdateSession::downloading(version, 0));
  auto loading = downloadVerified(item, settings_.workFolder, true, cancel);
  const auto path = co_await loading;
  if (!self || cancel.isCancelled()) {
    co_return;
  }
  if (!path.value) {
    setSession(UpdateSession::failed(path.reason));
    co_return;
  }
  // Copied whole into Downloads: a file there is either the verified package or not there.
  const QString target =
      settings_.downloadsFolder + QLatin1Char('/') + QFileInfo(*path.value).fileName();
  QFile verified(*path.value);
  QSaveFile saved(target);
  bool copied = QDir().mkpath(settings_.downloadsFolder) && verified.open(QIODevice::ReadOnly) &&
                saved.open(QIODevice::WriteOnly);
  // Copies 1 MiB at a time: 2.5 MiB take two full chunks and a half one. An empty chunk before the
  // end is a read error and stops the loop.
  while (copied && !verified.atEnd()) {
    const QByteArray chunk = verified.read(qint64(1) << 20);
    copied = !chunk.isEmpty() && saved.write(chunk) == chunk.size();
  }
  // Only commit() gives the file its real name; until then QSaveFile writes to a temporary one.
  copied = copied && saved.commit();
  if (!copied) {
    saved.cancelWriting();
  }
  verified.close();
  // The working copy goes whether or not the copying succeeded, so a new try downloads again.
  QFile::remove(*path.value);
  if (!copied) {
    setSession(UpdateSession::failed(
        QStringLiteral("Couldn’t save the update in your Downloads folder. ") +
        saved.errorString()));
    co_return;
  }
  if (hooks_.handedOver) {
    hooks_.handedOver(target, version);
  }
  // Cancels the very work that is running here, so nothing may follow it. It also moves userWork_
  // on, and `ended` then finds another number and does nothing.
  endSession();
}

void UpdateController::endSession() {
  if (!session_) {
    return;
  }
  // The user's work stops with its window, and the user may start anew at once.
  work_.cancel();
  // The cancelled work may resume later; with its number out of date it leaves the busy flag
  // alone, which may by then belong to a new check.
  ++userWork_;
  userBusy_ = false;
  updateBusy();
  // Cleared before the delegate is told, so it finds no session if it asks.
  setSession(std::nullopt);
  delegate_.updateSessionWillFinish();
}

QString UpdateController::appImageFolder() const {
  if (settings_.appImage.isEmpty()) {
    return {};
  }
  // Links are resolved, so the folder lies beside the real image and not beside a link to it. A
  // missing image gives an empty path.
  const QString real = QFileInfo(settings_.appImage).canonicalFilePath();
  const QFileInfo image(real);
  // Replacing needs a regular file that belongs to this user and a folder that can be written, as
  // a rename changes the folder and not the file.
  if (real.isEmpty() || !image.isFile() || image.ownerId() != ::getuid() ||
      !QFileInfo(image.absolutePath()).isWritable()) {
    return {};
  }
  return image.absolutePath() + QStringLiteral("/.vantoro-update");
}

// Returns whether the image was replaced. After a failed rename pending_ stays set, so a later
// call can try again.
bool UpdateController::installOnQuit() {
  if (pending_.isEmpty()) {
    return false;
  }
  const QString target = QFileInfo(settings_.appImage).canonicalFilePath();
  if (target.isEmpty() || !updateReplace(pending_, target)) {
    return false;
  }
  // Cleared so that the quit following installNow() does not try to move a file that is gone.
  pending_.clear();
  return true;
}

void UpdateController::installNow() {
  const QString target = QFileInfo(settings_.appImage).canonicalFilePath();
  // The new image must be in place before it is started, or the old one would start again. If only
  // the start fails, the app keeps running and the new image stays for the next launch.
  if (!installOnQuit()) {
    delegate_.updateSessionAbortedWithError();
    return;
  }
  if (!hooks_.startDetached || !hooks_.startDetached(target)) {
    delegate_.updateSessionAbortedWithError();
    return;
  }
  if (hooks_.quit) {
    hooks_.quit();
  }
}

void UpdateController::setSession(std::optional<UpdateSession> session) {
  // An equal state emits nothing, so progress that stays at the same percent causes no signal.
  if (session_ == session) {
    return;
  }
  session_ = std::move(session);
  emit sessionChanged();
}

void UpdateController::updateBusy() {
  // Both kinds of work feed one flag, and the signal goes out only when the combined value
  // changes.
  const bool busy = userBusy_ || scheduledBusy_;
  if (busy_ == busy) {
    return;
  }
  busy_ = busy;
  emit busyChanged();
}

} // namespace vto
