/*
 * Takes a new secret in a masked entry, or shows a fixed row in its place when one is saved. Which
 * box stands there follows from saved_ and editing_ alone: every change of state ends in
 * refresh(), which swaps the boxes when the answer of showsEntry() has changed. Typed text goes
 * out through commit(), reached by Return, by loss of focus or by commitPending(), and the awaited
 * outcome decides whether it is wiped or kept with a message. The swap is painted from pictures
 * while the real widgets are hidden or parked, and endSwap() puts them back.
 */
#include "inboxsetup/project/fields/SecretField.h"

#include "inboxsetup/project/fields/SetupErrorLine.h"
#include "inboxsetup/project/fields/SetupInputBox.h"
#include "inboxsetup/project/fields/SetupMark.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/TextBlock.h"
#include "design/controls/TextInputLook.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/Graphemes.h"
#include "overlays/widgets/WidgetPicture.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

QHBoxLayout *boxRow(SetupInputBox *box) {
  box->setFixedHeight(int(SetupInputBox::boxHeight));
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(int(SetupInputBox::boxPadX), 0, int(SetupInputBox::boxPadX), 0);
  row->setSpacing(int(SetupInputBox::boxGap));
  return row;
}

// The size a box starts from as it comes and ends at as it goes.
constexpr double swapStartScale = 0.98;

// `picture` in `place`, scaled around the place's centre and as opaque as it has come.
void drawSwapping(QPainter &painter, const QPixmap &picture, const QRect &place, double shown) {
  // The box going is drawn with 1 - shown, so it reaches 0 at the end of the glide and is skipped
  // here.
  if (picture.isNull() || shown <= 0) {
    return;
  }
  const double scale = SecretField::swapScale(shown);
  painter.save();
  painter.setOpacity(shown);
  // With the origin at the centre of the place, scaling shrinks the picture evenly on all four
  // sides.
  painter.translate(QRectF(place).center());
  painter.scale(scale, scale);
  painter.drawPixmap(
      QRectF(-place.width() / 2.0, -place.height() / 2.0, place.width(), place.height()), picture,
      QRectF(picture.rect()));
  painter.restore();
}

// Keys that would put the secret somewhere else or bring back an earlier one.
bool leaksSecret(QKeyEvent *key) {
  return key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
         key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
}

} // namespace

// Both boxes are built here and live as long as the field; a swap changes only which of them
// shows.
SecretField::SecretField(bool saved, const QString &placeholder, bool disabled, int minLength,
                         SetupCommit commit, SetupClear clear, QWidget *parent)
    : QWidget(parent), saved_(saved), disabled_(disabled), minLength_(minLength),
      commit_(std::move(commit)), clear_(std::move(clear)), savedRow_(new SetupInputBox(this)),
      change_(new VtoIconButton(QStringLiteral("Change"), QString(Icons::pencil),
                                ButtonVariant::ghost, ButtonSize::sm, false,
                                TooltipPlacement::bottom, savedRow_)),
      remove_(new VtoIconButton(QStringLiteral("Remove"), QString(Icons::trash),
                                ButtonVariant::ghost, ButtonSize::sm, false,
                                TooltipPlacement::bottom, savedRow_)),
      entryBox_(new SetupInputBox(this)), key_(new SetupMark(entryBox_)),
      editor_(new QLineEdit(entryBox_)), loader_(new SetupMark(entryBox_)),
      cancel_(new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::ghost,
                            ButtonSize::sm, false, false, entryBox_)),
      errorLine_(new SetupErrorLine(true, entryBox_, this)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(SetupInputBox::messageGap));
  column->addWidget(savedRow_);
  column->addWidget(entryBox_);
  column->addWidget(errorLine_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  savedRow_->setLook(SetupInputBox::Look::saved);
  QHBoxLayout *savedItems = boxRow(savedRow_);
  auto *lock = new SetupMark(savedRow_);
  lock->show(QString(Icons::lock), Palette::success, SetupInputBox::iconStroke, false, true);
  savedItems->addWidget(lock);
  auto *dots = new TextBlock(savedDots(), vtoText(Tokens::Typography::body, Palette::textSecondary),
                             false, Qt::AlignLeft | Qt::AlignVCenter, savedRow_);
  savedItems->addWidget(dots);
  savedItems->addStretch(1);
  savedItems->addWidget(new TextBlock(QStringLiteral("Saved"),
                                      vtoText(Tokens::Typography::caption, Palette::textHint),
                                      false, Qt::AlignLeft | Qt::AlignVCenter, savedRow_));
  savedItems->addWidget(change_);
  savedItems->addWidget(remove_);
  savedRow_->setAccessibleName(placeholder + QStringLiteral(" saved"));
  // Two secret fields stand on the page: each action says which secret it is for.
  change_->setAccessibleName(QStringLiteral("Change ") + placeholder);
  remove_->setAccessibleName(QStringLiteral("Remove ") + placeholder);

  QHBoxLayout *entryItems = boxRow(entryBox_);
  key_->show(QString(Icons::key), Palette::textHint, SetupInputBox::iconStroke, false, true);
  entryItems->addWidget(key_);
  editor_->setFrame(false);
  editor_->setFont(VtoType::body());
  editor_->setPlaceholderText(placeholder);
  editor_->setAccessibleName(placeholder);
  // Masking, no dragging and no context menu close the mouse's ways to take the text out; the
  // event filter below handles the keys.
  editor_->setEchoMode(QLineEdit::Password);
  editor_->setDragEnabled(false);
  editor_->setContextMenuPolicy(Qt::NoContextMenu);
  editor_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                               Qt::ImhNoAutoUppercase);
  editor_->installEventFilter(this);
  entryItems->addWidget(editor_, 1);
  entryItems->addWidget(loader_);
  entryItems->addWidget(cancel_);
  entryBox_->addEditor(editor_);

  // textEdited comes only from the user's typing, not from clear(), which is why wipe() has to
  // drop the message itself.
  connect(editor_, &QLineEdit::textEdited, this, [this] { setError(std::nullopt); });
  connect(editor_, &QLineEdit::returnPressed, this, &SecretField::commit);
  connect(change_, &QAbstractButton::clicked, this, &SecretField::change);
  connect(remove_, &QAbstractButton::clicked, this, &SecretField::remove);
  connect(cancel_, &QAbstractButton::clicked, this, &SecretField::cancel);
  swap_.setOwner(this);
  // The first state is set directly. refresh() then finds entryShown_ up to date and starts no
  // glide for a field that has just been made.
  entryShown_ = showsEntry();
  savedRow_->setVisible(!entryShown_);
  entryBox_->setVisible(entryShown_);
  refresh();
}

