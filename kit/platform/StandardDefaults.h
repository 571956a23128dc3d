#pragma once

#include <QString>
#include <QVariant>

namespace vto {

// The standard user defaults: the app's settings file (QSettings, INI in the XDG config
// folder), read whole on first use and then kept in memory, and written on a thread of its
// own. Reads and changes cost the calling thread no disk access after that first read: a
// change is what every later read gets at once, and reaches the file moments later, the
// syncing to disk included. Every change made before the application object goes is in the
// file by then. Changes made to the file by other means while the app runs are not seen.
namespace StandardDefaults {

// The value stored under `key`, or `fallback` when there is none.
QVariant value(const QString &key, const QVariant &fallback = {});
bool contains(const QString &key);
void setValue(const QString &key, const QVariant &value);
void remove(const QString &key);

// Waits until every change made so far is in the file.
void flush();

} // namespace StandardDefaults

} // namespace vto
