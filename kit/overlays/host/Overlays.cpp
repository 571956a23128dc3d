/*
 * Holds the state behind floating UI: each operation rewrites a tooltip, menu, modal or heading
 * slot and emits its change signal, on which listeners read the slot again. A confirmation borrows
 * the modal slot: confirm() stores its shared state as pending, installs a dismissal hook, shows
 * the panel and suspends the calling coroutine. A button or the hook leads to answer(), while
 * dismiss(), present(), a further confirm() and the destructor go through answerPending(). Both
 * paths end in settle(), which records the result and queues the resumption. A form covered by a
 * confirmation waits in the suspended slot until endShownModal() puts it back.
 */
#include "overlays/host/Overlays.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Palette.h"

#include <QCoreApplication>
#include <QHBoxLayout>

#include <coroutine>

namespace vto {

// ---- the modal's widgets ---------------------------------------------------------------

namespace {

// The mark is a dynamic property, so it travels with the content widget itself; a widget never
// marked yields an invalid variant, which reads as false.
constexpr const char *fieldsUnfocusedKey = "vtoLeavesFieldsUnfocused";

} // namespace

void VtoModal::leaveFieldsUnfocused(QWidget *content) {
  content->setProperty(fieldsUnfocusedKey, true);
}

bool VtoModal::leavesFieldsUnfocused(const QWidget *content) {
  return content != nullptr && content->property(fieldsUnfocusedKey).toBool();
}

VtoModal::Widgets::Widgets(QWidget *content, QWidget *footer, QAbstractButton *defaultButton)
    : content(content), footer(footer), defaultButton(defaultButton) {}

VtoModal::Widgets::~Widgets() {
  // Widgets a panel took over belong to it; the rest were never shown.
  for (const QPointer<QWidget> &widget : {content, footer}) {
    // A QPointer is null here if its widget was already destroyed elsewhere, so only living
    // widgets without a parent are deleted.
    if (widget && !widget->parent()) {
      delete widget.data();
    }
  }
}

QWidget *VtoModal::content() const {
  return widgets ? widgets->content.data() : nullptr;
}

QWidget *VtoModal::footer() const {
  return widgets ? widgets->footer.data() : nullptr;
}

QAbstractButton *VtoModal::defaultButton() const {
  return widgets ? widgets->defaultButton.data() : nullptr;
}

// ---- confirmation state ----------------------------------------------------------------

// Shared by the confirmation's buttons, its dismissal hook and its waiting caller.
struct Overlays::Confirmation {
  QUuid modalId;
  bool answered = false;
  bool result = false;
  // Set by the awaiter once the caller has suspended; null before that and again once the caller
  // is being resumed.
  std::coroutine_handle<> waiter;
  bool resumeQueued = false;

  // Called from both settle() and await_suspend(), as the answer and the suspension can come in
  // either order. The first call finds the other half absent and returns; the second queues the
  // resumption.
  void resumeLater(const std::shared_ptr<Confirmation> &self) {
    if (!answered || !waiter || resumeQueued) {
      return;
    }
    resumeQueued = true;
    // The application object is the context rather than the model, so an answer given by the
    // model's destructor is still delivered. The lambda owns the state until it has run.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self] {
          // The handle is taken out before resuming, so it cannot be resumed a second time.
          if (auto handle = std::exchange(self->waiter, nullptr)) {
            handle.resume();
          }
        },
        Qt::QueuedConnection);
  }
};

// The copied modal shares ownership of its widget record, so replacing the form in the modal slot
// does not destroy widgets that no panel has adopted.
struct Overlays::Suspended {
  VtoModal modal;
  std::optional<ModalHeading> heading;
};

namespace {

// Suspends the asking coroutine until its confirmation is answered; it always resumes from
// the event loop, even when the answer came before it suspended.
template <typename Confirmation> class AnswerAwaiter {
public:
  // The state type is a template parameter because Overlays::Confirmation is private and cannot be
  // named here; confirm() lets it be deduced from the argument.
  explicit AnswerAwaiter(std::shared_ptr<Confirmation> state) : state_(std::move(state)) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    state_->waiter = handle;
    // If a listener dismissed the panel while confirm() was still showing it, the state is already
    // answered but had no waiter then; this call queues the resumption that settle() could not.
    state_->resumeLater(state_);
  }
  bool await_resume() const noexcept { return state_->result; }

private:
  std::shared_ptr<Confirmation> state_;
};

