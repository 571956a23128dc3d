#pragma once

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace vto {

// Asks for one existing file to read with an open dialog over the active window, showing the
// files `nameFilter` names ("Text files (*.csv *.txt)"), opened with `open()` and awaited
// without a nested event loop. Folders cannot be chosen. Nothing when the user cancels or the
// dialog goes before it was answered.
QCoro::Task<std::optional<QString>> askOpenLocation(QString nameFilter);

// The same for files of the given media types ("text/csv"), titled `title`, window-modal on the
// main window (the active one when there is none). Where the platform theme offers the desktop
// portal's chooser, Qt shows that one instead of its own dialog.
QCoro::Task<std::optional<QString>> askOpenLocation(QStringList mimeTypes, QString title);

} // namespace vto