SecretField::~SecretField() {
  wipe();
}

QString SecretField::savedDots() {
  return QString(10, QChar(0x2022));
}

void SecretField::setSaved(bool saved) {
  if (saved_ == saved) {
    return;
  }
  saved_ = saved;
  // A secret that has become saved ends a replacement being typed. The refresh() below is still
  // needed, since setEditing() does nothing when editing was already off.
  if (saved_) {
    setEditing(false);
  }
  refresh();
}

void SecretField::setDisabled(bool disabled) {
  if (disabled_ != disabled) {
    disabled_ = disabled;
    refresh();
  }
}

void SecretField::wipe() {
  // Emptying a typed secret is a change of it, so its message goes too; an empty entry keeps
  // the message of a removal.
  if (!editor_->text().isEmpty()) {
    editor_->clear();
    setError(std::nullopt);
  }
}

void SecretField::commit() {
  // Return and the loss of focus that may follow it both lead here; while the first request runs,
  // the second call stops at this test.
  if (saving_) {
    return;
  }
  const QString typed = editor_->text();
  if (typed.isEmpty()) {
    return;
  }
  if (Graphemes::first(typed, minLength_).size() < minLength_) {
    setError(QStringLiteral("Google needs %1 characters or more.").arg(minLength_));
    return;
  }
  setSaving(true);
  emit committed();
  // The request gets its own copies of the callback and the text. The field may be destroyed
  // during the wait, so nothing of it is touched afterwards until the QPointer has been checked.
  commitTask_ = TaskHandle::start([this, commit = commit_, typed]() -> QCoro::Task<> {
    QPointer self(this);
    auto saving = commit(typed);
    const SaveOutcome outcome = co_await saving;
    if (!self) {
      co_return;
    }
    setSaving(false);
    // A refusal leaves text and entry as they are, so the user can correct the secret and send it
    // again.
    if (outcome.kind == SaveOutcome::Kind::refused) {
      setError(outcome.message);
      co_return;
    }
    // No message, saved or not (a cancelled request answers none): the typed secret goes.
    setError(std::nullopt);
    // Wiping comes before leaving editing: hiding the entry takes the focus from the editor, which
    // calls commit() again, and that must find an empty text.
    wipe();
    setEditing(false);
  });
}

void SecretField::change() {
  // The entry starts empty each time, and editing is switched on before the focus is set so that
  // the box is already showing.
  wipe();
  setEditing(true);
  editor_->setFocus(Qt::OtherFocusReason);
}

void SecretField::cancel() {
  // The order matters as in commit(): if the box were hidden first, the loss of focus would send
  // the very text the user is giving up.
  wipe();
  setEditing(false);
}

void SecretField::remove() {
  // Sharing saving_ with commit() keeps a secret from being sent while the removal runs. saved_ is
  // not changed here: the row gives way to the entry once setSaved(false) is called.
  setSaving(true);
  removeTask_ = TaskHandle::start([this, clear = clear_]() -> QCoro::Task<> {
    QPointer self(this);
    auto removing = clear();
    const SaveOutcome outcome = co_await removing;
    if (!self) {
      co_return;
    }
    setSaving(false);
    setError(outcome.kind == SaveOutcome::Kind::refused ? std::optional(outcome.message)
                                                        : std::nullopt);
  });
}

void SecretField::commitPending() {
  // An entry without focus has already been through commit() when the focus left it.
  if (focused_) {
    commit();
  }
}

