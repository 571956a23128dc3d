#pragma once

#include <QIcon>
#include <QString>

namespace vto {

// The names and the icon by which the desktop knows the app: the application's name (also
// the class of its X11 windows, which the desktop entry's StartupWMClass names), the desktop
// entry's name (what Wayland compositors and docks match a window with) and the product
// mark on every window.
struct AppIdentity {
  // The build's identifier, also the desktop entry's name without ".desktop".
  static QString appId();
  static QString applicationName();
  // The product mark at the sizes the build made of it.
  static QIcon icon();
  // Gives the running application these names, and starts reading the icon on another thread.
  static void apply();
  // Gives the application's windows the icon, once it has been read; before the first window
  // is shown.
  static void applyIcon();
};

} // namespace vto
