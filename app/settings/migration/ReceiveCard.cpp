/*
 * Shows this workspace's ID and its one-time transfer code, counts the code or a lock down, and
 * offers copying and a new code. What the card shows comes from the loaded value in receive_, the
 * time in now_ and the making_ flag: codeState() folds value and time into one of four states, and
 * sync() writes the result to the widgets. Loads, new codes and clock ticks change those fields,
 * and a sync() follows. sync() ends by starting or stopping the one-second loop, which in turn
 * calls sync(). Showing the card refreshes the time and reloads; hiding it ends the loop.
 */
#include "settings/migration/ReceiveCard.h"

#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"
#include "settings/migration/MigrationViews.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "api/PlatformDate.h"
#include "design/controls/SelectableText.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoOverline.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/migration/RequestsMigration.h"
#include "overlays/images/Clipboard.h"
#include "overlays/widgets/ProgressBar.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int receiveCardPadding = 24;
constexpr int receiveCardSpacing = 16;
constexpr int receiveCardColumnsGap = 32;
constexpr int receiveCardCodeSpacing = 10;
constexpr int receiveCardButtonsGap = 8;
constexpr int receiveCardIdGap = 6;
constexpr int receiveCardSkeletonWidth = 180;
constexpr double receiveCardSkeletonFraction = 0.6;
constexpr double receiveCardSkeletonHeight = 14;

constexpr int receiveCardBoxes = 8;
constexpr double receiveCardBoxWidth = 32;
constexpr double receiveCardBoxHeight = 40;
constexpr double receiveCardBoxGap = 4;
// The code reads as two groups of four.
constexpr double receiveCardGroupGap = 10;
constexpr double receiveCardBoxRadius = 8;
constexpr double receiveCardBoxFill = 0.04;
constexpr TypeSpec receiveCardBoxType{18, 24, QFont::DemiBold, 0, false, true};

constexpr double receiveCardWarnBelow = 60;

// Seconds from `now` to the time `text` gives; 0 when there is no readable time.
double receiveCardLeft(const std::optional<QString> &text, const QDateTime &now) {
  const std::optional<QDateTime> at = PlatformDate::parse(text);
  // Keeps fractions and turns negative once the time has passed, so callers compare with 0 instead
  // of testing for it.
  return at ? double(now.msecsTo(*at)) / 1000.0 : 0.0;
}

} // namespace

// The eight boxes of the code, drawn as one element that assistive technology reads as the
// code (or "No code").
class ReceiveCard::Boxes final : public QWidget {
public:
  explicit Boxes(QWidget *parent = nullptr) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("No code"));
  }

  // sync() calls this every second of a countdown, so an unchanged code returns early without a
  // repaint or a new accessible name. The label is not compared because the card derives it from
  // the code.
  void setCode(const QString &code, bool hinted, const QString &label) {
    if (code == code_ && hinted == hinted_) {
      return;
    }
    code_ = code;
    hinted_ = hinted;
    setAccessibleName(label);
    update();
  }
  const QString &code() const { return code_; }
  bool hinted() const { return hinted_; }

  // The second half starts after the wider gap: box 3 begins at 3 * 36 = 108 and box 4 at 4 * 36 +
  // 10 = 154. The last box ends at 294, which is the width sizeHint() gives.
  static double boxLeft(int i) {
    return i * (receiveCardBoxWidth + receiveCardBoxGap) +
           (i >= receiveCardBoxes / 2 ? receiveCardGroupGap : 0);
  }

  QSize sizeHint() const override {
    return QSize(int(boxLeft(receiveCardBoxes - 1) + receiveCardBoxWidth),
                 int(receiveCardBoxHeight));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    const VtoTextStyle style{receiveCardBoxType,
                             hinted_ ? Palette::textHint : Palette::textPrimary};
    painter.setFont(style.font());
    painter.setPen(style.color->resolved(scheme));
    for (int i = 0; i < receiveCardBoxes; ++i) {
      const QRectF box(boxLeft(i), 0, receiveCardBoxWidth, receiveCardBoxHeight);
      QPainterPath outer;
      outer.addRoundedRect(box, receiveCardBoxRadius, receiveCardBoxRadius);
      painter.fillPath(outer,
                       Palette::textPrimary.withOpacity(receiveCardBoxFill).resolved(scheme));
      // An inner border: the 1-point line lies inside the box.
      QPainterPath inner;
      // The radius shrinks by the same half point as the box, which keeps the line parallel to the
      // filled corner.
      inner.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), receiveCardBoxRadius - 0.5,
                           receiveCardBoxRadius - 0.5);
      // The pen set above belongs to the letters; without save and restore they would be drawn in
      // the border's colour.
      painter.save();
      painter.setPen(QPen(Palette::borderSubtle.resolved(scheme), 1));
      painter.drawPath(inner);
      painter.restore();
      // With no code, or a short one, the remaining boxes are drawn empty.
      if (i < code_.size()) {
        painter.drawText(box, Qt::AlignCenter, code_.mid(i, 1));
      }
    }
  }

