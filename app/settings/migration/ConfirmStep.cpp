/*
 * Confirms a move by an emailed code, either typed here or confirmed through the link in the
 * email. Typing goes from the unseen field through setDigits, which sends the code by itself once
 * it is complete; meanwhile watch asks the service whether the link was used, and tick moves the
 * countdowns on. These paths meet in the shared state_, note_ and digits_, and sync has to follow
 * a change to them to bring the widgets up to date. Requests run as coroutines that can outlast
 * the widget, so they work on copies and check a guarded pointer after waiting.
 */
#include "settings/migration/ConfirmStep.h"

#include "settings/migration/ConfirmCodeBoxes.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/migration/RequestsMigration.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr int confirmStepRowGap = 16;
constexpr int confirmStepHeaderGap = 12;
constexpr int confirmStepTitleGap = 2;
constexpr int confirmStepSmallGap = 8;
constexpr double confirmStepDisc = 40;
constexpr double confirmStepDiscIcon = 20;
constexpr double confirmStepIconStroke = 1.75;
constexpr double confirmStepDiscFill = 0.12;
// How many pixels to the right the boxes swing when a code is refused.
constexpr double confirmStepShakeShift = 6;

// The service's problem body, when the error is a problem answer.
const Problem *confirmStepProblem(const APIError &error) {
  // The pointer leads into the error, so it is valid only as long as that error is.
  return error.kind() == APIError::Kind::problem ? error.problemBody() : nullptr;
}

// Signed: 1500 ms ahead gives 1.5, and a `to` that has passed gives a negative number, which
// callers read as run out.
double confirmStepSeconds(const QDateTime &from, const QDateTime &to) {
  return double(from.msecsTo(to)) / 1000.0;
}

// The mail icon in its soft round disc.
class ConfirmStepDisc final : public QWidget {
public:
  explicit ConfirmStepDisc(QWidget *parent) : QWidget(parent) {
    setFixedSize(int(confirmStepDisc), int(confirmStepDisc));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::brand.withOpacity(confirmStepDiscFill).resolved(scheme));
    painter.drawEllipse(QRectF(rect()));
    Icon(QString(Icons::mailCheck), confirmStepDiscIcon, confirmStepIconStroke)
        .paint(painter, QRectF(rect()), Palette::brand.resolved(scheme));
  }
};

// "We emailed <address>. …", the address in semibold, wrapping, in the theme's colour.
class ConfirmStepSentence final : public QLabel {
public:
  ConfirmStepSentence(QString address, QString count, QWidget *parent)
      : QLabel(parent), address_(std::move(address)), count_(std::move(count)) {
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFont(vtoText(Tokens::Typography::small).font());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    restyle();
    // The colour is written into the markup, so a change of scheme needs the text built again.
    // With this label as the context object, the connection ends when the label does.
    connect(&ThemeEnvironment::shared(), &ThemeEnvironment::schemeChanged, this,
            [this] { restyle(); });
  }

  // The same sentence without markup, for assistive technology. Its wording is a second copy of
  // the one in restyle, so the two have to be changed together.
  QString plain() const {
    return QStringLiteral("We emailed ") + address_ +
           QStringLiteral(". Click Confirm move in the email, or enter the 6-digit code to move ") +
           count_ + QLatin1Char('.');
  }

private:
  void restyle() {
    const QString color = Palette::textSecondary.resolved(schemeFor(this)).name(QColor::HexArgb);
    // The address comes from the service: escaped, so that it is only ever text.
    setText(QStringLiteral("<span style=\"color:%1\">We emailed <span "
                           "style=\"font-weight:600\">%2</span>. Click Confirm move in "
                           "the email, or enter the 6-digit code to move %3.</span>")
                .arg(color, address_.toHtmlEscaped(), count_.toHtmlEscaped()));
  }

  QString address_;
  QString count_;
};

