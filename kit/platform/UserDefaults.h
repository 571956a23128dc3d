#pragma once

#include <QStringList>
#include <QVariant>

#include <optional>

class QSettings;

namespace vto {

// The user defaults: the app's QSettings, overlaid for one run by launch
// arguments. A launch argument names a key with one or two hyphens, then the
// value, either after "=" or as the next argument:
//   vantoro --VTO_API_BASE_URL=http://127.0.0.1:4000
//   vantoro -VTO_API_BASE_URL http://127.0.0.1:4000
// Launch arguments are never written back to the settings.
class UserDefaults {
public:
  // Reads `settings` (not owned; may be null) and `arguments` (the program's
  // arguments, the program name first).
  UserDefaults(QSettings *settings, QStringList arguments);

  // The launch argument for `key` if one was given, else the stored value.
  QVariant value(const QString &key) const;
  // value() when it is text, else nothing.
  std::optional<QString> text(const QString &key) const;

private:
  QSettings *m_settings;
  QStringList m_arguments;
};

} // namespace vto
