#include "overlays/desktop/SaveFilePanel.h"

#include "api/TaskHandle.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <coroutine>

namespace vto {

namespace {

// Waits for a dialog's answer and resumes from the event loop, also when the dialog is
// destroyed unanswered.
class DialogAnswer {
public:
  explicit DialogAnswer(QDialog *dialog) : dialog_(dialog) {}

  bool await_ready() const noexcept { return dialog_.isNull(); }
  void await_suspend(std::coroutine_handle<> awaiting) {
    finished_ = QObject::connect(dialog_, &QDialog::finished, qApp, [this, awaiting](int result) {
      result_ = result;
      resume(awaiting);
    });
    destroyed_ = QObject::connect(dialog_, &QObject::destroyed, qApp,
                                  [this, awaiting] { resume(awaiting); });
  }
  int await_resume() const noexcept { return result_; }

private:
  void resume(std::coroutine_handle<> awaiting) {
    QObject::disconnect(finished_);
    QObject::disconnect(destroyed_);
    detail::resumeLater(qApp, awaiting);
  }

  QPointer<QDialog> dialog_;
  int result_ = QDialog::Rejected;
  QMetaObject::Connection finished_;
  QMetaObject::Connection destroyed_;
};

} // namespace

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