// The field that takes the typing and pasting; seen by nobody, as the boxes show what it holds.
class ConfirmStepCodeEdit final : public QLineEdit {
public:
  explicit ConfirmStepCodeEdit(QWidget *parent) : QLineEdit(parent) { setFrame(false); }

protected:
  // Left empty on purpose: the field lies over the boxes, and its own text and caret would be
  // drawn on top of the digits they show.
  void paintEvent(QPaintEvent *) override {}
};

} // namespace

ConfirmStep::ConfirmStep(WorkspaceSession *session, MigrationBody body, MoveOutSent sent,
                         QString count, Callbacks callbacks, std::optional<Note> note,
                         QWidget *parent)
    : QWidget(parent), session_(session),
      clock_(session != nullptr ? session->clock() : Clock::system()), body_(std::move(body)),
      sent_(std::move(sent)), callbacks_(std::move(callbacks)), note_(std::move(note)),
      now_(clock_.now()) {
  // The body is kept without a code. start adds the typed one to its own copy, and resend sends
  // the body as it is, so an old code can't slip into either request.
  body_.confirmCode.reset();
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(confirmStepRowGap);
  setupHeader(column, count);
  setupBoxes(column);
  setupFooter(column);
  column->addStretch(1);
  // Comes last, because it touches the field, the boxes and the footer's widgets, which the setup
  // calls above create.
  sync();
}

ConfirmStep::~ConfirmStep() = default;

void ConfirmStep::setupHeader(QVBoxLayout *column, const QString &count) {
  auto *row = new QHBoxLayout;
  row->setSpacing(confirmStepHeaderGap);
  row->addWidget(new ConfirmStepDisc(this), 0, Qt::AlignTop);
  auto *words = new QVBoxLayout;
  words->setSpacing(confirmStepTitleGap);
  words->addWidget(new TextBlock(QStringLiteral("Check your email"),
                                 vtoText(Tokens::Typography::heading, Palette::textPrimary), false,
                                 Qt::AlignLeft | Qt::AlignVCenter, this));
  auto *sentence = new ConfirmStepSentence(sent_.sentTo, count, this);
  sentence->setObjectName(QStringLiteral("sentence"));
  // The label's text is HTML, so the plain wording is given as its name.
  sentence->setAccessibleName(sentence->plain());
  words->addWidget(sentence);
  row->addLayout(words, 1);
  column->addLayout(row);
}

void ConfirmStep::setupBoxes(QVBoxLayout *column) {
  boxes_ = new ConfirmCodeBoxes(this);
  // A child of the boxes, as large as they are, so the field takes clicks and typing right where
  // the digits are shown.
  edit_ = new ConfirmStepCodeEdit(boxes_);
  edit_->setGeometry(boxes_->rect());
  edit_->setPlaceholderText(QString());
  edit_->setAccessibleName(QStringLiteral("Confirmation code"));
  edit_->setAutoFillBackground(false);
  // The filter is how the step learns of Escape and of focus changes in the field.
  edit_->installEventFilter(this);
  // textEdited is emitted for the user's edits but not for setText, so sync can write digits back
  // into the field without calling setDigits again.
  connect(edit_, &QLineEdit::textEdited, this, &ConfirmStep::setDigits);
  column->addWidget(boxes_, 0, Qt::AlignLeft);
}

void ConfirmStep::setupFooter(QVBoxLayout *column) {
  auto *status = new QHBoxLayout;
  status->setSpacing(confirmStepSmallGap);
  statusLine_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted),
                              true, Qt::AlignLeft | Qt::AlignVCenter, this);
  retry_ = new VtoButton(QStringLiteral("Try again"), std::nullopt, ButtonVariant::ghost,
                         ButtonSize::sm, false, false, this);
  // Sends the digits still held. A failure that offers this button leaves them in place, so
  // nothing has to be typed again.
  connect(retry_, &VtoButton::clicked, this, [this] { start(digits_); });
  status->addWidget(statusLine_, 1, Qt::AlignVCenter);
  status->addWidget(retry_, 0, Qt::AlignVCenter);
  column->addLayout(status);

  auto *buttons = new QHBoxLayout;
  back_ = new VtoButton(QStringLiteral("Back"), QString(Icons::arrowLeft), ButtonVariant::ghost,
                        ButtonSize::sm, false, false, this);
  resendButton_ = new VtoButton(QStringLiteral("Send a new code"), QString(Icons::refresh),
                                ButtonVariant::ghost, ButtonSize::sm, false, false, this);
  connect(back_, &VtoButton::clicked, this, [this] {
    // A callback may be left unset, and calling an empty std::function throws, so callbacks are
    // tested before use.
    if (callbacks_.onBack) {
      callbacks_.onBack();
    }
  });
  connect(resendButton_, &VtoButton::clicked, this, &ConfirmStep::resend);
  buttons->addWidget(back_, 0, Qt::AlignVCenter);
  buttons->addStretch(1);
  buttons->addWidget(resendButton_, 0, Qt::AlignVCenter);
  column->addLayout(buttons);
}

