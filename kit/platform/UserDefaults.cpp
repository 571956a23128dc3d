/*
 * Answers each lookup by scanning the launch arguments afresh and asks the settings only when none
 * of them names the key.
 */
#include "platform/UserDefaults.h"

#include <QSettings>

namespace vto {

UserDefaults::UserDefaults(QSettings *settings, QStringList arguments)
    : m_settings(settings), m_arguments(std::move(arguments)) {}

QVariant UserDefaults::value(const QString &key) const {
  // Later arguments win, as they would on a command line read left to right.
  std::optional<QString> found;
  for (qsizetype i = 1; i < m_arguments.size(); ++i) {
    const QString &argument = m_arguments.at(i);
    const qsizetype hyphens = argument.startsWith(QLatin1String("--")) ? 2
                              : argument.startsWith(QLatin1Char('-'))  ? 1
                                                                       : 0;
    if (hyphens == 0)
      continue;
    const QStringView rest = QStringView(argument).mid(hyphens);
    // The "=" must follow the key at once: for the key "A", "--A=1" gives "1", "--A=" gives an
    // empty text, and "--AB=1" is no match. The size test keeps at() in range.
    if (rest.startsWith(key) && rest.size() > key.size() && rest.at(key.size()) == u'=') {
      found = rest.mid(key.size() + 1).toString();
    } else if (rest == key && i + 1 < m_arguments.size()) {
      // Takes the next argument even when it starts with a hyphen, and steps past it so that it
      // isn't read as a key too. A bare key in last place is ignored.
      found = m_arguments.at(++i);
    }
  }
  if (found)
    return *found;
  return m_settings ? m_settings->value(key) : QVariant();
}

std::optional<QString> UserDefaults::text(const QString &key) const {
  const QVariant stored = value(key);
  if (stored.typeId() != QMetaType::QString)
    return std::nullopt;
  return stored.toString();
}

} // namespace vto
