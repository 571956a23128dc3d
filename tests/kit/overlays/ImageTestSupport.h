#pragma once

#include "support/TestServer.h"

#include "overlays/images/RemoteImages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QtEndian>

#include <memory>
#include <optional>

namespace vto::test {

// An image of one colour, encoded as `format`.
inline QByteArray encoded(const QImage &image, const char *format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

inline QImage filled(QSize size, const QColor &color) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

inline QByteArray png(QSize size, const QColor &color) {
  return encoded(filled(size, color), "PNG");
}

// What the cache stores for a download of `bytes`.
inline QByteArray thumbnail(const QByteArray &bytes) {
  return RemoteImages::downsample(bytes).value_or(QByteArray());
}

// A small, valid PNG whose header claims 50 000 × 50 000 pixels.
inline QByteArray pixelBomb() {
  static const auto crc32 = [](const QByteArray &data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
      crc ^= quint8(c);
      for (int k = 0; k < 8; ++k) {
        crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
      }
    }
    return ~crc;
  };
  QByteArray bytes = png(QSize(1, 1), Qt::red);
  // The first chunk is IHDR: length, "IHDR", width, height, ..., CRC over type and data.
  const qsizetype type = 12;
  uchar *data = reinterpret_cast<uchar *>(bytes.data());
  qToBigEndian<quint32>(50'000, data + type + 4);
  qToBigEndian<quint32>(50'000, data + type + 8);
  qToBigEndian<quint32>(crc32(bytes.mid(type, 4 + 13)), data + type + 4 + 13);
  return bytes;
}

// A refresh started now and finished later.
class PendingRefresh {
public:
  PendingRefresh(RemoteImages &images, const QString &address, CancelToken cancel = {})
      : result_(std::make_shared<std::optional<bool>>()) {
    run(&images, address, std::move(cancel), result_);
  }

  bool done() const { return result_->has_value(); }
  // Runs the event loop until the refresh has answered.
  std::optional<bool> wait() const {
    EXPECT_TRUE(waitUntil([this] { return done(); }));
    return *result_;
  }

private:
  static QCoro::Task<> run(RemoteImages *images, QString address, CancelToken cancel,
                           std::shared_ptr<std::optional<bool>> result) {
    auto refreshing = images->refresh(std::move(address), std::move(cancel));
    *result = co_await refreshing;
  }

  std::shared_ptr<std::optional<bool>> result_;
};

inline bool refreshNow(RemoteImages &images, const QString &address) {
  return PendingRefresh(images, address).wait().value_or(false);
}

// The widget as it draws now (with its children), on transparency rather than a window's
// background.
inline QImage grabbed(QWidget *widget) {
  QCoreApplication::processEvents();
  QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace vto::test
