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
  SettingsFileLock() {
    StandardDefaults::flush();
    QDir().mkpath(QFileInfo(fileName()).path());
    lock_ = std::make_unique<QLockFile>(fileName() + QStringLiteral(".lock"));
    held_ = lock_->tryLock();
  }

  bool isHeld() const { return held_; }
  void release() {
    lock_.reset();
    held_ = false;
  }

  static QString fileName() { return QSettings().fileName(); }
  // The settings file as it is on disk now, read without QSettings (which waits while another
  // thread of this process writes the file).
  static QByteArray onDisk() {
    QFile file(fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

private:
  std::unique_ptr<QLockFile> lock_;
  bool held_ = false;
};

} // namespace vto::test
