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
  dialog->setDefaultSuffix(QStringLiteral("csv"));
  // The user's downloads folder, as a save panel proposes, never the process's working folder.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) {
    folder = QDir::homePath();
  }
  dialog->setDirectory(folder);
  dialog->selectFile(QDir(folder).filePath(fileName));
  dialog->open();

  DialogAnswer answered(dialog);
  const int result = co_await answered;
  if (dialog.isNull()) {
    co_return std::nullopt;
  }
  const QStringList chosen = dialog->selectedFiles();
  dialog->deleteLater();
  if (result != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty()) {
    co_return std::nullopt;
  }
  co_return chosen.first();
}

} // namespace vto
