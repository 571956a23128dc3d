#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace vto {

// Asks for one existing file to read with an open dialog over the active window, showing the
// files `nameFilter` names ("Text files (*.csv *.txt)"), opened with `open()` and awaited
// without a nested event loop. Folders cannot be chosen. Nothing when the user cancels or the
// dialog goes before it was answered.
QCoro::Task<std::optional<QString>> askOpenLocation(QString nameFilter);

} // namespace vto
