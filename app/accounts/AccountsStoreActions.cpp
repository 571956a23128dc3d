// The actions on one mailbox: pause and resume, the connection test and the job it starts,
// removal, saving its settings, the tracking domain's check, a new sign-in, and a new account.
#include "accounts/AccountsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "design/controls/VtoButtonStyle.h"
#include "models/jobs/Job.h"
#include "models/mailboxes/MailboxConnectionIn.h"
#include "models/mailboxes/RequestsMailboxes.h"

#include <algorithm>
#include <chrono>

namespace vto {

namespace {

const QString notSignedIn = QStringLiteral("Not signed in.");

// `doing` lands in text the user reads. `runAction` passes its action key here, so a key has to
// read as an English verb, as "pause" does.
QString couldnt(const QString &doing, const QString &address) {
  return QStringLiteral("Couldn\u2019t ") + doing + QLatin1Char(' ') + address + QLatin1Char('.');
}

} // namespace

QCoro::Task<> AccountsStore::pause(Mailbox mailbox, CancelToken cancel) {
  const QString message = mailbox.address + QStringLiteral(" paused");
  // Copied out before the move below: arguments are evaluated in no fixed order, so reading
  // `mailbox.id` in the same call could find it moved from.
  const QString id = mailbox.id;
  return runAction(std::move(mailbox), QStringLiteral("pause"), Requests::pauseMailbox(id), message,
                   std::move(cancel));
}

QCoro::Task<> AccountsStore::resume(Mailbox mailbox, CancelToken cancel) {
  const QString message =
      mailbox.address + QStringLiteral(" resumed. Checking the connection\u2026");
  const QString id = mailbox.id;
  return runAction(std::move(mailbox), QStringLiteral("resume"), Requests::resumeMailbox(id),
                   message, std::move(cancel));
}

QCoro::Task<> AccountsStore::runAction(Mailbox mailbox, QString key, APIRequest<Mailbox> request,
                                       QString message, CancelToken cancel) {
  // A second action on a mailbox still in flight is dropped, not queued. Actions on different
  // mailboxes run side by side.
  if (session_.isNull() || busy_.contains(mailbox.id)) {
    co_return;
  }
  QPointer<AccountsStore> self(this);
  const QString id = mailbox.id;
  // Must come before the first wait, or a second click could pass the test above.
  setBusy(id, true);
  // Any key other than "pause" is treated as a resume: the row goes to verifying and loses its
  // pause reason.
  const bool pausing = key == QLatin1String("pause");
  // Shows the expected outcome before the service answers. The parameter `mailbox` is left
  // untouched, as it is the copy that puts the row back on failure.
  page_->update([&](MailboxPage &page) {
    for (Mailbox &item : page.items) {
      if (item.id == id) {
        item.status = pausing ? MailboxStatus::paused : MailboxStatus::verifying;
        item.pausedReason = pausing ? std::optional(QStringLiteral("Paused by you")) : std::nullopt;
        return;
      }
    }
  });

  auto sending = session_->send(std::move(request), cancel);
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  if (answer) {
    self->replaceRow(id, *answer);
    // An open account page reads the held copy: it follows the new status too.
    if (self->details_.contains(id)) {
      self->putDetail(id, *answer);
    }
    self->toast(message);
  } else {
    self->replaceRow(id, mailbox);
    self->report(answer.error(), couldnt(key, mailbox.address));
  }
  // Runs after success and failure alike, so the list ends with the service's own state. The
  // mailbox stays busy until then.
  auto reloading = self->reload(cancel);
  co_await reloading;
  if (self) {
    // While the store lives, each path from `setBusy(id, true)` ends here. An early return added
    // in between must clear the mark itself, or later actions on this mailbox are turned away.
    self->setBusy(id, false);
  }
}

void AccountsStore::showJobResult(const QString &address, const std::optional<Job> &job) {
  if (!job) {
    return;
  }
  // Any state but "done" is told as a failure, with the job's own error when it has one, else the
  // general words.
  if (job->state == QLatin1String("done")) {
    toast(address + QStringLiteral(" connected"));
    return;
  }
  toast(address + QStringLiteral(": ") +
            job->lastError.value_or(QStringLiteral("the connection check failed")),
        true);
}

QCoro::Task<> AccountsStore::followJob(QString jobId, Mailbox mailbox, CancelToken cancel) {
  if (session_.isNull()) {
    co_return;
  }
  QPointer<AccountsStore> self(this);
  auto waiting = session_->waitForJob(jobId, cancel);
  const std::optional<Job> job = co_await waiting;
  // The wait can be long, so store, session and token are all looked at again. A cancelled wait
  // shows no toast and reloads nothing.
  if (!self || self->session_.isNull() || cancel.isCancelled()) {
    co_return;
  }
  self->showJobResult(mailbox.address, job);
  auto reloading = self->reload(cancel);
  co_await reloading;
  if (!self) {
    co_return;
  }
  // Comes after the list reload because the fetch also writes the row, which then matches the
  // detail copy. It sends nothing when no detail is held, as after a test started from the table
  // alone.
  auto refreshing = self->refreshIfCached(mailbox.id, cancel);
  co_await refreshing;
}

QCoro::Task<> AccountsStore::testConnection(Mailbox mailbox, CancelToken cancel) {
  if (session_.isNull()) {
    co_return;
  }
  QPointer<AccountsStore> self(this);
  auto sending = session_->send(Requests::verifyMailbox(mailbox.id), cancel);
  auto accepted = co_await sending;
  if (!self) {
    co_return;
  }
  if (!accepted) {
    self->report(accepted.error(), couldnt(QStringLiteral("test"), mailbox.address));
    co_return;
  }
  // Plain tone, since the service has only accepted the test. The success or error toast follows
  // from `showJobResult`.
  self->toast(QStringLiteral("Testing ") + mailbox.address + QStringLiteral("\u2026"), false, true);
  auto following = self->followJob(accepted->jobId, mailbox, cancel);
  co_await following;
}

QCoro::Task<bool> AccountsStore::remove(Mailbox mailbox, CancelToken cancel) {
  if (session_.isNull()) {
    co_return false;
  }
  QPointer<AccountsStore> self(this);
  auto asking =
      session_->confirm(QStringLiteral("Remove ") + mailbox.address + QLatin1Char('?'),
                        QStringLiteral("It stops warming up and sending at once. Its history "
                                       "stays, and you can connect it again later."),
                        QStringLiteral("Remove"), ButtonVariant::danger);
  const bool confirmed = co_await asking;
  // The user may take any time to answer, so what was checked before the question is checked again
  // before anything is deleted.
  if (!self || !confirmed || self->session_.isNull() || cancel.isCancelled()) {
    co_return false;
  }
  auto sending = self->session_->send(Requests::deleteMailbox(mailbox.id, false), cancel);
  auto removed = co_await sending;
  if (!self) {
    co_return false;
  }
  if (!removed) {
    self->report(removed.error(), couldnt(QStringLiteral("remove"), mailbox.address));
    co_return false;
  }
  // `remove` gives the number of entries taken out, so the signal goes out only when a detail copy
  // was held.
  if (self->details_.remove(mailbox.id) > 0) {
    emit self->detailsChanged();
  }
  // Takes the row out at once instead of leaving it in view until the reload ends.
  self->page_->update([&](MailboxPage &page) {
    page.items.removeIf([&](const Mailbox &item) { return item.id == mailbox.id; });
  });
  self->toast(mailbox.address + QStringLiteral(" removed"));
  auto reloading = self->reload(cancel);
  co_await reloading;
  // True because the service removed the mailbox, whatever the reload brought. Nothing after that
  // wait touches the store, so it needs no further test.
  co_return true;
}

QCoro::Task<std::optional<QString>> AccountsStore::save(Mailbox mailbox, MailboxPatch patch,
                                                        CancelToken cancel) {
  if (session_.isNull()) {
    co_return notSignedIn;
  }
  // An unchanged form sends no request and shows no "Settings saved".
  if (patch.isEmpty()) {
    co_return std::nullopt;
  }
  QPointer<AccountsStore> self(this);
  QPointer<WorkspaceSession> session = session_;
  // The version the form started from goes along, which lets the service answer with a conflict
  // when the mailbox has changed since.
  auto sending =
      session_->send(Requests::updateMailbox(mailbox.id, patch, mailbox.version), cancel);
  auto answer = co_await sending;
  if (!self) {
    co_return std::nullopt;
  }
  if (!answer) {
    // The fetch puts the current mailbox, version included, into the detail copy and the row. The
    // user's next save can then start from it instead of meeting the same conflict.
    if (answer.error().isConflict()) {
      auto refetching = self->loadMailbox(mailbox.id, cancel);
      co_await refetching; // whatever it brings, the form says what happened
      co_return conflictMessage();
    }
    co_return answer.error().userMessage();
  }
  Mailbox saved = *answer;
  // Checks only a domain that was really changed: from "a.test" to "b.test" it asks, from "b.test"
  // to "b.test" or on clearing it does not.
  if (patch.trackingDomain && !patch.clearTrackingDomain &&
      mailbox.trackingDomain != patch.trackingDomain && session) {
    auto checking = session->send(Requests::checkTrackingDomain(mailbox.id), cancel);
    auto check = co_await checking;
    if (!self) {
      co_return std::nullopt;
    }
    // The settings are saved by now, so a check request that fails is passed over and `saved`
    // stays the update's answer. A check that ran but did not pass gives only a plain hint.
    if (check) {
      if (!check->check.ok) {
        self->toast(check->check.message.value_or(QStringLiteral("Point ") + *patch.trackingDomain +
                                                  QStringLiteral(" at ") + check->check.expected +
                                                  QStringLiteral(" with a CNAME, then check "
                                                                 "again.")),
                    false, true);
      }
      saved = check->mailbox;
    }
  }
  // Written after the check, so the held copies change once, with the later of the two answers.
  self->putDetail(mailbox.id, saved);
  self->replaceRow(mailbox.id, saved);
  self->toast(QStringLiteral("Settings saved"));
  co_return std::nullopt;
}

QCoro::Task<std::optional<TrackingDomainCheck::Check>>
AccountsStore::checkTrackingDomain(Mailbox mailbox, CancelToken cancel) {
  if (session_.isNull()) {
    co_return std::nullopt;
  }
  QPointer<AccountsStore> self(this);
  auto sending = session_->send(Requests::checkTrackingDomain(mailbox.id), std::move(cancel));
  auto answer = co_await sending;
  if (!self) {
    co_return std::nullopt;
  }
  if (!answer) {
    self->report(answer.error(), QStringLiteral("Couldn\u2019t check the tracking domain."));
    co_return std::nullopt;
  }
  self->putDetail(mailbox.id, answer->mailbox);
  self->replaceRow(mailbox.id, answer->mailbox);
  // A domain that did not pass is still returned, with `ok` false. None means there was no answer
  // to show.
  co_return answer->check;
}

QCoro::Task<std::optional<QString>>
AccountsStore::reconnect(Mailbox mailbox, MailboxConnectionIn connection, CancelToken cancel) {
  if (session_.isNull()) {
    co_return notSignedIn;
  }
  QPointer<AccountsStore> self(this);
  auto sending =
      session_->send(Requests::updateMailboxConnection(mailbox.id, connection), std::move(cancel));
  auto accepted = co_await sending;
  if (!self) {
    co_return std::nullopt;
  }
  if (!accepted) {
    co_return accepted.error().userMessage();
  }
  // Only the row changes here. A held detail copy is fetched again by `followJob` once the job has
  // ended.
  self->page_->update([&](MailboxPage &page) {
    for (Mailbox &item : page.items) {
      if (item.id == mailbox.id) {
        item.status = MailboxStatus::verifying;
        return;
      }
    }
  });
  self->toast(QStringLiteral("Checking the new sign-in for ") + mailbox.address +
                  QStringLiteral("\u2026"),
              false, true);
  const QString jobId = accepted->jobId;
  // Runs as the store's work, under its own token, so the form gets its answer as soon as the
  // service accepts the sign-in and may close without ending the wait for the job.
  self->run([self, jobId, mailbox](CancelToken work) -> QCoro::Task<> {
    if (self) {
      auto following = self->followJob(jobId, mailbox, work);
      co_await following;
    }
  });
  co_return std::nullopt;
}

QCoro::Task<std::optional<Mailbox>> AccountsStore::addMailbox(NewMailboxBody body,
                                                              CancelToken cancel) {
  if (session_.isNull()) {
    co_return std::nullopt;
  }
  QPointer<AccountsStore> self(this);
  auto sending = session_->send(Requests::createMailbox(body), std::move(cancel));
  auto created = co_await sending;
  if (!self) {
    co_return std::nullopt;
  }
  if (!created) {
    self->report(created.error(), QStringLiteral("Couldn\u2019t add the account."));
    co_return std::nullopt;
  }
  const Mailbox added = *created;
  self->page_->update([&](MailboxPage &page) {
    // A reload may have listed the new mailbox while the request was under way; without this test
    // it would show twice. Otherwise it stands first until the next reload brings the service's
    // order.
    const bool listed = std::any_of(page.items.cbegin(), page.items.cend(),
                                    [&](const Mailbox &item) { return item.id == added.id; });
    if (!listed) {
      page.items.prepend(added);
    }
  });
  self->toast(added.address + QStringLiteral(" added. Checking the connection\u2026"));
  // The first connection check takes a moment; the list shows its outcome a little later.
  self->run([self](CancelToken work) -> QCoro::Task<> {
    if (!self || !self->session_) {
      co_return;
    }
    // Sleeps 6 seconds on the session's clock. A sleep that answers false, or a store gone by
    // then, ends the task without a reload.
    if (!co_await self->session_->clock().sleep(std::chrono::seconds(addReloadSeconds), work) ||
        !self) {
      co_return;
    }
    auto reloading = self->reload(work);
    co_await reloading;
  });
  // Returned without waiting for the delayed reload, so the caller holds the mailbox as it was
  // created, before that later look at its connection.
  co_return added;
}

} // namespace vto
