/*
 * Edits one value in a line edit and sends it through a commit function, one call at a time.
 * Typing only marks the text as edited; Return, losing focus and the clear button lead to save(),
 * which compares the text with value_ and hands a changed one to run(). A pasted address goes
 * through takeAddress() to run() with the paste hook instead. Requests made during a call are
 * remembered in saveAgain_ and addressAgain_ and taken up by run() when the answer arrives. The
 * saved value itself changes only through setValue().
 */
#include "inboxsetup/project/fields/SetupField.h"

#include "inboxsetup/project/fields/CloseGlyph.h"
#include "inboxsetup/project/fields/SetupErrorLine.h"
#include "inboxsetup/project/fields/SetupInputBox.h"
#include "inboxsetup/project/fields/SetupMark.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/TextBlock.h"
#include "design/controls/TextInputLook.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <utility>

namespace vto {

namespace {

constexpr double fieldNumberWidth = 120;
constexpr double fieldClearSide = 18;

} // namespace

SetupField::SetupField(const QString &placeholder, const QString &value, SetupFieldOptions options,
                       SetupPasteAddress onPasteAddress, SetupCommit commit, Clock &clock,
                       QWidget *parent)
    : QWidget(parent), value_(value), options_(std::move(options)),
      onPasteAddress_(std::move(onPasteAddress)), commit_(std::move(commit)), clock_(clock),
      box_(new SetupInputBox(this)), editor_(new QLineEdit(value, box_)),
      status_(new SetupMark(box_)), errorLine_(new SetupErrorLine(true, box_, this)),
      lastText_(value) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(SetupInputBox::messageGap));
  column->addWidget(box_);
  column->addWidget(errorLine_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  box_->setFixedHeight(int(SetupInputBox::boxHeight));
  auto *row = new QHBoxLayout(box_);
  row->setContentsMargins(int(SetupInputBox::boxPadX), 0, int(SetupInputBox::boxPadX), 0);
  row->setSpacing(int(SetupInputBox::boxGap));
  if (options_.icon) {
    icon_ = new SetupMark(box_);
    icon_->show(*options_.icon, Palette::textHint, SetupInputBox::iconStroke, false, true);
    row->addWidget(icon_);
  }
  editor_->setFrame(false);
  editor_->setPlaceholderText(placeholder);
  editor_->setFont(VtoType::body());
  editor_->setAccessibleName(placeholder);
  // Focus goes to the line edit and not to this widget, so its focus events are caught with a
  // filter.
  editor_->installEventFilter(this);
  if (options_.number) {
    editor_->setMaximumWidth(int(fieldNumberWidth));
    editor_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  row->addWidget(editor_, options_.number ? 0 : 1);
  if (options_.trailing) {
    trailing_ =
        new TextBlock(*options_.trailing, vtoText(Tokens::Typography::body, Palette::textHint),
                      false, Qt::AlignLeft | Qt::AlignVCenter, box_);
    row->addWidget(trailing_);
  }
  if (options_.number) {
    // A number entry does not stretch, so this takes the spare width and keeps the status slot at
    // the right edge.
    row->addStretch(1);
  }
  // The status mark and the clear button lie over each other in one slot of fixed size, so the row
  // does not shift when one gives way to the other.
  auto *slot = new QWidget(box_);
  slot->setFixedSize(int(fieldClearSide), int(fieldClearSide));
  status_->setParent(slot);
  status_->move((slot->width() - status_->width()) / 2, (slot->height() - status_->height()) / 2);
  if (options_.clearable) {
    clear_ = closeGlyph(fieldClearSide, QStringLiteral("Clear"), slot);
    clear_->hide();
    connect(clear_, &QAbstractButton::clicked, this, &SetupField::clear);
  }
  row->addWidget(slot);
  box_->addEditor(editor_);
  applyPointer(box_, VtoCursor::text);

  // textEdited comes from the user's changes alone, not from setText(), so text put in by code
  // never counts as edited.
  connect(editor_, &QLineEdit::textEdited, this, &SetupField::edited);
  connect(editor_, &QLineEdit::returnPressed, this, &SetupField::save);
  connect(box_, &SetupInputBox::hoverChanged, this, [this] { refreshStatus(); });
}

SetupField::~SetupField() = default;

QString SetupField::text() const {
  return editor_->text();
}

void SetupField::setPlaceholder(const QString &placeholder) {
  editor_->setPlaceholderText(placeholder);
}

void SetupField::setValue(const QString &value) {
  // Stored even when the text below is kept, so that the next save() compares against the current
  // saved value.
  value_ = value;
  // What the user is typing, a refused text and one waiting to go stay until the user edits or
  // commits again.
  if (focused_ || saveAgain_ || errorLine_->message() || editor_->text() == value) {
    return;
  }
  editor_->setText(value);
  lastText_ = value;
  edited_ = false;
  refreshStatus();
}

void SetupField::edited(const QString &text) {
  setError(std::nullopt);
  edited_ = true;
  // Read from the text as it stands, typed or pasted.
  if (onPasteAddress_) {
    if (auto parts = splitAddress(text)) {
      takeAddress(std::move(*parts));
      return;
    }
  }
  lastText_ = text;
  refreshStatus();
}

void SetupField::takeAddress(std::pair<QString, QString> parts) {
  editor_->setText(parts.first);
  lastText_ = parts.first;
  refreshStatus();
  if (saving_) {
    // A second address taken during the same commit replaces the first, so only the latest reaches
    // the hook.
    addressAgain_ = std::move(parts);
    saveAgain_ = true;
    return;
  }
  // The hook does not commit the local part: Return or leaving the field does, unless the
  // hook's own save made it the saved value.
  run([hook = onPasteAddress_, parts = std::move(parts)] {
    return hook(parts.first, parts.second);
  });
}

std::optional<std::pair<QString, QString>> SetupField::splitAddress(const QString &text) {
  // Only the first "@" splits: "a@b@c" gives "a" and "b@c".
  const qsizetype at = text.indexOf(QLatin1Char('@'));
  if (at < 0) {
    return std::nullopt;
  }
  const QString local = text.left(at).trimmed().toLower();
  const QString domain = text.mid(at + 1).trimmed().toLower();
  if (local.isEmpty() || domain.isEmpty()) {
    return std::nullopt;
  }
  return std::pair{local, domain};
}

void SetupField::save() {
  if (saving_) {
    // An edit committed while the last one is on its way goes once that one has answered,
    // so that it is neither lost nor sent out of order.
    saveAgain_ = true;
    return;
  }
  // A waiting address goes before the text is compared, since its local part alone may equal
  // value_ and the domain would then not be sent. The exchange empties the slot, so the address
  // goes to the hook once.
  if (auto parts = std::exchange(addressAgain_, std::nullopt)) {
    takeAddress(std::move(*parts));
    return;
  }
  const QString text = editor_->text();
  if (text == value_) {
    return;
  }
  if (!edited_) {
    // The saved value changed while the field had focus and the user typed nothing: the
    // field catches up instead of sending back the older text.
    editor_->setText(value_);
    lastText_ = value_;
    refreshStatus();
    return;
  }
  run([commit = commit_, text] { return commit(text); });
}

// setText() does not reach edited(), so its work is repeated here. Without edited_ set, save()
// would take the empty text for an outdated one and put the saved value back.
void SetupField::clear() {
  editor_->setText(QString());
  setError(std::nullopt);
  lastText_.clear();
  edited_ = true;
  save();
}

void SetupField::commitPending() {
  if (focused_ && editor_->text() != value_) {
    save();
  }
}

// Runs a commit or the paste hook and deals with its answer. The saving flag goes up before
// committed() is emitted, so a slot that calls save() queues a repeat and does not start a second
// call.
void SetupField::run(std::function<QCoro::Task<SaveOutcome>()> action) {
  setSaving(true);
  emit committed();
  commitTask_ = TaskHandle::start([this, action = std::move(action)]() -> QCoro::Task<> {
    QPointer self(this);
    auto saving = action();
    const SaveOutcome outcome = co_await saving;
    // The field may have been destroyed during the wait, so no member is touched before this
    // check.
    if (!self) {
      co_return;
    }
    setSaving(false);
    // Cleared whatever the outcome. A refusal returns before using it, so the refused text is not
    // sent again at once but stays for the user to change.
    const bool again = std::exchange(saveAgain_, false);
    if (outcome.kind == SaveOutcome::Kind::refused) {
      setError(outcome.message);
      co_return;
    }
    if (outcome.isSaved()) {
      // During the save the user may have typed on and setValue() may have brought the new value,
      // so the text counts as edited only if it still differs.
      edited_ = editor_->text() != value_;
      showSaved();
    }
    if (again) {
      // Reads the text as it is now: with "a" on its way and saves asked for at "ab" and "abc",
      // only "abc" follows.
      save();
    }
  });
}

void SetupField::showSaved() {
  saved_ = true;
  refreshStatus();
  // Handles of finished timers are dropped at each save, so the list holds no more than the waits
  // still running and the new one.
  std::erase_if(savedTimers_, [](const TaskHandle &timer) { return !timer.isRunning(); });
  savedTimers_.push_back(TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
    QPointer self(this);
    if (!co_await clock_.sleep(savedFor, cancel) || !self) {
      co_return;
    }
    saved_ = false;
    refreshStatus();
  }));
}

