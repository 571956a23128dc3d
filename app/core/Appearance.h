#pragma once

#include "design/foundation/Motion.h"
#include "design/foundation/Tokens.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <optional>

namespace vto {

class ThemeEnvironment;

// The user's choice of colour theme for the whole app, kept under "vto-theme".
class Appearance : public QObject {
  Q_OBJECT

public:
  enum class Theme { light, dark, system };
  static constexpr std::array<Theme, 3> allThemes{Theme::light, Theme::dark, Theme::system};

  static QString rawValue(Theme theme);
  static std::optional<Theme> fromRawValue(const QString &raw);
  // The scheme the app's windows prefer: none follows the system.
  static std::optional<ColorScheme> preferredScheme(Theme theme);

  // Reads the stored choice (dark when absent or unknown); writes nothing. When an
  // environment is given, it is told the preferred scheme now and on every change.
  explicit Appearance(ThemeEnvironment *environment = nullptr, QObject *parent = nullptr);

  // The fade of the colours when the user picks a theme.
  static constexpr Animation change{Tokens::Motion::theme, Motion::easeInOut};

  Theme theme() const { return theme_; }
  // Stores the choice on every call; notifies only when it changed. With a fade, the window's
  // colours change over it (`themeFading` comes first).
  void setTheme(Theme theme, std::optional<Animation> fade = std::nullopt);
  // light, then dark, then system, then light again.
  void cycle(std::optional<Animation> fade = std::nullopt);

signals:
  // A change with a fade is about to happen: the old colours still show.
  void themeFading(vto::Animation fade);
  void themeChanged();

private:
  Theme theme_ = Theme::dark;
  QPointer<ThemeEnvironment> environment_;
};

} // namespace vto
