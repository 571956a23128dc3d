/*
 * Keeps the chosen theme in step in three places: the member, the user defaults as text, and the
 * theme environment as a preferred scheme. The stored text is read once, at construction; later
 * changes, including those from cycle(), go through setTheme().
 */
#include "core/Appearance.h"

#include "design/foundation/ThemeEnvironment.h"

#include "platform/StandardDefaults.h"

namespace vto {

namespace {
const auto themeKey = QStringLiteral("vto-theme");
}

QString Appearance::rawValue(Theme theme) {
  switch (theme) {
  case Theme::light:
    return QStringLiteral("light");
  case Theme::dark:
    return QStringLiteral("dark");
  case Theme::system:
    break;
  }
  return QStringLiteral("system");
}

// Inverts rawValue() by trying each theme, so the two mappings cannot drift apart. The match is
// exact: "Dark" finds nothing.
std::optional<Appearance::Theme> Appearance::fromRawValue(const QString &raw) {
  for (const Theme theme : allThemes) {
    if (rawValue(theme) == raw) {
      return theme;
    }
  }
  return std::nullopt;
}

std::optional<ColorScheme> Appearance::preferredScheme(Theme theme) {
  switch (theme) {
  case Theme::light:
    return ColorScheme::light;
  case Theme::dark:
    return ColorScheme::dark;
  case Theme::system:
    break;
  }
  return std::nullopt;
}

Appearance::Appearance(ThemeEnvironment *environment, QObject *parent)
    : QObject(parent), environment_(environment) {
  theme_ = fromRawValue(StandardDefaults::value(themeKey).toString()).value_or(Theme::dark);
  if (environment_) {
    environment_->setPreferredScheme(preferredScheme(theme_));
  }
}

void Appearance::setTheme(Theme theme, std::optional<Animation> fade) {
  // Written before the equality check, so that picking dark while nothing is stored still records
  // the choice.
  StandardDefaults::setValue(themeKey, rawValue(theme));
  if (theme == theme_) {
    return;
  }
  if (fade) {
    emit themeFading(*fade);
  }
  // Member and environment change before themeChanged, so its listeners read the new theme from
  // both.
  theme_ = theme;
  if (environment_) {
    environment_->setPreferredScheme(preferredScheme(theme_));
  }
  emit themeChanged();
}

void Appearance::cycle(std::optional<Animation> fade) {
  switch (theme_) {
  case Theme::light:
    setTheme(Theme::dark, fade);
    return;
  case Theme::dark:
    setTheme(Theme::system, fade);
    return;
  case Theme::system:
    setTheme(Theme::light, fade);
    return;
  }
}

} // namespace vto