private:
  QString code_;
  bool hinted_ = false;
};

// Builds the widgets first and calls sync() at the very end, because sync() uses them all without
// null checks. Without a session the system clock supplies the time.
ReceiveCard::ReceiveCard(WorkspaceSession *session, QWidget *parent)
    : QWidget(parent), session_(session),
      receive_(
          new Resource<MigrationReceive>([](const MigrationReceive &) { return false; }, this)),
      now_(session != nullptr ? session->clock().now() : Clock::system().now()) {
  auto *content = new QWidget;
  auto *stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(receiveCardSpacing);

  auto *columns = new QHBoxLayout;
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(receiveCardColumnsGap);
  auto *idColumn = new QWidget;
  setupId(idColumn);
  columns->addWidget(idColumn, 0, Qt::AlignTop);
  auto *codeColumn = new QWidget;
  // A fixed width keeps the column still while the status text, the banner and the note come and
  // go.
  codeColumn->setFixedWidth(codeColumnWidth);
  setupCode(codeColumn);
  columns->addWidget(codeColumn, 0, Qt::AlignTop);
  columns->addStretch(1);
  stack->addLayout(columns);

  failure_ = new VtoBanner(VtoBanner::Tone::danger, QString());
  failure_->hide();
  stack->addWidget(failure_);

  auto *buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(receiveCardButtonsGap);
  copy_ = new VtoButton(QStringLiteral("Copy ID and code"), QString(Icons::copy),
                        ButtonVariant::secondary, ButtonSize::md);
  connect(copy_, &VtoButton::clicked, this, &ReceiveCard::copyIdAndCode);
  buttons->addWidget(copy_);
  new_ = new VtoButton(QStringLiteral("New code"), QString(Icons::refresh), ButtonVariant::primary,
                       ButtonSize::md);
  connect(new_, &VtoButton::clicked, this, &ReceiveCard::makeNewCode);
  buttons->addWidget(new_);
  buttons->addStretch(1);
  stack->addLayout(buttons);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new VtoCard(QStringLiteral("Receive inboxes"),
                               QStringLiteral("The other workspace\u2019s owner or admin types "
                                              "this ID and code to send inboxes here. A code "
                                              "works once, for 15 minutes."),
                               false, receiveCardPadding, content));

  connect(receive_, &ResourceBase::stateChanged, this, &ReceiveCard::sync);
  sync();
}

ReceiveCard::~ReceiveCard() = default;

// Defined here because turning a Boxes pointer into a QWidget pointer needs the full class, which
// this source holds.
QWidget *ReceiveCard::codeBoxes() const {
  return boxes_;
}

void ReceiveCard::setupId(QWidget *column) {
  auto *layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(receiveCardCodeSpacing);
  layout->addWidget(new VtoOverline(QStringLiteral("WORKSPACE ID")));

  // The ID row and the skeleton take turns, depending on whether a value is loaded. sync() finds
  // this row as the parent of idText_, so the text has to stay a direct child of it.
  auto *held = new QWidget;
  auto *row = new QHBoxLayout(held);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(receiveCardIdGap);
  auto *text = new SelectableText(QString(), Tokens::Typography::mono, Palette::textPrimary, false);
  text->setAccessibleName(QStringLiteral("Workspace ID"));
  // A copy of the ID goes where the icon button's copy goes, as plain text.
  text->setCopyHandler([](const QString &selected) { copyPlainText(selected); });
  row->addWidget(text);
  copyId_ =
      new VtoIconButton(QStringLiteral("Copy workspace ID"), QString(Icons::copy),
                        ButtonVariant::ghost, ButtonSize::sm, false, TooltipPlacement::bottom);
  connect(copyId_, &VtoIconButton::clicked, this, &ReceiveCard::copyId);
  row->addWidget(copyId_);
  row->addStretch(1);
  // sync() casts this pointer back to SelectableText without a check, so nothing of another type
  // may be stored in it.
  idText_ = text;
  layout->addWidget(held);
  held->hide();

  idSkeleton_ = new SkeletonLine(receiveCardSkeletonFraction, receiveCardSkeletonHeight);
  idSkeleton_->setFixedWidth(receiveCardSkeletonWidth);
  layout->addWidget(idSkeleton_);
  layout->addStretch(1);
}