void SecretField::setEditing(bool editing) {
  if (editing_ != editing) {
    editing_ = editing;
    refresh();
  }
}

const std::optional<QString> &SecretField::error() const {
  return errorLine_->message();
}

void SecretField::setError(std::optional<QString> error) {
  errorLine_->setMessage(std::move(error));
}

void SecretField::setSaving(bool saving) {
  saving_ = saving;
  refresh();
}

double SecretField::swapScale(double shown) {
  // The scale runs in a straight line from 0.98 to 1: halfway, at 0.5, it is 0.98 + 0.02 × 0.5 =
  // 0.99. Values outside 0 to 1 are clamped.
  return swapStartScale + (1 - swapStartScale) * std::clamp(shown, 0.0, 1.0);
}

void SecretField::refresh() {
  const bool entry = showsEntry();
  // Comparing with entryShown_ lets refresh() run on every focus or saving change without
  // restarting a glide. It is updated before the swap because hiding a focused entry sends a focus
  // loss, which calls refresh() again from within; that inner call must see no change.
  if (entry != entryShown_) {
    entryShown_ = entry;
    swapBoxes(entry ? static_cast<QWidget *>(savedRow_) : entryBox_,
              entry ? static_cast<QWidget *>(entryBox_) : savedRow_);
  }
  change_->setVisible(!disabled_);
  remove_->setVisible(!disabled_);
  if (saving_ && entry) {
    loader_->show(QString(Icons::loader), Palette::textHint, SetupInputBox::loaderStroke);
  } else {
    loader_->hide();
  }
  loader_->setVisible(saving_ && entry);
  // Cancel goes back to the saved row, so it shows only when there is one, and not while a request
  // is running.
  cancel_->setVisible(!saving_ && saved_);
  key_->setColor(focused_ ? Palette::textSecondary : Palette::textHint);
}

bool SecretField::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editor_) {
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      focused_ = event->type() == QEvent::FocusIn;
      entryBox_->setFocused(focused_);
      refresh();
      // Every loss of focus commits, including one caused by switching to another window. An empty
      // text sends nothing.
      if (!focused_) {
        commit();
      }
      break;
    // Accepting the shortcut override keeps the key from triggering a shortcut elsewhere in the
    // window; it then arrives as a key press, which is swallowed here too.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
      if (leaksSecret(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
      }
      break;
    default:
      break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SecretField::swapBoxes(QWidget *leaving, QWidget *entering) {
  // A swap that comes during a glide first ends the old one, so the parked box is back in its
  // place before anything is measured or pictured.
  endSwap();
  const bool glides = isVisible() && leaving->isVisible() && !reduceMotion();
  // The picture and place of the box going must be taken while it still shows. With the field off
  // screen or motion reduced, the boxes just change places.
  if (glides) {
    leaving_ = WidgetPicture::take(leaving);
    leavingAt_ = leaving->geometry();
  }
  leaving->setVisible(false);
  entering->setVisible(true);
  if (!glides) {
    return;
  }
  // The layout has to run now: until then the coming box has no valid geometry, and enteringAt_
  // would record a wrong place to draw and restore it.
  layout()->activate();
  entering_ = entering;
  enteringAt_ = entering->geometry();
  WidgetPicture::park(entering);
  swap_.start(Motion::glide(Motion::glideDuration));
  swapFrame_ = connect(&FrameClock::shared(), &FrameClock::frame, this, &SecretField::followSwap);
  update();
}

void SecretField::followSwap() {
  if (!swap_.isRunning()) {
    endSwap();
    return;
  }
  // A new layout pass puts the coming box back in place; it stays a picture until the end.
  if (entering_ && !WidgetPicture::isParked(entering_)) {
    enteringAt_ = entering_->geometry();
    WidgetPicture::park(entering_);
  }
}

void SecretField::endSwap() {
  // Calling this with no glide under way is harmless, as swapBoxes() and hideEvent() do: the
  // connection is then empty and entering_ is null.
  disconnect(swapFrame_);
  if (entering_) {
    // The parked box gets its recorded place back at once, and the invalidated layout settles it
    // properly on its next pass.
    entering_->setGeometry(enteringAt_);
    entering_ = nullptr;
    layout()->invalidate();
  }
  leaving_ = QPixmap();
  if (swap_.isRunning()) {
    swap_.finish();
  }
  update();
}

void SecretField::paintEvent(QPaintEvent *) {
  if (!swap_.isRunning()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Both boxes are drawn from one value. At 0.25 the one going has opacity 0.75 and scale 0.995,
  // the one coming 0.25 and 0.985. The coming box is pictured anew in each paint, so keys typed
  // during the glide show up.
  const double shown = swap_.value();
  drawSwapping(painter, leaving_, leavingAt_, 1 - shown);
  if (entering_) {
    drawSwapping(painter, WidgetPicture::take(entering_), enteringAt_, shown);
  }
}

void SecretField::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  endSwap();
  // A field that leaves the screen keeps nothing of what was typed in it.
  if (!saving_ && !event->spontaneous()) {
    wipe();
  }
}

} // namespace vto
