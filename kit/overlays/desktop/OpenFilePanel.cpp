#include "overlays/desktop/OpenFilePanel.h"

#include "overlays/desktop/DialogAnswer.h"

#include <QDir>
#include <QFileDialog>

namespace vto {

QCoro::Task<std::optional<QString>> askOpenLocation(QString nameFilter) {
  QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(nameFilter);
  dialog->setDirectory(QDir::homePath());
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