void ReceiveCard::setupCode(QWidget *column) {
  auto *layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(receiveCardCodeSpacing);
  auto *header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->addWidget(new VtoOverline(QStringLiteral("TRANSFER CODE")));
  header->addStretch(1);
  status_ = new TextBlock(QString(), VtoTextStyle{Tokens::Typography::caption, Palette::textMuted},
                          false, Qt::AlignRight | Qt::AlignVCenter);
  header->addWidget(status_);
  layout->addLayout(header);

  boxes_ = new Boxes;
  layout->addWidget(boxes_);
  bar_ = new ProgressBar(0, false);
  bar_->hide();
  layout->addWidget(bar_);
  lockBanner_ = new VtoBanner(VtoBanner::Tone::warning,
                              QStringLiteral("5 wrong codes were typed for this workspace. New "
                                             "codes work again after the lock."));
  lockBanner_->hide();
  layout->addWidget(lockBanner_);
  note_ = new TextBlock(QString(), VtoTextStyle{Tokens::Typography::small, Palette::textMuted},
                        true, Qt::AlignLeft | Qt::AlignTop);
  note_->hide();
  layout->addWidget(note_);
}

// Measured from now_ and not from the clock, so everything one sync() shows refers to the same
// moment. Gives 0 without a code and a negative number after the code ran out.
double ReceiveCard::secondsLeft() const {
  const MigrationReceive *held = receive_->value();
  if (held == nullptr || !held->code) {
    return 0;
  }
  return receiveCardLeft(held->expiresAt, now_);
}

// Does not look at the code, because a lock can hold when there is none.
double ReceiveCard::lockLeft() const {
  const MigrationReceive *held = receive_->value();
  return held != nullptr ? receiveCardLeft(held->lockedUntil, now_) : 0.0;
}

// The lock is tested first, so a locked workspace reads as locked even if its code has time left.
// A code whose expiry is missing or unreadable has 0 seconds left and therefore counts as expired.
ReceiveCard::CodeState ReceiveCard::codeState() const {
  const MigrationReceive *held = receive_->value();
  if (held == nullptr) {
    return CodeState::none;
  }
  if (lockLeft() > 0) {
    return CodeState::locked;
  }
  if (!held->code) {
    return CodeState::none;
  }
  return secondsLeft() <= 0 ? CodeState::expired : CodeState::live;
}

// Only these two states change by the mere passing of time; the others last until new data
// arrives.
bool ReceiveCard::ticking() const {
  const CodeState state = codeState();
  return state == CodeState::live || state == CodeState::locked;
}

// An expired code stays visible, dimmed by the boxes, while a locked one is withheld. Both
// accepted states imply a loaded value, so the pointer needs no check below.
QString ReceiveCard::shownCode() const {
  const CodeState state = codeState();
  if (state != CodeState::live && state != CodeState::expired) {
    return QString();
  }
  return receive_->value()->code.value_or(QString());
}

QString ReceiveCard::statusText() const {
  switch (codeState()) {
  case CodeState::live:
    return clockText(secondsLeft()) + QStringLiteral(" left");
  case CodeState::expired:
    return QStringLiteral("Expired");
  case CodeState::locked:
    return QStringLiteral("Locked \u00b7 ") + clockText(lockLeft());
  case CodeState::none:
    break;
  }
  // Stays empty until something is loaded, so a card still loading does not claim that there is no
  // code.
  return receive_->value() != nullptr ? QStringLiteral("No live code") : QString();
}

// The limit itself is outside: 60 seconds left looks normal, 59.9 warns.
bool ReceiveCard::statusWarns() const {
  return codeState() == CodeState::live && secondsLeft() < receiveCardWarnBelow;
}

