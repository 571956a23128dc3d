/*
 * Asks for a place to save by filling in a file dialog and handing it to chosenFile(), which opens
 * it, waits and deletes it.
 */
#include "overlays/desktop/SaveFilePanel.h"

#include "overlays/desktop/DialogAnswer.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace vto {

QCoro::Task<std::optional<QString>> askSaveLocation(QString fileName) {
  QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(QStringLiteral("Comma-separated values (*.csv)"));
  // A name typed without a suffix gets this one: "report" comes back as report.csv.
  dialog->setDefaultSuffix(QStringLiteral("csv"));
  // The user's downloads folder, as a save panel proposes, never the process's working folder.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  // The platform may give no folder, or one not created yet.
  if (folder.isEmpty() || !QDir(folder).exists()) {
    folder = QDir::homePath();
  }
  dialog->setDirectory(folder);
  dialog->selectFile(QDir(folder).filePath(fileName));
  co_return co_await chosenFile(dialog);
}

} // namespace vto