void ConfirmStep::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, for example when a minimized window is
  // restored. It must not take the focus or touch the tasks.
  if (event->spontaneous()) {
    return;
  }
  focused_ = true;
  edit_->setFocus(Qt::OtherFocusReason);
  startTasks();
  sync();
}

// Can be called on every show: when both tasks run, it does nothing. When either has ended, both
// are started afresh, and watch returns at once if the move is already confirmed.
void ConfirmStep::startTasks() {
  if (poll_.isRunning() && clockTask_.isRunning()) {
    return;
  }
  // The coroutines hold a guarded pointer, which turns null when the widget is destroyed, instead
  // of a bare `this`.
  QPointer<ConfirmStep> self(this);
  poll_ = TaskHandle::start([self](CancelToken cancel) -> QCoro::Task<> {
    if (self) {
      auto watching = self->watch(cancel);
      co_await watching;
    }
  });
  clockTask_ = TaskHandle::start([self](CancelToken cancel) -> QCoro::Task<> {
    if (self) {
      auto ticking = self->tick(cancel);
      co_await ticking;
    }
  });
}

// Takes over the details of a newly sent email. Expiry and resend time show at once through sync,
// and watch reads the id anew for each question, so its next round asks about the new email.
void ConfirmStep::setSent(const MoveOutSent &sent) {
  if (!(sent == sent_)) {
    sent_ = sent;
    sync();
  }
}

bool ConfirmStep::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edit_) {
    switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (callbacks_.onBack) {
          callbacks_.onBack();
        }
        // Escape is used up here even without an onBack, so it doesn't travel on to a surrounding
        // dialog.
        return true;
      }
      break;
    case QEvent::FocusIn:
      // boxColor marks the box to be typed into only while the field has the focus, so a change of
      // focus needs a repaint.
      focused_ = true;
      boxes_->update();
      break;
    case QEvent::FocusOut:
      focused_ = false;
      boxes_->update();
      break;
    default:
      break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Takes the field's text after an edit and keeps its digits, at most codeLength of them. This is
// where a typed or pasted code is sent without a button.
void ConfirmStep::setDigits(const QString &text) {
  const QString digits = Format::digitsOnly(text, codeLength);
  if (digits == digits_) {
    // The digits are the same but the field's text may not be, as after typing a letter. sync puts
    // the field back to the digits held.
    sync();
    return;
  }
  digits_ = digits;
  // The first new digit after a refused code takes the boxes out of the error colour.
  if (state_ == Check::wrong) {
    state_.reset();
  }
  // A check already under way is not joined by a second one.
  if (digitCount() == codeLength && state_ != Check::checking) {
    start(digits_);
    return;
  }
  sync();
}

