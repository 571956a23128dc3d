#include "design/foundation/IconLibrary.h"

#include "design/foundation/SVGReader.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

namespace vto {

namespace {

// A JSON object whose values are all strings; anything else gives an empty table.
QHash<QString, QString> readTable(const QString &resource) {
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  if (!document.isObject()) {
    return {};
  }
  QHash<QString, QString> table;
  const QJsonObject object = document.object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!it.value().isString()) {
      return {};
    }
    table.insert(it.key(), it.value().toString());
  }
  return table;
}

} // namespace

IconLibrary::IconLibrary(QString resource) : resource_(std::move(resource)) {}

IconLibrary &IconLibrary::shared() {
  static IconLibrary library;
  return library;
}

void IconLibrary::loadLocked() {
  if (!markup_) {
    markup_ = readTable(resource_);
  }
}

QPainterPath IconLibrary::path(const QString &key) {
  // The lock covers the parse too, so two threads asking at once parse an icon once.
  QMutexLocker locker(&lock_);
  const auto found = paths_.constFind(key);
  if (found != paths_.constEnd()) {
    return *found;
  }
  loadLocked();
  const auto markup = markup_->constFind(key);
  QPainterPath parsed = markup != markup_->constEnd() ? SVGReader::path(*markup) : QPainterPath();
  paths_.insert(key, parsed); // unknown keys too, so each is looked up once
  return parsed;
}

QString IconLibrary::markup(const QString &key) {
  QMutexLocker locker(&lock_);
  loadLocked();
  return markup_->value(key);
}

QStringList IconLibrary::keys() {
  QMutexLocker locker(&lock_);
  loadLocked();
  return markup_->keys();
}

} // namespace vto
