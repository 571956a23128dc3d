/*
 * Keeps the set of picked accounts and carries out one action on many of them with a single
 * request. toggle and selectAll change the set through setSelected, with visibleIds giving the
 * accounts the search leaves in view. bulk sends the request, has tellBulk word the outcome,
 * empties the selection and reloads the list, while bulkBusy_ bars a second action until the end.
 * After a removal, the toast's Undo leads through undoRemove to restore, which sends one request
 * per account. The store may go during a wait, so the coroutines check a QPointer to it before
 * touching its fields again.
 */
#include "accounts/AccountsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "models/mailboxes/MailboxBulkBody.h"
#include "models/mailboxes/RequestsMailboxes.h"
#include "overlays/host/Toasts.h"

// The accounts store's selection and the actions on many mailboxes at once.

namespace vto {

namespace {

QString bulkAccounts(qint64 count) {
  return Format::plural(count, QStringLiteral("account"));
}

} // namespace

// The words tellBulk puts after a number of accounts. An action that is not in the table reads as
// "updated".
QString AccountsStore::bulkVerb(const QString &action) {
  static const QHash<QString, QString> verbs{
      {QStringLiteral("pause"), QStringLiteral("paused")},
      {QStringLiteral("resume"), QStringLiteral("resumed")},
      {QStringLiteral("verify"), QStringLiteral("being tested")},
      {QStringLiteral("delete"), QStringLiteral("removed")},
      {QStringLiteral("set_limit"), QStringLiteral("updated")},
      {QStringLiteral("set_sending_gap"), QStringLiteral("updated")},
      {QStringLiteral("add_tags"), QStringLiteral("tagged")},
      {QStringLiteral("remove_tags"), QStringLiteral("untagged")},
      {QStringLiteral("set_tracking_domain"), QStringLiteral("updated")},
      {QStringLiteral("add_to_bison"), QStringLiteral("on the way to Bison")},
  };
  return verbs.value(action, QStringLiteral("updated"));
}

void AccountsStore::setSelected(QSet<QString> selected) {
  if (selected_ != selected) {
    selected_ = std::move(selected);
    emit selectedChanged();
  }
}

// An empty optional means no bulk action is running; bulk refuses to start while one is named
// here.
void AccountsStore::setBulkBusy(std::optional<QString> action) {
  if (bulkBusy_ != action) {
    bulkBusy_ = std::move(action);
    emit bulkBusyChanged();
  }
}

// Ids in the order of the loaded page, which toggle needs for its ranges. The list is empty until
// a page is held, and "pool" mailboxes stay out whatever the query says.
QList<QString> AccountsStore::visibleIds() const {
  QList<QString> ids;
  const MailboxPage *held = page_->value();
  if (held == nullptr) {
    return ids;
  }
  const QString needle = query_.trimmed().toLower();
  ids.reserve(held->items.size());
  for (const Mailbox &item : held->items) {
    if (item.role != QLatin1String("pool") && matches(item, needle)) {
      ids.append(item.id);
    }
  }
  return ids;
}

// A range gives each account from the anchor to `id` the state the clicked one is about to get.
// With a, b, c, d in view, the anchor on b and d not yet selected, the indexes 1 to 3 are added;
// had d been selected, the same three would be removed. Accounts outside the range keep their
// state.
void AccountsStore::toggle(const QString &id, bool range) {
  const bool was = selected_.contains(id);
  QSet<QString> next = selected_;
  if (range && anchor_) {
    const QList<QString> shown = visibleIds();
    const qsizetype from = shown.indexOf(*anchor_);
    const qsizetype to = shown.indexOf(id);
    // indexOf gives -1 when the search or a reload has taken the anchor or the clicked account out
    // of view. The click then counts as a plain one below.
    if (from >= 0 && to >= 0) {
      for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i) {
        if (was) {
          next.remove(shown[i]);
        } else {
          next.insert(shown[i]);
        }
      }
      anchor_ = id;
      setSelected(std::move(next));
      return;
    }
  }
  if (was) {
    next.remove(id);
  } else {
    next.insert(id);
  }
  anchor_ = id;
  setSelected(std::move(next));
}

void AccountsStore::selectAll(bool on) {
  // Without this a later range click would start from an account picked before the whole selection
  // was replaced.
  anchor_.reset();
  QSet<QString> next;
  if (on) {
    const QList<QString> shown = visibleIds();
    next = QSet<QString>(shown.cbegin(), shown.cend());
  }
  setSelected(std::move(next));
}

// Selected ids can outlive a change of the query, so the same filter as in visibleIds applies
// here: a selected account that the search hides is not returned. The order is the page's, not
// that of the clicks.
QList<Mailbox> AccountsStore::selectedMailboxes() const {
  QList<Mailbox> out;
  if (selected_.isEmpty()) {
    return out;
  }
  const MailboxPage *held = page_->value();
  if (held == nullptr) {
    return out;
  }
  const QString needle = query_.trimmed().toLower();
  out.reserve(std::min(selected_.size(), held->items.size()));
  for (const Mailbox &item : held->items) {
    if (selected_.contains(item.id) && item.role != QLatin1String("pool") &&
        matches(item, needle)) {
      out.append(item);
    }
  }
  return out;
}

void AccountsStore::endBulk() {
  setBulkBusy(std::nullopt);
}

