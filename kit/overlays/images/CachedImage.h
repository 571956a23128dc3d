#pragma once

#include "api/TaskHandle.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

namespace vto {

class RemoteImages;

// A picture given by address, drawn through the remote image cache: at once with what the
// cache holds in memory or on disk (or the placeholder), and again when a network check has
// stored a newer picture. The caller paints both: how the picture is framed, and what stands
// in for it.
//
//   new CachedImage(user.avatarUrl,
//                   [](QPainter &p, const QRectF &r, const QImage &photo) { ... },
//                   [name](QPainter &p, const QRectF &r) { Avatar::paint(p, r, name, ...); });
class CachedImage final : public QWidget {
  Q_OBJECT

public:
  using Content = std::function<void(QPainter &, const QRectF &bounds, const QImage &picture)>;
  using Placeholder = std::function<void(QPainter &, const QRectF &bounds)>;

  // Through the app-wide cache.
  CachedImage(QString url, Content content, Placeholder placeholder, QWidget *parent = nullptr);
  CachedImage(RemoteImages &images, QString url, Content content, Placeholder placeholder,
              QWidget *parent = nullptr);
  ~CachedImage() override;

  const QString &url() const { return url_; }
  // Shows what the cache holds for the new address at once, and checks it on the network.
  void setUrl(QString url);

  // The picture the cache holds now; null when the placeholder shows.
  QImage picture() const;
  // How many times a network check brought a new picture.
  int redraws() const { return redraw_; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void startRefresh();

  QPointer<RemoteImages> images_;
  QString url_;
  Content content_;
  Placeholder placeholder_;
  int redraw_ = 0;
  TaskHandle refresh_;
};

} // namespace vto
