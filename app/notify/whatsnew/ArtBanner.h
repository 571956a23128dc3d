#pragma once

#include <QImage>
#include <QWidget>

namespace vto {

// A release's art: the 1240 x 480 picture cut to a 3.1 : 1 box, rounded, on dark navy.
// A piece of the What's New window (`WhatsNewView`).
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

} // namespace vto