QWidget *confirmationBody(const QString &body) {
  return new TextBlock(body, vtoText(Tokens::Typography::body, Palette::textSecondary), true,
                       Qt::AlignLeft | Qt::AlignTop);
}

} // namespace

// ---- the model ---------------------------------------------------------------------------

Overlays::Overlays(QObject *parent) : QObject(parent) {}

Overlays::~Overlays() {
  // Only settles the state and emits nothing; the caller gets false later from the event loop.
  answerPending(false);
}

std::optional<VtoModal> Overlays::suspendedModal() const {
  if (!suspended_) {
    return std::nullopt;
  }
  return suspended_->modal;
}

void Overlays::setWindowSize(QSizeF size) {
  if (size == windowSize_) {
    return;
  }
  windowSize_ = size;
  emit windowSizeChanged();
}

void Overlays::showTooltip(const QString &text, const QRectF &anchor, TooltipPlacement placement) {
  if (menu_) {
    return; // no tooltip while a menu is open
  }
  tooltip_ = Tooltip{QUuid::createUuid(), text, anchor, placement};
  emit tooltipChanged();
}

void Overlays::hideTooltip() {
  if (!tooltip_) {
    return;
  }
  tooltip_.reset();
  emit tooltipChanged();
}

void Overlays::showMenu(QList<VtoMenuItem> items, const QRectF &anchor, MenuPlacement placement,
                        double minWidth, std::optional<QString> search,
                        std::function<void()> onClose, std::function<QList<VtoMenuItem>()> source,
                        QObject *opener) {
  tooltip_.reset();
  emit tooltipChanged();
  disconnect(openerGone_);
  // The id ties the opener's destroyed handler to this one menu, so it leaves a later menu in the
  // slot alone.
  const QUuid id = QUuid::createUuid();
  menu_ = Menu{id,
               std::move(items),
               anchor,
               placement,
               minWidth,
               std::move(search),
               std::move(onClose),
               std::move(source),
               opener};
  if (opener != nullptr) {
    openerGone_ = connect(opener, &QObject::destroyed, this, [this, id] {
      if (!menu_ || menu_->id != id) {
        return;
      }
      disconnect(openerGone_);
      // Sent while the menu is still in its slot, so listeners can prepare before menuChanged()
      // reports it empty.
      emit menuOpenerGone();
      menu_.reset();
      emit menuChanged();
    });
  }
  emit menuChanged();
}

void Overlays::closeMenu() {
  disconnect(openerGone_);
  // The menu is moved to a local first, so onClose may open another menu without destroying the
  // function that is running.
  const std::optional<Menu> closed = std::exchange(menu_, std::nullopt);
  emit menuChanged();
  if (closed && closed->onClose) {
    closed->onClose();
  }
}

void Overlays::setModal(std::optional<VtoModal> modal) {
  modal_ = std::move(modal);
  emit modalChanged();
}

void Overlays::setHeading(std::optional<ModalHeading> heading) {
  if (heading == heading_) {
    return;
  }
  heading_ = std::move(heading);
  emit headingChanged();
}

void Overlays::present(const QString &title, const std::optional<QString> &description,
                       double width, const WidgetBuilder &content, const WidgetBuilder &footer) {
  setHeading(std::nullopt);
  // Both builders run before the old modal is answered or replaced. A missing or null body becomes
  // an empty widget, while a missing footer stays null.
  QWidget *body = content ? content() : nullptr;
  auto widgets = std::make_shared<VtoModal::Widgets>(body != nullptr ? body : new QWidget,
                                                     footer ? footer() : nullptr, nullptr);
  // A present replaces the modal on screen for good: a confirmation there answers false, and
  // the form it stood over is not coming back.
  answerPending(false);
  suspended_.reset();
  setModal(VtoModal{QUuid::createUuid(), title, description, width, std::move(widgets)});
}

void Overlays::dismiss() {
  // The kept form is dropped first, and answerPending() leaves the modal slot alone, so the slot
  // has to be cleared explicitly below.
  suspended_.reset();
  answerPending(false);
  setModal(std::nullopt);
}

void Overlays::retitle(const QString &title, const std::optional<QString> &description) {
  setHeading(ModalHeading{title, description});
}

