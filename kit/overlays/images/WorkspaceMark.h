#pragma once

#include "design/foundation/Tokens.h"

#include <QString>
#include <QWidget>

#include <optional>

class QImage;
class QPainter;

namespace vto {

class CachedImage;
class RemoteImages;

// A workspace's badge: its logo on white in a rounded square, or, without a logo (and until
// the logo is at hand), the first character of its name on the action-blue tile.
class WorkspaceMark final : public QWidget {
  Q_OBJECT

public:
  // `images`: the cache the logo comes from; the app-wide one when none is given.
  WorkspaceMark(QString name, std::optional<QString> logo, double size, QWidget *parent = nullptr,
                RemoteImages *images = nullptr);

  const QString &name() const { return name_; }
  const std::optional<QString> &logo() const { return logo_; }
  double side() const { return size_; }

  // The name's first character, upper-cased; empty for an empty name.
  static QString initial(const QString &name);
  // The initial's type size at a mark size.
  static double initialSize(double size) { return size * 0.55; }
  // The corner radius, the same at every size.
  static constexpr double cornerRadius = 6;

  // The tile with the initial, clipped to the mark's shape.
  static void paintInitial(QPainter &painter, const QRectF &bounds, const QString &name,
                           ColorScheme scheme);
  // The logo fitted inside with a 1-point white margin, clipped to the mark's shape.
  static void paintLogo(QPainter &painter, const QRectF &bounds, const QImage &logo);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  QRectF markRect() const;

  QString name_;
  std::optional<QString> logo_;
  double size_;
  CachedImage *image_ = nullptr;
};

} // namespace vto