void AccountsStore::tellBulk(const MailboxBulkBody &body, const MailboxBulkResult &result) {
  const QString failures = result.failed.isEmpty() ? QString()
                                                   : QString::number(result.failed.size()) +
                                                         QStringLiteral(" failed: ") +
                                                         result.failed.constFirst().message;
  // A removal in which nothing succeeded has nothing to undo and gets the general wording at the
  // end, such as "0 removed, 2 failed: " and the first message.
  if (body.action == QLatin1String("delete") && result.ok > 0) {
    QList<QString> removed;
    for (const QString &id : body.ids) {
      // The answer names only the failures, so the removed ids are the requested ones without
      // those: 5 asked and 2 failed leaves 3 for Undo to restore.
      if (std::none_of(result.failed.cbegin(), result.failed.cend(),
                       [&](const MailboxBulkResult::Failed &f) { return f.id == id; })) {
        removed << id;
      }
    }
    const QString summary = QStringLiteral("Removed ") + bulkAccounts(result.ok) +
                            (result.ok == 1 ? QStringLiteral(". It\u2019s in Archived.")
                                            : QStringLiteral(". They\u2019re in Archived."));
    if (!result.failed.isEmpty()) {
      toast(summary + QLatin1Char(' ') + failures, true);
    }
    if (session_) {
      QPointer<AccountsStore> self(this);
      session_->toast(summary, Toasts::Tone::standard,
                      Toasts::Action{QStringLiteral("Undo"), this, [self, removed] {
                                       if (self) {
                                         self->undoRemove(removed);
                                       }
                                     }});
    }
    return;
  }
  // With a failure among the answers this wording is passed over, and the general one below gives
  // the counts and the first message.
  if (body.action == QLatin1String("set_tracking_domain") && result.failed.isEmpty()) {
    if (body.trackingDomain) {
      toast(QStringLiteral("Tracking domain set on ") + bulkAccounts(result.ok) +
            QStringLiteral(", ") + QString::number(result.verified.value_or(0)) +
            QStringLiteral(" with its CNAME verified"));
    } else {
      toast(QStringLiteral("Tracking domain removed from ") + bulkAccounts(result.ok));
    }
    return;
  }
  const QString verb = bulkVerb(body.action);
  if (!result.failed.isEmpty()) {
    toast(QString::number(result.ok) + QLatin1Char(' ') + verb + QStringLiteral(", ") + failures,
          true);
  } else {
    toast(bulkAccounts(result.ok) + QLatin1Char(' ') + verb);
  }
}

// The body is taken by value because it is read again after the wait, when the caller's copy may
// be gone. A refused or failed request still reloads the list but keeps the selection, so the
// action can be tried again.
QCoro::Task<> AccountsStore::bulk(MailboxBulkBody body, CancelToken cancel) {
  if (session_.isNull() || bulkBusy_) {
    co_return;
  }
  QPointer<AccountsStore> self(this);
  setBulkBusy(body.action);
  auto sending = session_->send(Requests::bulkMailboxes(body), cancel);
  auto answer = co_await sending;
  // A store gone meanwhile has nobody to tell and nothing to keep.
  if (!self) {
    co_return;
  }
  if (!answer) {
    self->report(answer.error());
  } else {
    self->tellBulk(body, *answer);
    self->selectAll(false);
    bool dropped = false;
    for (const QString &id : body.ids) {
      // remove stands first so that it runs for each id; with `dropped` in front, the || would
      // skip it after the first hit and leave stale details behind.
      dropped = self->details_.remove(id) > 0 || dropped;
    }
    if (dropped) {
      emit self->detailsChanged();
    }
  }
  auto reloading = self->reload(cancel);
  co_await reloading;
  if (self) {
    self->endBulk();
  }
}

void AccountsStore::undoRemove(QList<QString> ids) {
  // The restores belong to the session that removed the accounts: once it has ended they
  // are not sent.
  QPointer<AccountsStore> self(this);
  QPointer<WorkspaceSession> session = session_;
  run([self, session, ids = std::move(ids)](CancelToken cancel) -> QCoro::Task<> {
    // restore takes whatever session the store has when it starts, so this makes sure it is still
    // the one held at the time of the call.
    if (!self || !session || self->session_ != session) {
      co_return;
    }
    auto restoring = self->restore(ids, cancel);
    co_await restoring;
  });
}

// Sends the restores one after another and stops at the first failure: if the second of three
// fails, the first stays restored and the third is not sent. The session is held apart from the
// store's field, so a change of session midway does not redirect the remaining ids.
QCoro::Task<> AccountsStore::restore(QList<QString> ids, CancelToken cancel) {
  if (session_.isNull()) {
    co_return;
  }
  QPointer<AccountsStore> self(this);
  QPointer<WorkspaceSession> session = session_;
  for (const QString &id : ids) {
    if (!self || session.isNull() || cancel.isCancelled()) {
      co_return;
    }
    auto sending = session->send(Requests::restoreMailbox(id), cancel);
    auto answer = co_await sending;
    if (!self) {
      co_return;
    }
    if (!answer) {
      // The ones already restored stay so; the rest wait in the archive.
      self->report(answer.error());
      auto reloading = self->reload(cancel);
      co_await reloading;
      co_return;
    }
  }
  // Reached only when no restore has failed, so the number of ids is also the number restored.
  self->toast(bulkAccounts(ids.size()) + QStringLiteral(" restored"));
  auto reloading = self->reload(cancel);
  co_await reloading;
}

} // namespace vto