// Expects the bare eight characters: "ABCD1234" reads "ABCD-1234". An empty code would give a lone
// hyphen, which is why codeLabel() checks for it first.
QString ReceiveCard::grouped(const QString &code) {
  return code.left(4) + QLatin1Char('-') + code.mid(4);
}

QString ReceiveCard::codeLabel() const {
  const QString code = shownCode();
  return code.isEmpty() ? QStringLiteral("No code") : grouped(code);
}

// The receiving end of this text is parsePastedTransfer(), which finds the ID by its shape and the
// code by the word "code:" before it. A change of the second label must keep that word and its
// colon, or the code would no longer be read as a labelled one.
QString ReceiveCard::transferText(const MigrationReceive &receive) {
  return QStringLiteral("Workspace ID: ") + receive.publicId + QLatin1Char('\n') +
         QStringLiteral("Transfer code: ") + grouped(receive.code.value_or(QString()));
}

void ReceiveCard::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for instance when a minimized window is
  // restored; the matching hide did not stop the countdown, so there is nothing to start again.
  if (!event->spontaneous()) {
    // The code ran down while off screen, and the reload may fail or still be out: the
    // countdown goes on from now either way.
    now_ = session_ ? session_->clock().now() : Clock::system().now();
    sync();
    // The task can outlast the card, so it holds a guarded pointer instead of `this`.
    QPointer<ReceiveCard> self(this);
    loading_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
      auto loading = SettingsChanges::reloadIfThere(self);
      co_await loading;
    });
  }
}

void ReceiveCard::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) {
    // Off screen nothing ticks; showing again starts the countdown anew and loads afresh.
    countdown_ = TaskHandle();
    // Forgetting the key matters as much as ending the task: with the old key kept, keyCountdown()
    // would see no change on the next show and leave the countdown stopped.
    countdownKey_.reset();
  }
}

// Needs no sync() of its own, because a state change of receive_ already triggers one.
QCoro::Task<> ReceiveCard::load() {
  auto loading = SettingsChanges::loadReported(*receive_, session_, Requests::migrationReceive());
  co_await loading;
}

void ReceiveCard::copyId() {
  const MigrationReceive *held = receive_->value();
  if (held == nullptr) {
    return;
  }
  copyPlainText(held->publicId);
  if (session_) {
    session_->toast(QStringLiteral("Workspace ID copied"));
  }
}

void ReceiveCard::copyIdAndCode() {
  const MigrationReceive *held = receive_->value();
  // Stops before transferText(), which would write a lone hyphen in place of a missing code.
  if (held == nullptr || !held->code) {
    return;
  }
  // The one-time code is a secret: clipboard managers keep no history of it.
  copyPlainText(transferText(*held), true);
  if (session_) {
    session_->toast(QStringLiteral("ID and code copied"));
  }
}

// making_ turns away a second request while the first is out, and the sync() after it puts the
// button into its loading state. finishNewCode() clears the flag when the answer arrives while the
// card is still there.
void ReceiveCard::makeNewCode() {
  SettingsStore *store = session_ ? SettingsStore::of(*session_) : nullptr;
  if (store == nullptr || making_) {
    return;
  }
  making_ = true;
  sync();
  // The store runs it, so it ends even when the card goes meanwhile; then only the toast or
  // the report is left of it.
  QPointer<ReceiveCard> self(this);
  QPointer<WorkspaceSession> session = session_;
  store->run([self, session](CancelToken cancel) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    auto sending = session->send(Requests::newMigrationCode(), std::move(cancel));
    const auto answer = co_await sending;
    // Either one may have gone during the wait, so both are tested again. A living card handles
    // the answer itself, including the toast or report, so the user gets one message and not two.
    if (self) {
      self->finishNewCode(answer);
    } else if (session) {
      if (answer) {
        session->toast(QStringLiteral("New transfer code ready"));
      } else {
        session->report(APIError::wrap(answer.error()));
      }
    }
  });
}