// Hands a request to the owner's `hold` when there is one, so that it need not end with this
// widget. Otherwise the step keeps it in own_, clearing out finished handles first so that the
// list doesn't grow with every attempt.
void ConfirmStep::keep(TaskHandle task) {
  if (callbacks_.hold) {
    callbacks_.hold(std::move(task));
    return;
  }
  std::erase_if(own_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  // A coroutine can finish before its handle gets here, and then there is nothing to keep.
  if (task.isRunning()) {
    own_.push_back(std::move(task));
  }
}

// Sends the move together with the code and sorts the answer: success, a refused code, a passing
// failure that can be tried again, or an error for the surrounding flow. Session, body and
// callbacks are copied, so the answer can still be reported after the step is gone.
void ConfirmStep::start(const QString &code) {
  state_ = Check::checking;
  sync();
  QPointer<ConfirmStep> self(this);
  QPointer<WorkspaceSession> session = session_;
  MigrationBody body = body_;
  body.confirmCode = code;
  const Callbacks callbacks = callbacks_;
  Clock *clock = &clock_;
  keep(TaskHandle::start([self, session, body, callbacks,
                          clock](CancelToken cancel) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    auto sending = session->send(Requests::startMigration(body), cancel);
    auto answer = co_await sending;
    if (answer) {
      // The widget may have been destroyed during the wait, so `self` is tested again before it is
      // touched.
      if (self) {
        self->state_ = Check::ok;
        self->note_.reset();
        self->sync();
      }
      // The pause leaves the confirmed state on screen before the owner moves on. A cancel during
      // it means the start is not reported.
      co_await clock->sleep(startedAfter, cancel);
      if (callbacks.started && !cancel.isCancelled()) {
        callbacks.started(answer->id);
      }
      co_return;
    }
    const APIError error = APIError::wrap(answer.error());
    if (error.isCancelled()) {
      co_return;
    }
    const Problem *problem = confirmStepProblem(error);
    const QString code = problem != nullptr ? problem->code.value_or(QString()) : QString();
    // Codes with this prefix concern the confirmation itself. The digits are cleared so that the
    // next try starts with empty boxes.
    if (code.startsWith(QStringLiteral("confirm_"))) {
      if (self) {
        self->state_ = Check::wrong;
        self->digits_.clear();
        self->note_ = Note{true, problemText(error), false};
        self->bumpShake();
        self->sync();
      }
      // After "confirm_wrong" the same email can still be used. Any other code of this group is
      // reported as the end of it.
      if (code != QStringLiteral("confirm_wrong") && callbacks.onDead) {
        callbacks.onDead();
      }
      // Tested once more, since onDead runs the owner's code and that may remove this step.
      if (self) {
        // The boxes swing out and back.
        QPointer<ConfirmStep> step = self;
        // The second half of the shake. It belongs to the widget alone, so it goes into own_ and
        // not through keep.
        self->own_.push_back(TaskHandle::start([step, clock](CancelToken back) -> QCoro::Task<> {
          if (co_await clock->sleep(shakeBack, back) && step) {
            step->bumpShake();
          }
        }));
      }
      co_return;
    }
    const std::optional<qint64> status =
        problem != nullptr ? problem->status : std::optional<qint64>();
    // No problem body, no status, 429 or 500 and above say nothing about the code itself. The
    // digits stay and the note offers "Try again".
    if (problem == nullptr || !status || *status == 429 || *status >= 500) {
      if (self) {
        self->state_.reset();
        self->note_ = Note{true, error.userMessage(), true};
        self->sync();
      }
      co_return;
    }
    // What is left, such as a 404, can't be settled by entering digits, so it goes to the flow's
    // own error handling.
    if (self) {
      self->state_.reset();
    }
    if (callbacks.flowError) {
      callbacks.flowError(error);
    }
  }));
}

// Odd counts send the boxes out and even ones bring them home: the first refused code makes shake_
// 1 and the target 6, and the later call makes it 2 and the target 0.
void ConfirmStep::bumpShake() {
  ++shake_;
  boxes_->shiftTo(shake_ % 2 != 0 ? confirmStepShakeShift : 0);
}

