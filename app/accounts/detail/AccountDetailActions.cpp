// What the account page does: it waits for the skeleton and loads the mailbox and its history,
// follows the tab, range and form edits, and runs the footer's and the settings tab's actions
// (copy, check, reconnect, pause, resume, remove, Rampup, save, DNS check) through the store.
#include "accounts/detail/AccountDetail.h"

#include "accounts/AccountsStore.h"
#include "accounts/connect/ReconnectModal.h"
#include "accounts/detail/AccountDetailSettings.h"
#include "core/AppModel.h"
#include "core/Router.h"

#include "api/Clock.h"
#include "design/controls/VtoSegmented.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/images/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <chrono>

namespace vto {

// The delayed skeleton and the two loads start together. If there is a mailbox to show before the
// delay runs out, the skeleton stays off, so a quick load does not flash it.
void AccountDetail::startAppearance() {
  if (model_) {
    QPointer<AccountDetail> self(this);
    Clock *clock = &model_->clock();
    skeletonDelay_ = TaskHandle::start([self, clock](CancelToken cancel) -> QCoro::Task<> {
      co_await clock->sleep(std::chrono::milliseconds(skeletonDelayMs), cancel);
      // The page can be destroyed during the sleep, so self has to be tested before shown() is
      // called through it.
      if (!self || cancel.isCancelled() || self->shown()) {
        co_return;
      }
      self->showSkeleton_ = true;
      self->refresh();
    });
  }
  load(false);
  loadHistory();
}

void AccountDetail::setTab(Tab tab) {
  if (tab_ == tab) {
    return;
  }
  // Set before the tab control is told, so that a selection signal leading back here would stop at
  // the test above.
  tab_ = tab;
  tabs_->setSelection(tab == Tab::activity ? QStringLiteral("activity")
                                           : QStringLiteral("settings"));
  refresh();
}

void AccountDetail::setRange(qint64 days) {
  if (range_ == days) {
    return;
  }
  // loadHistory builds its lookup key from range_, so the new value has to be in place first.
  range_ = days;
  if (rangeControl_) {
    rangeControl_->setSelection(days);
  }
  loadHistory();
  refresh();
}

// Changes form_ alone and leaves filled_ as it was, because save compares the two to find what the
// user touched. Until the form is filled, an edit is dropped.
void AccountDetail::edit(const std::function<void(SettingsForm &)> &change) {
  if (!form_) {
    return;
  }
  change(*form_);
  if (settings_) {
    settings_->refresh();
  }
  refreshFooter(shown());
  emit changed();
}

// Fills the form once. Later calls return at once, so an answer that arrives after the user began
// typing does not overwrite the edits. filled_ keeps the starting values as the base for patch.
void AccountDetail::fillForm() {
  if (form_) {
    return;
  }
  if (const std::optional<Mailbox> mailbox = shown()) {
    form_ = SettingsForm(*mailbox);
    filled_ = form_;
  }
}

void AccountDetail::load(bool force) {
  error_.reset();
  if (store_.isNull()) {
    return;
  }
  // Details the store already holds are used without a request, unless force is set.
  if (!force && store_->details().contains(mailboxId_)) {
    fillForm();
    refresh();
    return;
  }
  refresh();
  QPointer<AccountDetail> self(this);
  QPointer<AccountsStore> store = store_;
  const QString id = mailboxId_;
  loading_ = TaskHandle::start([self, store, id](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto loading = store->loadMailbox(id, cancel);
    const auto answer = co_await loading;
    if (!self) {
      co_return;
    }
    if (answer) {
      // The form may have been filled, and edited, while the request ran; in that case the answer
      // leaves it alone.
      if (!self->form_) {
        self->form_ = SettingsForm(*answer);
        self->filled_ = self->form_;
      }
    } else {
      const APIError error = answer.error();
      if (error.isCancelled()) {
        co_return;
      }
      // A failure is recorded only when the store has no copy of the mailbox to fall back on.
      if (!store || !store->mailbox(id)) {
        self->error_ = error;
      }
    }
    self->fillForm();
    self->refresh();
  });
}

void AccountDetail::loadHistory() {
  historyError_.reset();
  if (store_.isNull()) {
    return;
  }
  // The key joins id and range, so mailbox m1 over 30 days is looked up as m1:30 and each range
  // has an entry of its own.
  const QString key = mailboxId_ + QLatin1Char(':') + QString::number(range_);
  if (store_->history().contains(key)) {
    // A range the store already holds needs no request, so an empty handle takes the place of any
    // earlier load.
    historyLoad_ = TaskHandle();
    refresh();
    return;
  }
  refresh();
  QPointer<AccountDetail> self(this);
  QPointer<AccountsStore> store = store_;
  // Copied for the task, since range_ can change while the request is still running.
  const QString id = mailboxId_;
  const qint64 days = range_;
  historyLoad_ = TaskHandle::start([self, store, id, days](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto loading = store->loadHistory(id, days, cancel);
    const auto answer = co_await loading;
    // Only a real failure goes on from here. answer is tested before error() is read, because an
    // error exists only when there is no result.
    if (!self || answer || answer.error().isCancelled()) {
      co_return;
    }
    self->historyError_ = answer.error().userMessage();
    self->refresh();
  });
}

void AccountDetail::copyAddress() {
  const std::optional<Mailbox> mailbox = shown();
  if (!mailbox || model_.isNull()) {
    return;
  }
  copyPlainText(mailbox->address);
  // Nothing answers whether the clipboard took it: reading it back tells.
  if (QGuiApplication::clipboard()->text() != mailbox->address) {
    model_->toasts()->show(QStringLiteral("Couldn\u2019t copy. Select the address and copy it."),
                           Toasts::Tone::error);
    return;
  }
  copied_ = true;
  refresh();
  QPointer<AccountDetail> self(this);
  Clock *clock = &model_->clock();
  // A second copy within the delay puts a new timer in this handle. The cancel test keeps a
  // cancelled timer from clearing the mark early.
  copiedReset_ = TaskHandle::start([self, clock](CancelToken cancel) -> QCoro::Task<> {
    co_await clock->sleep(std::chrono::milliseconds(copiedMs), cancel);
    if (!self || cancel.isCancelled()) {
      co_return;
    }
    self->copied_ = false;
    self->refresh();
  });
}

// Runs work through the store, then hands the page to done if the page still exists. The task
// holds guarded pointers, so a page closed in the meantime is noticed instead of called. done may
// be empty, which the test before the call allows for.
void AccountDetail::act(std::function<QCoro::Task<>(AccountsStore *, CancelToken)> work,
                        std::function<void(AccountDetail *)> done) {
  if (store_.isNull()) {
    return;
  }
  QPointer<AccountDetail> self(this);
  QPointer<AccountsStore> store = store_;
  store_->run([self, store, work = std::move(work),
               done = std::move(done)](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto running = work(store, cancel);
    co_await running;
    if (self && done) {
      done(self);
    }
  });
}

void AccountDetail::checkConnection() {
  const std::optional<Mailbox> mailbox = shown();
  if (!mailbox || busy_) {
    return;
  }
  // Turns away a second check until the done step below clears it.
  busy_ = true;
  refresh();
  // The task gets its own copy of the mailbox, so it does not depend on what the page shows later.
  act([m = *mailbox](AccountsStore *store,
                     CancelToken cancel) { return store->testConnection(m, std::move(cancel)); },
      [](AccountDetail *page) {
        page->busy_ = false;
        page->refresh();
      });
}

void AccountDetail::reconnect() {
  const std::optional<Mailbox> mailbox = shown();
  if (!mailbox || model_.isNull()) {
    return;
  }
  // The reconnect modal takes the page's place; this page goes with the present.
  ReconnectModal::open(store_, *mailbox, model_);
}

void AccountDetail::pause() {
  if (const std::optional<Mailbox> mailbox = shown()) {
    act([m = *mailbox](AccountsStore *store, CancelToken cancel) {
      return store->pause(m, std::move(cancel));
    });
  }
}

void AccountDetail::resume() {
  if (const std::optional<Mailbox> mailbox = shown()) {
    act([m = *mailbox](AccountsStore *store, CancelToken cancel) {
      return store->resume(m, std::move(cancel));
    });
  }
}

// Goes to the store directly and not through act, because it needs to know whether the removal
// took place, and the work given to act returns no value.
void AccountDetail::remove() {
  const std::optional<Mailbox> mailbox = shown();
  if (!mailbox || store_.isNull()) {
    return;
  }
  QPointer<AccountDetail> self(this);
  QPointer<AccountsStore> store = store_;
  QPointer<AppModel> model = model_;
  const Mailbox m = *mailbox;
  // The confirmation stands over the page and gives it back as it was when cancelled; only a
  // removal closes it.
  store_->run([self, store, model, m](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto removing = store->remove(m, cancel);
    const bool removed = co_await removing;
    // If this page is already gone, the overlay now open may be a different one, so it is left
    // alone.
    if (removed && self && model) {
      model->overlays()->dismiss();
    }
  });
}

void AccountDetail::openRampup() {
  const std::optional<Mailbox> mailbox = shown();
  // The model's session must be the very object the store works with; otherwise the mailbox in
  // hand could belong to a session that is no longer the current one.
  if (!mailbox || model_.isNull() || store_.isNull() || !model_->session() ||
      model_->session().get() != store_->session()) {
    return;
  }
  // Dismissing ends this page: what follows uses copies only. Without a hook from the shell
  // only the ramp-up page shows.
  const RampupHook hook = rampup_;
  const Mailbox m = *mailbox;
  const QPointer<AppModel> model = model_;
  model->overlays()->dismiss();
  if (hook) {
    hook(m);
  } else if (model && model->router()) {
    model->router()->go(Page::rampup);
  }
}

void AccountDetail::save() {
  if (!form_ || !filled_ || saving_ || store_.isNull()) {
    return;
  }
  if (trackingProblem(form_->trackingDomain)) {
    return; // the message already stands under the field
  }
  problem_.reset();
  const std::optional<Mailbox> mailbox = shown();
  if (!mailbox) {
    return;
  }
  // The patch holds touched fields whose cleaned value differs from the mailbox. With a saved name
  // "Ada", typing "Ada " trims back to the same name, so the patch is empty and the page closes
  // without a request.
  const MailboxPatch patch = form_->patch(*mailbox, *filled_);
  if (patch.isEmpty()) {
    if (model_) {
      model_->overlays()->dismiss();
    }
    return;
  }
  // Set before the task starts, so a second save returns at the first test until an answer clears
  // it.
  saving_ = true;
  refresh();
  QPointer<AccountDetail> self(this);
  QPointer<AccountsStore> store = store_;
  QPointer<AppModel> model = model_;
  const Mailbox m = *mailbox;
  store_->run([self, store, model, m, patch](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto saving = store->save(m, patch, cancel);
    const std::optional<QString> failure = co_await saving;
    if (!self) {
      co_return;
    }
    self->saving_ = false;
    if (!failure) {
      if (model) {
        model->overlays()->dismiss();
      }
      co_return;
    }
    // Only a conflict shows the newer values, as its text says; any other failure keeps
    // every edit for another try.
    if (*failure == AccountsStore::conflictMessage() && store) {
      // Both form_ and filled_ take the newer values. If filled_ kept the old ones, the next patch
      // would treat the other side's changes as edits made here.
      if (const std::optional<Mailbox> latest = store->mailbox(self->mailboxId_)) {
        self->form_ = SettingsForm(*latest);
        self->filled_ = self->form_;
        if (self->settings_) {
          self->settings_->fill();
        }
      }
    }
    self->problem_ = *failure;
    self->refresh();
  });
}

void AccountDetail::checkDNS() {
  const std::optional<Mailbox> mailbox = shown();
  if (!mailbox || checking_) {
    return;
  }
  checking_ = true;
  refresh();
  QPointer<AppModel> model = model_;
  const Mailbox m = *mailbox;
  store_->run([self = QPointer<AccountDetail>(this), store = store_, model,
               m](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto checking = store->checkTrackingDomain(m, cancel);
    const std::optional<TrackingDomainCheck::Check> check = co_await checking;
    // The result is announced even if the page has closed, since the toast needs just the model.
    // No result means no toast.
    if (check && model) {
      if (check->ok) {
        model->toasts()->show(m.trackingDomain.value_or(QStringLiteral("The tracking domain")) +
                                  QStringLiteral(" is verified"),
                              Toasts::Tone::success);
      } else {
        model->toasts()->show(check->message.value_or(QStringLiteral("No CNAME to ") +
                                                      check->expected + QStringLiteral(" yet.")),
                              Toasts::Tone::error);
      }
    }
    // Runs after any outcome, including no result, so the check can be started again.
    if (self) {
      self->checking_ = false;
      self->refresh();
    }
  });
}

} // namespace vto
