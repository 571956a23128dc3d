#include "leads/FutureResult.h"
#include "leads/LeadsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Requests.h"
#include "design/controls/ControlPaint.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <coroutine>

namespace vto {

namespace {

// A file may claim any pixel size: no logo decode takes more memory than this.
constexpr qint64 leadsStoreLogoDecodeBytes = 64LL * 1024 * 1024;

} // namespace

// One load of a host's logo, shared by every ask that overlaps it.
struct LeadsStore::LogoLoad {
  struct Waiter {
    std::coroutine_handle<> handle;
    bool done = false;
    QImage result;
  };

  QString host;
  bool started = false;
  bool finished = false;
  QImage result;
  std::vector<std::weak_ptr<Waiter>> waiters;

  // Ends a waiter once; it resumes from the event loop.
  static void end(const std::shared_ptr<Waiter> &waiter, const QImage &result) {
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

  // Someone still waits for it.
  bool wanted() const {
    return std::ranges::any_of(waiters, [](const std::weak_ptr<Waiter> &weak) {
      const auto waiter = weak.lock();
      return waiter && !waiter->done;
    });
  }

  // Awaits one waiter's end.
  class Wait {
  public:
    explicit Wait(std::shared_ptr<Waiter> waiter) : waiter_(std::move(waiter)) {}

    bool await_ready() const noexcept { return waiter_->done; }
    void await_suspend(std::coroutine_handle<> handle) { waiter_->handle = handle; }
    QImage await_resume() const { return waiter_->result; }

  private:
    std::shared_ptr<Waiter> waiter_;
  };

  void settle(const QImage &image) {
    if (finished) {
      return;
    }
    finished = true;
    result = image;
    for (const auto &weak : std::exchange(waiters, {})) {
      if (auto waiter = weak.lock()) {
        end(waiter, image);
      }
    }
  }
};

QImage LeadsStore::cachedLogo(const QString &host) const {
  const QImage *hit = logoCache_.object(host);
  return hit != nullptr ? *hit : QImage();
}

qsizetype LeadsStore::logoLoadsRunning() const {
  return logoRunning_;
}

QCoro::Task<QImage> LeadsStore::logo(QString host, CancelToken cancel) {
  if (const QImage *hit = logoCache_.object(host)) {
    co_return *hit;
  }
  if (!alive() || logoMissing_.contains(host) || cancel.isCancelled()) {
    co_return QImage();
  }
  std::shared_ptr<LogoLoad> load = logoTasks_.value(host);
  if (!load) {
    load = std::make_shared<LogoLoad>();
    load->host = host;
    logoTasks_.insert(host, load);
    logoQueue_.push_back(load);
  } else if (!load->started) {
    // Asked again: it is the newest ask now.
    std::erase(logoQueue_, load);
    logoQueue_.push_back(load);
  }
  auto waiter = std::make_shared<LogoLoad::Waiter>();
  load->waiters.push_back(waiter);
  const std::weak_ptr<LogoLoad::Waiter> weak = waiter;
  const CancelToken::Registration registration = cancel.onCancel([weak] {
    if (auto left = weak.lock()) {
      LogoLoad::end(left, QImage());
    }
  });
  startNextLogos();
  // The store may be gone when this resumes; nothing of it is touched after the wait.
  LogoLoad::Wait waiting(waiter);
  co_return co_await waiting;
}

void LeadsStore::startNextLogos() {
  while (logoRunning_ < logosInFlight && !logoQueue_.empty()) {
    std::shared_ptr<LogoLoad> load = logoQueue_.back();
    logoQueue_.pop_back();
    if (!load->wanted()) {
      // Its rows left before its turn: nothing is sent and nothing recorded.
      if (logoTasks_.value(load->host) == load) {
        logoTasks_.remove(load->host);
      }
      load->settle(QImage());
      continue;
    }
    load->started = true;
    ++logoRunning_;
    runLogo(load); // runs on by itself; the load holds its outcome
  }
}

QCoro::Task<> LeadsStore::runLogo(std::shared_ptr<LogoLoad> load) {
  const QPointer<LeadsStore> self(this);
  auto fetching = fetchLogo(load->host, session_, session_ ? session_->lifetime() : CancelToken());
  const QImage image = co_await fetching;
  if (self) {
    --self->logoRunning_;
    if (self->logoTasks_.value(load->host) == load) {
      self->logoTasks_.remove(load->host);
    }
    // A session that ended meanwhile says nothing about the host.
    if (self->alive()) {
      if (!image.isNull()) {
        self->logoCache_.insert(load->host, new QImage(image), 1);
      } else {
        if (self->logoMissing_.size() >= logoMissingAtMost) {
          self->logoMissing_.clear();
        }
        self->logoMissing_.insert(load->host);
      }
    }
  }
  load->settle(image);
  if (self) {
    self->startNextLogos();
  }
}

QCoro::Task<QImage> LeadsStore::fetchLogo(QString host, QPointer<WorkspaceSession> session,
                                          CancelToken cancel) {
  if (!session) {
    co_return QImage();
  }
  // The host is one path segment: "", "." and ".." are refused unsent. A body past the limit
  // is cut off mid-transfer and is no logo.
  APIRequest<RawData> request = Requests::read<RawData>(Requests::path("/logos/", host));
  request.bodyLimit = logoBodyLimit;
  auto sending = session->send(std::move(request), cancel);
  const auto answer = co_await sending;
  // A transport that does not cut bodies off still never has one decoded.
  if (!answer || answer->data.isEmpty() || answer->data.size() > logoBodyLimit) {
    co_return QImage();
  }
  QFuture<QImage> rendering =
      QtConcurrent::run([data = answer->data] { return renderLogoThumbnail(data); });
  const QImage tile = co_await FutureResult<QImage>(std::move(rendering));
  co_return tile;
}

QImage LeadsStore::renderLogoThumbnail(const QByteArray &data, double side) {
  const int pixels = int(std::lround(side * 2));
  if (pixels <= 0) {
    return {};
  }
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  if (full.isValid()) {
    if (full.isEmpty() || qint64(full.width()) * full.height() * 4 > leadsStoreLogoDecodeBytes) {
      return {};
    }
    if (full.width() > pixels || full.height() > pixels) {
      reader.setScaledSize(full.scaled(pixels, pixels, Qt::KeepAspectRatio).expandedTo({1, 1}));
    }
  }
  const QImage picture = reader.read();
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
    return {};
  }

  QImage tile(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  tile.setColorSpace(QColorSpace(QColorSpace::SRgb));
  tile.fill(Qt::transparent);
  {
    QPainter painter(&tile);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, pixels, pixels);
    painter.setClipPath(ControlPaint::roundedRect(square, pixels / 4.0));
    painter.fillRect(square, Qt::white);
    const double scale =
        std::min(double(pixels) / picture.width(), double(pixels) / picture.height());
    const QSizeF drawn(picture.width() * scale, picture.height() * scale);
    const QRectF target(QPointF((pixels - drawn.width()) / 2, (pixels - drawn.height()) / 2),
                        drawn);
    painter.drawImage(target, picture);
  }
  tile.setDevicePixelRatio(2);
  return tile;
}

} // namespace vto
