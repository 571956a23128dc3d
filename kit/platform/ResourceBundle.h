#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vto {

// The kit's resource bundle, compiled into the platform library under one
// root (":/VantoroKit_VantoroKit.bundle", which holds "bundle.json"). A
// missing root is a packaging fault: the process stops.
//
//   QFile marker(ResourceBundle::module().filePath("bundle.json"));
class ResourceBundle {
public:
  // The bundle, looked up once per process on first use. Stops the process
  // with "unable to find bundle named VantoroKit_VantoroKit" when it is not
  // there.
  static const ResourceBundle &module();

  // The first candidate folder that holds "VantoroKit_VantoroKit.bundle";
  // candidates that do not exist are skipped.
  static std::optional<ResourceBundle> find(const QStringList &candidates);
  // find(), stopping the process when nothing is found.
  static ResourceBundle findOrStop(const QStringList &candidates);
  // The folders searched, in order: the kit's compiled-in resources.
  static QStringList candidates();

  // The bundle folder, e.g. ":/VantoroKit_VantoroKit.bundle".
  const QString &path() const { return m_path; }
  // `name` inside the bundle.
  QString filePath(const QString &name) const;

private:
  explicit ResourceBundle(QString path) : m_path(std::move(path)) {}

  QString m_path;
};

} // namespace vto
