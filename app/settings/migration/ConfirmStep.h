#pragma once

#include "settings/migration/MigrationViews.h"

#include "api/APIError.h"
#include "api/TaskHandle.h"
#include "design/foundation/AnimatedValue.h"
#include "models/migration/MigrationBody.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace vto {

class Clock;
class ConfirmCodeBoxes;
class TextBlock;
class VtoButton;
class WorkspaceSession;

// The last step of moving inboxes out: the six digits of the e-mailed code, typed (the sixth
// starts the move) or confirmed by the e-mail's link, which a poll every 2 s notices; the time
// the code has left; and a new code after the service's wait. A start or a resend runs on in
// the flow's keeping when the step goes; what it reports reaches the step only while it lives.
class ConfirmStep final : public QWidget {
  Q_OBJECT

public:
  enum class Check { checking, wrong, ok };

  struct Note {
    bool danger = false;
    QString text;
    bool retry = false;
    friend bool operator==(const Note &, const Note &) = default;
  };

  // What the step tells its flow. `hold` keeps a start or resend running after the step is
  // gone; without it the step keeps them itself.
  struct Callbacks {
    std::function<void(const MigrationConfirm &)> onSent;
    std::function<void()> onBack;
    std::function<void()> onDead;
    std::function<void(const QString &)> started;
    std::function<void(const APIError &)> flowError;
    std::function<void(TaskHandle)> hold;
  };

  ConfirmStep(WorkspaceSession *session, MigrationBody body, MoveOutSent sent, QString count,
              Callbacks callbacks, std::optional<Note> note, QWidget *parent = nullptr);
  ~ConfirmStep() override;

  // The same code with news from the flow (it was marked dead).
  void setSent(const MoveOutSent &sent);

  static constexpr int codeLength = 6;
  static constexpr std::chrono::seconds pollEvery{2};
  static constexpr std::chrono::seconds tickEvery{1};
  static constexpr std::chrono::milliseconds startedAfter{500};
  static constexpr std::chrono::milliseconds shakeBack{120};

  void setDigits(const QString &text);
  void start(const QString &code);
  void resend();
  // The text of a failed code request: the problem's title and detail, else its message.
  static QString problemText(const APIError &error);
  ThemedColor boxColor(int index) const;

  const QString &digits() const { return digits_; }
  // How many characters `digits` holds; a numeral beyond 16 bits counts once.
  int digitCount() const;
  std::optional<Check> state() const { return state_; }
  bool byLink() const { return byLink_; }
  const std::optional<Note> &note() const { return note_; }
  bool resending() const { return resending_; }
  int shake() const { return shake_; }
  bool focused() const { return focused_; }
  const MoveOutSent &sent() const { return sent_; }
  // Seconds the code has left, and until a new one may be asked for, at the step's clock.
  double remaining() const;
  double resendWait() const;

  QString statusText() const;
  QLineEdit *codeEdit() const { return edit_; }
  VtoButton *backButton() const { return back_; }
  VtoButton *resendButton() const { return resendButton_; }
  VtoButton *retryButton() const { return retry_; }
  // How far the boxes stand to the right now.
  double shakeOffset() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader(QVBoxLayout *column, const QString &count);
  void setupBoxes(QVBoxLayout *column);
  void setupFooter(QVBoxLayout *column);
  void startTasks();
  QCoro::Task<> watch(CancelToken cancel);
  QCoro::Task<> tick(CancelToken cancel);
  void keep(TaskHandle task);
  void bumpShake();
  void sync();

  QPointer<WorkspaceSession> session_;
  Clock &clock_;
  MigrationBody body_;
  MoveOutSent sent_;
  Callbacks callbacks_;

  QString digits_;
  std::optional<Check> state_;
  bool byLink_ = false;
  std::optional<Note> note_;
  QDateTime now_;
  bool resending_ = false;
  int shake_ = 0;
  bool focused_ = false;

  TaskHandle poll_;
  TaskHandle clockTask_;
  std::vector<TaskHandle> own_;

  ConfirmCodeBoxes *boxes_ = nullptr;
  QLineEdit *edit_ = nullptr;
  TextBlock *statusLine_ = nullptr;
  VtoButton *retry_ = nullptr;
  VtoButton *back_ = nullptr;
  VtoButton *resendButton_ = nullptr;
  bool syncingEdit_ = false;
  bool wasBusy_ = false;
};

} // namespace vto
