#pragma once

#include <QWidget>

namespace vto {

class LandingLogo;

// The logo's frame: it takes no clicks (the strip behind it drags the window) and draws what
// its landing logo says.
class SidebarLogoSlot final : public QWidget {
public:
  explicit SidebarLogoSlot(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  LandingLogo *landing = nullptr;

protected:
  void paintEvent(QPaintEvent *) override;
};

} // namespace vto
