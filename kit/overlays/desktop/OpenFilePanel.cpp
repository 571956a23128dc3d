#include "overlays/desktop/OpenFilePanel.h"

#include "overlays/desktop/DialogAnswer.h"

#include <QDir>
#include <QFileDialog>
#include <QMimeDatabase>

namespace vto {

namespace {

// The app's one main window (object name "main"), else the active window.
QWidget *openPanelOwner() {
  for (QWidget *widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String("main") && widget->isVisible()) {
      return widget;
    }
  }
  return QApplication::activeWindow();
}

} // namespace

QCoro::Task<std::optional<QString>> askOpenLocation(QString nameFilter) {
  QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(nameFilter);
  dialog->setDirectory(QDir::homePath());
  co_return co_await chosenFile(dialog);
}

QCoro::Task<std::optional<QString>> askOpenLocation(QStringList mimeTypes, QString title) {
  QPointer<QFileDialog> dialog = new QFileDialog(openPanelOwner(), title);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setMimeTypeFilters(mimeTypes);
  if (mimeTypes.size() > 1) {
    // Qt makes one filter a type and picks the first, which would hide every file of the
    // other types until the user changed it: the first filter takes them all.
    QStringList patterns;
    const QMimeDatabase types;
    for (const QString &name : std::as_const(mimeTypes)) {
      for (const QString &pattern : types.mimeTypeForName(name).globPatterns()) {
        if (!patterns.contains(pattern)) {
          patterns << pattern;
        }
      }
    }
    QStringList filters = dialog->nameFilters();
    filters.prepend(QStringLiteral("Supported files (%1)").arg(patterns.join(u' ')));
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.first());
  }
  dialog->setDirectory(QDir::homePath());
  co_return co_await chosenFile(dialog);
}

} // namespace vto
