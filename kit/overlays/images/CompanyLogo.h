#pragma once

#include "api/Clock.h"
#include "api/TaskHandle.h"
#include "design/foundation/Tokens.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QPainter;

namespace vto {

class AnimatedValue;
class CompanyLogoSource;

// A company's logo tile: the picture its source loaded for the company's web host, or, until
// then and whenever there is none, the name's first character on a soft tile. Painted tables
// use the static painters; the widget asks its source once it has been on screen 0.12 s and
// fades the picture in.
class CompanyLogo final : public QWidget {
  Q_OBJECT

public:
  static constexpr std::chrono::milliseconds askAfter{120};

  CompanyLogo(CompanyLogoSource *source, std::optional<QString> host, QString name, double size,
              QWidget *parent = nullptr, Clock &clock = Clock::system());
  ~CompanyLogo() override;

  const std::optional<QString> &host() const { return host_; }
  // A new host asks again (after the same wait); the old host's picture never shows for it.
  void setHost(std::optional<QString> host);
  // The picture shown now: the one this tile loaded for its host, else what the source holds
  // for the host in memory; null while the placeholder shows.
  QImage image() const;
  bool asking() const { return ask_.isRunning(); }

  // The picture or the placeholder, as a table cell draws it.
  static void paint(QPainter &painter, const QRectF &bounds, const QImage &picture,
                    const QString &name, ColorScheme scheme);
  // The tile with the name's first character, upper-cased.
  static void paintPlaceholder(QPainter &painter, const QRectF &bounds, const QString &name,
                               ColorScheme scheme);
  // The picture scaled into the bounds.
  static void paintPicture(QPainter &painter, const QRectF &bounds, const QImage &picture);
  // The name's first user-perceived character, upper-cased; empty for an empty name.
  static QString initial(const QString &name);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void startAsking();
  QRectF tileRect() const;

  CompanyLogoSource *source_;
  QPointer<QObject> sourceOwner_;
  std::optional<QString> host_;
  QString name_;
  double size_;
  Clock &clock_;
  // The picture this tile loaded, with the host it belongs to.
  std::optional<std::pair<QString, QImage>> loaded_;
  std::unique_ptr<AnimatedValue> fade_;
  TaskHandle ask_;
};

} // namespace vto