// Asks the service for another email, without any code in the body. While it runs, resending_ puts
// the button into its loading state.
void ConfirmStep::resend() {
  resending_ = true;
  sync();
  QPointer<ConfirmStep> self(this);
  QPointer<WorkspaceSession> session = session_;
  const MigrationBody body = body_;
  const Callbacks callbacks = callbacks_;
  keep(TaskHandle::start([self, session, body, callbacks](CancelToken cancel) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    auto sending = session->send(Requests::migrationConfirm(body), cancel);
    auto answer = co_await sending;
    if (answer) {
      // Called from the copy and before `self` is tested, so the owner learns of the new email
      // even when this step no longer exists.
      if (callbacks.onSent) {
        callbacks.onSent(*answer);
      }
      if (self) {
        self->resending_ = false;
        self->sync();
      }
      co_return;
    }
    const APIError error = APIError::wrap(answer.error());
    if (error.isCancelled()) {
      co_return;
    }
    const Problem *problem = confirmStepProblem(error);
    if (self) {
      self->resending_ = false;
    }
    // A definite refusal, below 500 and not 429, goes to the flow. Other failures become a note
    // without "Try again", because that button would send the typed code, not ask for an email.
    if (problem != nullptr && problem->status && *problem->status < 500 &&
        *problem->status != 429) {
      if (callbacks.flowError) {
        callbacks.flowError(error);
      }
      co_return;
    }
    if (self) {
      self->note_ = Note{true, problemText(error), false};
      self->sync();
    }
  }));
}

// Asks at intervals whether the link in the email was used. It sleeps before asking, so the first
// question comes one interval after the start, and it ends once a run is found or a typed code has
// been accepted.
QCoro::Task<> ConfirmStep::watch(CancelToken cancel) {
  QPointer<ConfirmStep> self(this);
  Clock &clock = clock_;
  while (!cancel.isCancelled() && self && self->state_ != Check::ok) {
    co_await clock.sleep(pollEvery, cancel);
    if (cancel.isCancelled() || !self || !self->session_) {
      co_return;
    }
    // While a typed code is being checked this round is passed over, leaving the outcome to that
    // request.
    if (self->state_ == Check::ok || self->state_ == Check::checking) {
      continue;
    }
    auto asking = self->session_->send(Requests::migrationConfirmState(self->sent_.id), cancel);
    auto answer = co_await asking;
    if (cancel.isCancelled() || !self) {
      co_return;
    }
    // A failed question and an answer without a run are treated alike: nothing is shown, and the
    // next round asks again.
    if (!answer || !answer->runId) {
      continue;
    }
    self->byLink_ = true;
    self->state_ = Check::ok;
    self->note_.reset();
    self->sync();
    const QString runId = *answer->runId;
    // Copied before the pause, because the step and its callbacks may be gone when the pause ends.
    const std::function<void(const QString &)> started = self->callbacks_.started;
    co_await clock.sleep(startedAfter, cancel);
    if (started && !cancel.isCancelled()) {
      started(runId);
    }
    co_return;
  }
}

// Runs until cancelled or until the widget is gone. It is what turns a countdown into an expired
// message and enables the resend button without any input from the user.
QCoro::Task<> ConfirmStep::tick(CancelToken cancel) {
  QPointer<ConfirmStep> self(this);
  Clock &clock = clock_;
  for (;;) {
    co_await clock.sleep(tickEvery, cancel);
    if (cancel.isCancelled() || !self) {
      co_return;
    }
    // The countdowns are measured from this stored time, not from the clock directly, so the
    // values shown in one sync belong to the same moment.
    self->now_ = clock.now();
    self->sync();
  }
}

// Prefers the service's own words: title "A" and detail "B" give "A. B". Without a usable detail
// the title is not shown alone; the error's general message is used.
QString ConfirmStep::problemText(const APIError &error) {
  const APIError wrapped = APIError::wrap(error);
  const Problem *problem = confirmStepProblem(wrapped);
  if (problem != nullptr && problem->detail && !problem->detail->isEmpty()) {
    // Without a title the detail stands alone.
    if (!problem->title || problem->title->isEmpty()) {
      return *problem->detail;
    }
    return *problem->title + QStringLiteral(". ") + *problem->detail;
  }
  return wrapped.userMessage();
}

// Counts characters as the boxes do. A numeral outside the 16-bit range takes two QChars, so the
// string's size would reach codeLength too early.
int ConfirmStep::digitCount() const {
  return int(QStringView(digits_).toUcs4().size());
}

