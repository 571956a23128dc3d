#pragma once

#include "notify/Changelog.h"

#include <QImage>
#include <QWidget>

namespace vto {

class AuthBackdrop;
class BrandMark;

// The pieces of the What's New window. Built only by `WhatsNewView`.

// One change: its kind's tile with the icon, the title with the kind word, the text.
class ChangeRow final : public QWidget {
  Q_OBJECT

public:
  ChangeRow(const Changelog::Item &item, double size, QWidget *parent = nullptr);

  const Changelog::Item &item() const { return item_; }
  double tileSize() const { return size_; }
  // The icon the tile draws: the item's, else sparkles.
  QString iconName() const;

private:
  Changelog::Item item_;
  double size_;
};

// A release's art: the 1240 x 480 picture cut to a 3.1 : 1 box, rounded, on dark navy.
class ArtBanner final : public QWidget {
  Q_OBJECT

public:
  explicit ArtBanner(QImage art, QWidget *parent = nullptr);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QImage art_;
};

// The label line under the art: "VERSION 1.2" and the date, or "NEXT UPDATE" and the pill.
class ReleaseLead final : public QWidget {
  Q_OBJECT

public:
  ReleaseLead(const Changelog::Release &release, bool upcoming, bool onBanner = false,
              QWidget *parent = nullptr);
};

// The drawn banner of a release without art: 240 high, always dark, over the animated
// backdrop, with the glows, the product mark and the release's label, title and date.
class Banner final : public QWidget {
  Q_OBJECT

public:
  Banner(const Changelog::Release &release, bool upcoming, QWidget *parent = nullptr);

  AuthBackdrop *backdrop() const { return backdrop_; }

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  AuthBackdrop *backdrop_ = nullptr;
  QWidget *glow_ = nullptr;
  BrandMark *mark_ = nullptr;
  QWidget *text_ = nullptr;
};

// The featured release: art, label line and summary (or the drawn banner), then its changes.
class Feature final : public QWidget {
  Q_OBJECT

public:
  Feature(const Changelog::Release &release, bool upcoming, QWidget *parent = nullptr);

  const Changelog::Release &release() const { return release_; }
  bool isUpcoming() const { return upcoming_; }

private:
  Changelog::Release release_;
  bool upcoming_;
};

// One earlier release: version and date beside its title and changes.
class Earlier final : public QWidget {
  Q_OBJECT

public:
  Earlier(const Changelog::Release &release, bool first, QWidget *parent = nullptr);

  const Changelog::Release &release() const { return release_; }
  bool isFirst() const { return first_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  Changelog::Release release_;
  bool first_;
};

} // namespace vto
