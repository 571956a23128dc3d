#pragma once

#include "api/TaskHandle.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>

#include <coroutine>
#include <optional>

namespace vto {

// Waits for a dialog's answer and resumes from the event loop, also when the dialog is
// destroyed unanswered (the result is then `Rejected`).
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

// Opens a file panel and gives the one file chosen, or nothing when the panel was cancelled or
// went unanswered; the panel is deleted once read.
inline QCoro::Task<std::optional<QString>> chosenFile(QPointer<QFileDialog> dialog) {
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
