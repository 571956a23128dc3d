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
  co_return co_await chosenFile(dialog);
}

} // namespace vto