void Overlays::close() {
  // The hook answers the confirmation, which takes the modal away itself.
  if (auto hook = std::exchange(onModalDismiss_, nullptr)) {
    hook();
    return;
  }
  setModal(std::nullopt);
}

void Overlays::closeAll() {
  // With the kept form gone, answering the confirmation in close() empties the modal slot instead
  // of bringing the form back.
  suspended_.reset();
  close();
  closeMenu();
  hideTooltip();
}

void Overlays::settle(const std::shared_ptr<Confirmation> &confirmation, bool result) {
  if (confirmation->answered) {
    return;
  }
  confirmation->answered = true;
  confirmation->result = result;
  confirmation->resumeLater(confirmation);
}

void Overlays::answerPending(bool result) {
  if (!pending_) {
    return;
  }
  // The pending slot is emptied before settling, so awaitsAnswer() is already false when the
  // result is recorded.
  settle(std::exchange(pending_, nullptr), result);
  onModalDismiss_ = nullptr;
}

void Overlays::answer(const std::shared_ptr<Confirmation> &confirmation, bool result) {
  if (confirmation->answered) {
    return;
  }
  if (pending_ == confirmation) {
    answerPending(result);
  } else {
    settle(confirmation, result);
  }
  // The id check leaves the slot alone when another modal has meanwhile taken the confirmation's
  // place.
  if (modal_ && modal_->id == confirmation->modalId) {
    endShownModal();
  }
}

void Overlays::endShownModal() {
  if (!suspended_) {
    setModal(std::nullopt);
    return;
  }
  // The form comes back as it was, heading included.
  const std::unique_ptr<Suspended> form = std::move(suspended_);
  const bool headingDiffers = form->heading != heading_;
  // The heading is restored before the modal is announced, so a modalChanged() listener never
  // pairs the returning form with the confirmation's heading. Its own signal follows afterwards.
  heading_ = form->heading;
  setModal(form->modal);
  if (headingDiffers) {
    emit headingChanged();
  }
}

// The strings are taken by value so that they live in the coroutine frame rather than depend on
// the caller's copies.
QCoro::Task<bool> Overlays::confirm(QString title, QString body, QString confirmLabel,
                                    QString cancelLabel, ButtonVariant tone) {
  auto confirmation = std::make_shared<Confirmation>();
  confirmation->modalId = QUuid::createUuid();

  // Over a confirmation: that one answers false and whatever it stood over stays kept. Over a
  // form: the form is kept, with its heading, to come back afterwards.
  if (pending_) {
    answerPending(false);
  } else if (modal_) {
    suspended_ = std::make_unique<Suspended>(Suspended{*modal_, heading_});
  }
  setHeading(std::nullopt);

  auto *footer = new QWidget;
  auto *row = new QHBoxLayout(footer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s2));
  row->addStretch(1);
  auto *cancel = new VtoButton(cancelLabel, std::nullopt, ButtonVariant::secondary);
  auto *ok = new VtoButton(confirmLabel, std::nullopt, tone);
  row->addWidget(cancel, 0, Qt::AlignVCenter);
  row->addWidget(ok, 0, Qt::AlignVCenter);
  // Buttons and hook hold the state weakly: a click after the confirmation has ended and its state
  // is gone finds nothing to lock and does nothing.
  const std::weak_ptr<Confirmation> weak = confirmation;
  const auto answering = [this, weak](bool result) {
    return [this, weak, result] {
      if (const auto state = weak.lock()) {
        answer(state, result);
      }
    };
  };
  connect(cancel, &VtoButton::clicked, this, answering(false));
  connect(ok, &VtoButton::clicked, this, answering(true));

  // The pending state and hook are in place before setModal() emits, so a listener that calls
  // close() at once already reaches this confirmation.
  pending_ = confirmation;
  onModalDismiss_ = answering(false);
  auto widgets = std::make_shared<VtoModal::Widgets>(confirmationBody(body), footer, ok);
  setModal(VtoModal{confirmation->modalId, title, std::nullopt, Tokens::Size::modalMd,
                    std::move(widgets)});

  // Nothing of the model is touched after the wait: the model may be gone by then. The
  // awaiter is named: g++ 12 destroys temporaries of a co_await operand twice.
  AnswerAwaiter answered(std::move(confirmation));
  co_return co_await answered;
}

} // namespace vto
