#pragma once

#include "platform/StandardDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

#include <memory>

namespace vto::test {

// Holds the lock of the app's settings file, as another process writing the settings would:
// whatever writes the file waits until the lock is released. Changes made before are in the
// file first.
class SettingsFileLock {
public:
  // The file's name is read here, before the lock is held: QSettings itself waits while
  // another thread of this process writes the file.
  SettingsFileLock() : fileName_(QSettings().fileName()) {
    StandardDefaults::flush();
    QDir().mkpath(QFileInfo(fileName_).path());
    lock_ = std::make_unique<QLockFile>(fileName_ + QStringLiteral(".lock"));
    held_ = lock_->tryLock();
  }

  bool isHeld() const { return held_; }
  void release() {
    lock_.reset();
    held_ = false;
  }

  const QString &fileName() const { return fileName_; }
  // The settings file as it is on disk now, read without QSettings.
  QByteArray onDisk() const {
    QFile file(fileName_);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

private:
  QString fileName_;
  std::unique_ptr<QLockFile> lock_;
  bool held_ = false;
};

} // namespace vto::test