// The outcome colours the whole row before the focus is looked at, so a refused or accepted code
// leaves no single box marked.
ThemedColor ConfirmStep::boxColor(int index) const {
  if (state_ == Check::wrong) {
    return Palette::danger;
  }
  if (state_ == Check::ok) {
    return Palette::success;
  }
  // The index of the next empty box: with three digits it is 3, the fourth box. With a full code
  // it stays on the last one instead of pointing past the row.
  const int cursor = std::min(digitCount(), codeLength - 1);
  if (focused_ && index == cursor) {
    return Palette::focusBorder;
  }
  return Palette::borderSubtle;
}

// Seconds until the code expires as of the last tick; zero or less means it has.
double ConfirmStep::remaining() const {
  return confirmStepSeconds(now_, sent_.expiresAt);
}

double ConfirmStep::resendWait() const {
  return confirmStepSeconds(now_, sent_.resendAt);
}

double ConfirmStep::shakeOffset() const {
  return boxes_->offset();
}

// The most urgent message wins, so a note hides the countdown while it stands. The colours chosen
// in sync follow the same order and have to be changed along with it.
QString ConfirmStep::statusText() const {
  if (state_ == Check::ok) {
    return byLink_ ? QStringLiteral("Confirmed from your email. Starting the move…")
                   : QStringLiteral("Confirmed. Starting the move…");
  }
  if (state_ == Check::checking) {
    return QStringLiteral("Checking the code…");
  }
  if (note_) {
    return note_->text;
  }
  if (remaining() > 0) {
    return QStringLiteral("Expires in ") + clockText(remaining());
  }
  return QStringLiteral("This code has expired. Send a new one.");
}

// Brings the widgets in line with the state. It can be called at any time after the constructor's
// setup, and repeated calls change nothing more.
void ConfirmStep::sync() {
  // The text is set only when it differs, as setText would move the cursor to the end. The flag
  // keeps a nested call from writing the field again.
  if (!syncingEdit_ && edit_->text() != digits_) {
    syncingEdit_ = true;
    edit_->setText(digits_);
    syncingEdit_ = false;
  }
  const bool busy = state_ == Check::checking || state_ == Check::ok;
  // No typing while a code is being checked or after it was accepted, so the digits on screen stay
  // the ones that were sent.
  edit_->setEnabled(!busy);
  // The field gave its focus away while it was off; typing goes on into it.
  if (wasBusy_ && !busy && isVisible()) {
    edit_->setFocus(Qt::OtherFocusReason);
  }
  wasBusy_ = busy;

  ThemedColor color = Palette::textMuted;
  bool retry = false;
  if (state_ == Check::ok) {
    color = Palette::success;
  } else if (state_ == Check::checking) {
    color = Palette::textMuted;
  } else if (note_) {
    color = note_->danger ? Palette::danger : Palette::success;
    retry = note_->retry;
  } else if (remaining() <= 0) {
    color = Palette::danger;
  }
  statusLine_->setText(statusText());
  statusLine_->setStyle(vtoText(Tokens::Typography::small, color));
  retry_->setVisible(retry);

  // Once the code is accepted the move is starting, so there is no way back from here. During a
  // check there still is.
  back_->setEnabled(state_ != Check::ok);
  const double wait = resendWait();
  const bool waiting = wait > 0;
  resendButton_->setTitle(waiting ? QStringLiteral("Send a new code ") + clockText(wait)
                                  : QStringLiteral("Send a new code"));
  // When the code can no longer be used, asking for a new one is the way forward, so the button is
  // made more prominent.
  resendButton_->setVariant(sent_.dead || remaining() <= 0 ? ButtonVariant::secondary
                                                           : ButtonVariant::ghost);
  resendButton_->setLoading(resending_);
  resendButton_->setEnabled(!waiting && !busy);
  // The boxes read digits and colours while painting, so nothing would change on screen without
  // this.
  boxes_->update();
}

} // namespace vto
