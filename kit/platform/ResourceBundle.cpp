/*
 * Looks through candidate roots in order for the bundle folder and keeps the first hit for the
 * life of the process. The lookups take their roots as an argument, so another list can be
 * searched without touching the shared bundle.
 */
#include "platform/ResourceBundle.h"

#include <QDir>

namespace vto {

namespace {
const QString bundleName = QStringLiteral("VantoroKit_VantoroKit.bundle");
} // namespace

QStringList ResourceBundle::candidates() {
  return {QStringLiteral(":/")};
}

std::optional<ResourceBundle> ResourceBundle::find(const QStringList &candidates) {
  for (const QString &candidate : candidates) {
    const QDir folder(candidate);
    if (!folder.exists())
      continue;
    if (folder.exists(bundleName))
      return ResourceBundle(folder.filePath(bundleName));
  }
  return std::nullopt;
}

ResourceBundle ResourceBundle::findOrStop(const QStringList &candidates) {
  auto found = find(candidates);
  if (!found)
    qFatal("unable to find bundle named VantoroKit_VantoroKit");
  // qFatal does not return, so `found` holds a bundle here.
  return *found;
}

const ResourceBundle &ResourceBundle::module() {
  // A function's static is set up once even when several threads arrive together.
  static const ResourceBundle bundle = findOrStop(candidates());
  return bundle;
}

QString ResourceBundle::filePath(const QString &name) const {
  return m_path + u'/' + name;
}

} // namespace vto