const std::optional<QString> &SetupField::error() const {
  return errorLine_->message();
}

void SetupField::setError(std::optional<QString> error) {
  errorLine_->setMessage(std::move(error));
}

void SetupField::setSaving(bool saving) {
  saving_ = saving;
  refreshStatus();
}

// Picks what the slot shows from the current flags: the loader wins over the check mark, and the
// clear button gets its turn only when neither shows. Call it after changing a flag it reads, as
// nothing else updates the slot.
void SetupField::refreshStatus() {
  bool showClear = false;
  if (saving_) {
    status_->show(QString(Icons::loader), Palette::textHint, SetupInputBox::loaderStroke);
  } else if (saved_) {
    status_->show(QString(Icons::check), Palette::success, SetupInputBox::iconStroke, true);
  } else {
    status_->hide();
    showClear = clear_ != nullptr && !editor_->text().isEmpty() && (focused_ || box_->isHovered());
  }
  if (clear_ != nullptr) {
    clear_->fadeTo(showClear);
  }
  if (icon_ != nullptr) {
    icon_->setColor(focused_ ? Palette::textSecondary : Palette::textHint);
  }
}

bool SetupField::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editor_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // Updated before save() runs, so the box and the marks already show the field as left. The
    // reason for the focus loss is not looked at: switching to another window commits too.
    focused_ = event->type() == QEvent::FocusIn;
    box_->setFocused(focused_);
    refreshStatus();
    if (!focused_) {
      save();
    }
  }
  // The event is passed on, so the line edit still handles its own focus change.
  return QWidget::eventFilter(watched, event);
}

} // namespace vto
