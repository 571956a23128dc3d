#pragma once

#include <QHash>
#include <QMutex>
#include <QPainterPath>
#include <QString>

#include <optional>

namespace vto {

// The icon set's markup and the paths parsed from it, each at most once per process. The
// markup table is read from the resources on the first lookup; an unknown key, a missing or
// malformed table gives the empty path. Safe to use from any thread.
class IconLibrary {
public:
  explicit IconLibrary(QString resource = QStringLiteral(":/vto/design/lucide.json"));

  // The process-wide library over the kit's bundled set.
  static IconLibrary &shared();

  // The icon's path in the set's 24 x 24 space (y downwards).
  QPainterPath path(const QString &key);
  // The icon's SVG markup, empty for an unknown key.
  QString markup(const QString &key);
  // Every key the table holds.
  QStringList keys();

private:
  void loadLocked();

  QString resource_;
  QMutex lock_;
  std::optional<QHash<QString, QString>> markup_;
  QHash<QString, QPainterPath> paths_;
};

} // namespace vto
