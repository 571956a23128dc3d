#pragma once

#include "api/TaskHandle.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <coroutine>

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

} // namespace vto