// Swaps in the whole answer, expiry and lock included, so nothing of the former code lingers. On
// failure the held value stays as it was and the error goes to the session.
void ReceiveCard::finishNewCode(const std::expected<MigrationReceive, APIError> &answer) {
  if (answer) {
    const MigrationReceive fresh = *answer;
    receive_->update([&fresh](MigrationReceive &held) { held = fresh; });
    // Without a running countdown now_ can be long out of date. Were it 40 seconds behind, a code
    // good for 15 minutes would start at 15:40.
    now_ = session_ ? session_->clock().now() : Clock::system().now();
    if (session_) {
      session_->toast(QStringLiteral("New transfer code ready"));
    }
  } else if (session_) {
    session_->report(APIError::wrap(answer.error()));
  }
  // Cleared before sync(), which reads it to end the button's loading state.
  making_ = false;
  sync();
}

// Runs after every sync(), also those made by the loop itself, so it acts only when the need for
// ticking changes; otherwise each tick would replace the task that made it. An unset key differs
// from both true and false, so the first call after a show always decides afresh.
void ReceiveCard::keyCountdown() {
  const bool key = ticking();
  if (countdownKey_ == key) {
    return;
  }
  countdownKey_ = key;
  if (!key) {
    countdown_ = TaskHandle();
    return;
  }
  QPointer<ReceiveCard> self(this);
  Clock *clock = session_ ? &session_->clock() : &Clock::system();
  countdown_ = TaskHandle::start([self, clock](CancelToken cancel) -> QCoro::Task<> {
    for (;;) {
      const bool slept = co_await clock->sleep(std::chrono::seconds(1), cancel);
      if (!slept || !self || cancel.isCancelled()) {
        co_return;
      }
      // Reads the clock instead of adding a second, so late wake-ups do not add up to a wrong
      // remainder.
      self->now_ = clock->now();
      self->sync();
      // That sync() may have found the code expired and replaced countdown_, which cancels this
      // very task; the check ends the loop without another sleep.
      if (cancel.isCancelled()) {
        co_return;
      }
    }
  });
}

// Works everything out anew from the current fields, so it can be called at any time and as often
// as needed.
void ReceiveCard::sync() {
  const MigrationReceive *held = receive_->value();
  const CodeState state = codeState();

  idText_->parentWidget()->setVisible(held != nullptr);
  idSkeleton_->setVisible(held == nullptr);
  if (held != nullptr) {
    static_cast<SelectableText *>(idText_)->setText(held->publicId);
  }

  status_->setText(statusText());
  status_->setStyle(VtoTextStyle{Tokens::Typography::caption,
                                 statusWarns() ? Palette::warning : Palette::textMuted});
  boxes_->setCode(shownCode(), state == CodeState::expired, codeLabel());
  bar_->setVisible(state == CodeState::live);
  if (state == CodeState::live) {
    // The bar shows the share of life left and shrinks: at half of codeLife it stands at 0.5.
    bar_->setValue(secondsLeft() / codeLife);
  }
  lockBanner_->setVisible(state == CodeState::locked);
  if (state == CodeState::expired) {
    note_->setText(QStringLiteral("That code ran out. Make a new one when the other side is "
                                  "ready."));
  } else if (state == CodeState::none && held != nullptr) {
    note_->setText(QStringLiteral("Make a code when the other workspace is ready to send."));
  }
  // Live and locked have no note, as the bar or the lock banner takes its place, and neither does
  // a card with nothing loaded.
  note_->setVisible(state == CodeState::expired || (state == CodeState::none && held != nullptr));

  const std::optional<APIError> error = receive_->error();
  // The banner is for a card with nothing to show. If a reload fails while a value is held, that
  // value stays on view without the banner.
  failure_->setVisible(error.has_value() && held == nullptr);
  if (error && held == nullptr) {
    failure_->setText(error->userMessage());
  }

  // Exactly one button is primary, the likely next step: copying while a code is live, making a
  // new one otherwise. Copying is disabled outside the live state, so an expired code is not
  // handed on from here.
  const bool live = state == CodeState::live;
  copy_->setVariant(live ? ButtonVariant::primary : ButtonVariant::secondary);
  copy_->setEnabled(live);
  new_->setVariant(live ? ButtonVariant::secondary : ButtonVariant::primary);
  new_->setLoading(making_);
  // A new code needs a loaded value and no lock; during a lock the button stays disabled until a
  // tick finds the lock over.
  new_->setEnabled(held != nullptr && state != CodeState::locked);

  // Comes last because the state shown above also decides whether the loop has to run.
  keyCountdown();
}

} // namespace vto
