#pragma once

#include "design/foundation/Tokens.h"

#include <QDBusConnection>
#include <QObject>
#include <QPalette>

#include <optional>

class QDBusVariant;
class QWidget;

namespace vto {

// The scheme and motion setting that views draw with: the app's preferred scheme (none
// follows the system), the system's scheme and its reduce-motion flag from the desktop
// portal. The app-wide instance (`shared()`) repaints every widget when the scheme changes.
class ThemeEnvironment : public QObject {
  Q_OBJECT

public:
  explicit ThemeEnvironment(QObject *parent = nullptr);

  // The app-wide environment, created on first use; it follows the desktop portal.
  static ThemeEnvironment &shared();

  std::optional<ColorScheme> preferredScheme() const { return preferred_; }
  void setPreferredScheme(std::optional<ColorScheme> scheme);

  ColorScheme systemScheme() const { return system_; }
  void setSystemScheme(ColorScheme scheme);

  // The preferred scheme, else the system's.
  ColorScheme scheme() const { return preferred_.value_or(system_); }

  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool reduce);

  // Reads the portal's colour scheme and animation setting and follows their changes. Where
  // there is no portal, the system stays light with animations on.
  void followPortal(QDBusConnection bus = QDBusConnection::sessionBus(),
                    const QString &service = QStringLiteral("org.freedesktop.portal.Desktop"));

  // Qt's own palette for a scheme, so stock widgets (line edits, scroll bars) match.
  static QPalette qtPalette(ColorScheme scheme);

signals:
  void schemeChanged();
  void reduceMotionChanged();

private Q_SLOTS:
  void onPortalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
  void readPortal(const QDBusConnection &bus, const QString &service, const QString &group,
                  const QString &key);
  void applyPortalSetting(const QString &group, const QString &key, const QVariant &value);

  std::optional<ColorScheme> preferred_;
  ColorScheme system_ = ColorScheme::light;
  bool reduceMotion_ = false;
};

// The scheme a widget draws in: that of its nearest ancestor (itself included) with a forced
// scheme, else the app-wide one.
ColorScheme schemeFor(const QWidget *widget);

// Forces a scheme on a widget and its descendants (the sign-in screen is always dark);
// none makes the subtree follow the app again. The subtree repaints.
void forceScheme(QWidget *widget, std::optional<ColorScheme> scheme);

// The app-wide reduce-motion flag: with it on, animations jump to their end.
bool reduceMotion();

// A themed colour as the widget draws it.
inline QColor resolved(const ThemedColor &color, const QWidget *widget) {
  return color.resolved(schemeFor(widget));
}

} // namespace vto
