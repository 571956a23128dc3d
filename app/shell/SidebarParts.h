#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/Motion.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace vto {

class LandingLogo;

namespace sidebarparts {

// Sizes in points.
inline constexpr double sideInset = 14;
inline constexpr double logoTop = 28;
inline constexpr double logoHeight = 64;
// Room around the logo's frame for the mark, which reaches past it.
inline constexpr double logoPad = 16;
inline constexpr double wordmarkHeight = 28;
inline constexpr double railMark = 34;
inline constexpr double switcherGap = 4;
inline constexpr double searchGap = 8;
inline constexpr double searchHeight = 36;
inline constexpr double searchRadius = 12;
inline constexpr double searchInset = 10;
inline constexpr double searchSpacing = 10;
inline constexpr double capSpacing = 3;
inline constexpr double listInset = 20;
inline constexpr double listSpacing = 10;
inline constexpr double footerTop = 12;
inline constexpr double footerBottom = 14;
inline constexpr double footerSpacing = 8;
inline constexpr double updateGap = 4;
inline constexpr double updateDrop = 8;
inline constexpr double fadeEdge = 12;
inline constexpr double controlSide = 36;
// Sidebar changes move along the standard ease; the entrance along the entry curve.
inline constexpr double changeSeconds = 0.32;
inline constexpr double entranceDelay = 0.48;
inline constexpr double entranceStep = 0.035;

std::optional<Animation> change();

QColor updateInk();

} // namespace sidebarparts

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

// The search button: a faint rounded field that opens the command palette.
class SidebarSearchButton final : public VtoControl {
public:
  explicit SidebarSearchButton(QWidget *parent) : VtoControl(parent) {
    setAccessibleName(QStringLiteral("Search"));
    setFocusRingRadius(sidebarparts::searchRadius);
  }

  bool collapsed = false;

  void setCollapsed(bool value);

protected:
  void paintEvent(QPaintEvent *) override;
};

} // namespace vto
