#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace vto {

// Asks where to save a comma-separated file with a save dialog proposing `fileName` in the
// downloads folder, opened with `open()` over the active window and awaited without a nested event
// loop. Nothing when the user cancels or the dialog goes before it was answered.
QCoro::Task<std::optional<QString>> askSaveLocation(QString fileName);

} // namespace vto
