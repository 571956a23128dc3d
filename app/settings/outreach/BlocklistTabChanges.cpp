// The Blocklist tab's changes: adding entries, taking entries off (to Archived, with Undo),
// restoring them, deleting them for good, and the export. Each runs in the settings store, so
// that it ends after the tab has gone; it touches the tab only while the tab is there.
#include "settings/outreach/BlocklistTab.h"

#include "settings/SettingsChanges.h"
#include "settings/SettingsStore.h"

#include "core/WorkspaceSession.h"

#include "core/AppModel.h"

#include "api/CSVCell.h"
#include "api/Clock.h"
#include "api/Format.h"
#include "api/PlatformDate.h"
#include "design/controls/VtoTextArea.h"
#include "models/settings/RequestsSettings.h"
#include "models/workspace/RequestsWorkspace.h"
#include "models/workspace/WorkspaceDetail.h"
#include "overlays/desktop/ShowInFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace vto {

namespace {

// Sends the blocklist's changes to the service and brings the tab back in line with the answers. A
// public method checks its preconditions, captures the tab, session and store as QPointers, and
// hands a coroutine to the settings store; the pointers are tested again after a wait, since their
// objects may be gone by then. Adding, taking off, restoring and deleting reload the first page
// after success and then show a toast. Import is the exception: its file picking runs under the
// tab's own importing_ handle and joins the others by calling addEntries. The flags adding_,
// savingSwitch_ and exporting_ are set before the job starts, each followed by its sync call.
bool blocklistSensitive(const BlockEntry &entry) {
  return entry.reason == QLatin1String("unsubscribe") || entry.reason == QLatin1String("complaint");
}

// Reloads the tab's first page while the tab is there.
QCoro::Task<> blocklistReload(QPointer<BlocklistTab> tab) {
  // The pointer is tested here, so callers can pass on a tab that went while they waited; the
  // reload then does nothing and their toast can still follow.
  if (tab) {
    auto loading = tab->loadFirstPage();
    co_await loading;
  }
}

// Asks before taking off people who asked not to be e-mailed; true when there is nobody such
// or the user said yes.
QCoro::Task<bool> blocklistAskTakeOff(QPointer<WorkspaceSession> session,
                                      QList<BlockEntry> entries) {
  // Only reasons that come from the person count, unsubscribe and complaint. A batch of manual and
  // bounce entries goes ahead without a question.
  const auto sensitive = std::count_if(entries.cbegin(), entries.cend(), blocklistSensitive);
  if (sensitive == 0) {
    co_return true;
  }
  // With no session there is nobody to ask, which counts as a no.
  if (!session) {
    co_return false;
  }
  QString title;
  QString body;
  // A single entry that gets here is itself the sensitive one, so the text can name it and say
  // "They". A batch gives both counts: five entries with two unsubscribes ask about 5 entries and
  // say that 2 of them asked not to be emailed.
  if (entries.size() == 1) {
    title = QStringLiteral("Take ") + entries.first().value + QStringLiteral(" off the blocklist?");
    body = QStringLiteral("They asked not to be emailed. Only do this if they asked to hear from "
                          "you again.");
  } else {
    title = QStringLiteral("Take ") + Format::num(entries.size()) +
            QStringLiteral(" entries off the blocklist?");
    body = Format::num(sensitive) +
           QStringLiteral(" of them asked not to be emailed. Only do this if they asked to hear "
                          "from you again.");
  }
  auto asking = session->confirm(title, body, QStringLiteral("Take off"), ButtonVariant::danger);
  co_return co_await asking;
}

// Shared by the Restore action and by Undo after a take-off. `quiet` suppresses only the success
// toast; a failed request is reported either way.
QCoro::Task<> blocklistRestore(QPointer<WorkspaceSession> session, QPointer<BlocklistTab> tab,
                               QList<QString> ids, bool quiet, CancelToken cancel) {
  if (!session) {
    co_return;
  }
  auto sending = session->send(Requests::restoreSuppressions(ids), std::move(cancel));
  const auto answer = co_await sending;
  if (!session) {
    co_return;
  }
  if (!answer) {
    session->report(APIError::wrap(answer.error()));
    co_return;
  }
  // The reload comes before the toast, so the rows are fetched again by the time the message
  // appears. The session is tested again below because it may end during this wait.
  auto reloading = blocklistReload(tab);
  co_await reloading;
  if (quiet || !session) {
    co_return;
  }
  // Entries that were already back count as well, so the number covers what is on the list now:
  // three ids with two restored and one already there give "3 back on the blocklist". The short
  // wording needs one id that was really restored.
  session->toast(answer->restored == 1 && ids.size() == 1
                     ? QStringLiteral("Back on the blocklist")
                     : Format::num(answer->restored + answer->already) +
                           QStringLiteral(" back on the blocklist"));
}

// The number of entries asked for in one request of the export. A list of 450 would take three
// requests, of 200, 200 and 50, if the service fills its pages.
constexpr qint64 blocklistExportPage = 200;
// The lead import's limit: a file is read whole on the main thread and sent in one body.
constexpr qint64 blocklistImportLimit = qint64(50) * 1024 * 1024;

// Every live entry, page after page; nothing when a page fails (it is reported).
QCoro::Task<std::optional<QList<BlockEntry>>> blocklistFetchAll(QPointer<WorkspaceSession> session,
                                                                CancelToken cancel) {
  QList<BlockEntry> entries;
  std::optional<QString> cursor;
  // The first request has no cursor, so the body must run once before the cursor can decide. Each
  // answer's nextCursor then asks for the page after it, and an answer without one ends the loop.
  do {
    if (!session) {
      co_return std::nullopt;
    }
    // The empty search and the false flag ask for the live list unfiltered, whatever the tab
    // shows. The token is copied, not moved, because the next round needs it again.
    auto sending = session->send(
        Requests::suppressions(QString(), false, cursor, blocklistExportPage), cancel);
    const auto answer = co_await sending;
    if (!answer) {
      if (session) {
        session->report(APIError::wrap(answer.error()));
      }
      // Pages already collected are dropped, so that a partial list is not exported as if it were
      // whole.
      co_return std::nullopt;
    }
    entries += answer->items;
    cursor = answer->nextCursor;
  } while (cursor);
  co_return entries;
}

} // namespace

// The order of the cells must match the header line in exportText, where kind stands under "type"
// and createdAt under "added". A missing note becomes an empty cell, which keeps the later columns
// in place.
QString BlocklistTab::csvRow(const BlockEntry &entry) {
  return QStringList{csvCell(entry.value), csvCell(entry.kind), csvCell(entry.reason),
                     csvCell(entry.note.value_or(QString())), csvCell(entry.createdAt)}
      .join(QLatin1Char(','));
}

// An empty list still gives the header line with its line feed; two entries give three lines.
QString BlocklistTab::exportText(const QList<BlockEntry> &entries) {
  QString text = QStringLiteral("value,type,reason,note,added\n");
  for (const BlockEntry &entry : entries) {
    text += csvRow(entry);
    text += QLatin1Char('\n');
  }
  return text;
}

void BlocklistTab::exportCsv() {
  // A second call while an export runs is ignored; exporting_ stays set until the job's finish
  // step, so it covers the fetch, the save panel and the write.
  if (store_.isNull() || session_.isNull() || exporting_) {
    return;
  }
  exporting_ = true;
  syncExport();
  QPointer<BlocklistTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  // The panel, the clock's day and the proposed name are taken now, while the tab is certain to
  // exist; the job may outlive it.
  const SavePanel panel = savePanel_;
  const QDateTime now = (model_ ? model_->clock() : Clock::system()).now();
  const QString proposed =
      QStringLiteral("blocklist-") + PlatformDate::day(now) + QStringLiteral(".csv");
  store_->run([self, session, panel, proposed](CancelToken cancel) -> QCoro::Task<> {
    // Called before each return of this job, as otherwise exporting_ would stay set and block the
    // next export. It does nothing once the tab is gone.
    const auto finish = [self] {
      if (self) {
        self->exporting_ = false;
        self->syncExport();
      }
    };
    auto fetching = blocklistFetchAll(session, cancel);
    const std::optional<QList<BlockEntry>> entries = co_await fetching;
    // A failed fetch ends here, before the user is asked for a place to save. blocklistFetchAll
    // has reported the failure if the session was still there.
    if (!entries || !session) {
      finish();
      co_return;
    }
    const QByteArray bytes = exportText(*entries).toUtf8();
    auto asking = panel(proposed);
    const std::optional<QString> path = co_await asking;
    // No path or an empty one means the user cancelled, so the export ends without a toast.
    if (!path || path->isEmpty() || !session) {
      finish();
      co_return;
    }
    // One write through a temporary file: an existing file is replaced whole, or kept as it
    // was when anything fails.
    QSaveFile file(*path);
    // The order matters: commit puts the new file in place and is reached only when the file
    // opened and took the full number of bytes. After a short write the commit is skipped and the
    // temporary file is discarded with `file`.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    const QString name = QFileInfo(*path).fileName();
    if (!written) {
      session->toast(QStringLiteral("Couldn\u2019t save ") + name + QStringLiteral(". ") +
                         file.errorString(),
                     Toasts::Tone::error);
    } else {
      // The action may be clicked long after this coroutine ended, so it holds its own copy of the
      // path.
      const QString saved = *path;
      session->toast(QStringLiteral("Saved ") + name, Toasts::Tone::success,
                     Toasts::Action{QStringLiteral("Show in folder"), session.data(),
                                    [saved] { showInFolder(saved); }});
    }
    finish();
  });
}

// Reads and checks without touching the tab, so its errors are plain text that importFile puts
// under the field.
std::expected<QString, QString> BlocklistTab::importText(const QString &path) {
  const QString unreadable = QStringLiteral("Couldn\u2019t read that file as text.");
  const QFileInfo info(path);
  // False for a missing path and for a folder alike, so both get the same message.
  if (!info.isFile()) {
    return std::unexpected(unreadable);
  }
  // Refused before reading: nothing of a file this large is held.
  if (info.size() > blocklistImportLimit) {
    // The limit is 52,428,800 bytes and the test is "greater than", so a file of exactly that size
    // is still read.
    return std::unexpected(
        QStringLiteral("That file is over 50 MB. Split it and import the parts."));
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::unexpected(unreadable);
  }
  const QByteArray bytes = file.readAll();
  // readAll returns whatever it got and signals no failure itself, so the error state has to be
  // asked for separately; otherwise half a file could pass as the whole.
  if (file.error() != QFileDevice::NoError) {
    return std::unexpected(unreadable);
  }
  // A decoder that reports bad bytes; a leading byte-order mark is dropped.
  QStringDecoder decoder(QStringConverter::Utf8);
  // Decoding happens in this conversion to QString, since the decoder's call only returns a lazy
  // object. hasError therefore has to be asked after it, not before.
  QString text = decoder(bytes);
  if (decoder.hasError()) {
    return std::unexpected(unreadable);
  }
  return text;
}

void BlocklistTab::importFile() {
  // Ignored while an add is under way, or when no open panel was set to ask with.
  if (adding_ || !openPanel_) {
    return;
  }
  QPointer<BlocklistTab> self(this);
  const OpenPanel panel = openPanel_;
  // Choosing the file belongs to the tab, so this runs under importing_ and not in the store. Only
  // the sending, inside addEntries, goes to the store.
  importing_ = TaskHandle::start([self, panel](CancelToken) -> QCoro::Task<> {
    auto asking = panel(QStringLiteral("CSV or text files (*.csv *.txt)"));
    const std::optional<QString> path = co_await asking;
    // A cancelled panel leaves the tab as it was, including an error already shown under the
    // field.
    if (!self || !path || path->isEmpty()) {
      co_return;
    }
    const std::expected<QString, QString> text = importText(*path);
    if (!text) {
      self->addError_ = text.error();
      self->syncAdd();
      co_return;
    }
    // From here a file is treated like pasted text, with the same blank check, request and toast.
    self->addEntries(*text);
  });
}

void BlocklistTab::addEntries(const QString &text) {
  // Trimming serves only this test; the text is sent with its blanks and line breaks as they are.
  if (text.trimmed().isEmpty()) {
    addError_ = QStringLiteral("Paste at least one email or domain.");
    syncAdd();
    return;
  }
  if (store_.isNull() || session_.isNull()) {
    return;
  }
  // The flag goes up and the old error goes away before the job starts, so one syncAdd shows both.
  adding_ = true;
  addError_.reset();
  syncAdd();
  QPointer<BlocklistTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  store_->run([self, session, text](CancelToken cancel) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    auto sending = session->send(Requests::addSuppressions(text), std::move(cancel));
    const auto answer = co_await sending;
    if (!answer) {
      if (self) {
        const APIError error = APIError::wrap(answer.error());
        // A cancelled request is no error to the user, so it leaves no message. In either case the
        // field keeps its text, which is cleared only after a success.
        if (!error.isCancelled()) {
          self->addError_ = error.userMessage();
        }
        self->adding_ = false;
        self->syncAdd();
      }
      co_return;
    }
    // The field is missing when the add card was not built, so the pointer needs its own test
    // beside that of the tab.
    if (self && self->addText_ != nullptr) {
      self->addText_->setText(QString());
    }
    auto reloading = blocklistReload(self);
    co_await reloading;
    if (session) {
      // With 12 added and 3 skipped this reads "12 added to the blocklist, 3 skipped (already on
      // it or not valid)"; with none skipped the second half is left out.
      QString said = Format::num(answer->added) + QStringLiteral(" added to the blocklist");
      if (answer->skipped > 0) {
        said += QStringLiteral(", ") + Format::num(answer->skipped) +
                QStringLiteral(" skipped (already on it or not valid)");
      }
      session->toast(said);
    }
    if (self) {
      // Lowered only after the reload, so adding_ also covers the time in which the new rows are
      // fetched.
      self->adding_ = false;
      self->syncAdd();
    }
  });
}

void BlocklistTab::setUnsubscribes(bool on, const WorkspaceDetail &workspace) {
  // One save at a time: a second change while the first is pending is ignored.
  if (store_.isNull() || session_.isNull() || savingSwitch_) {
    return;
  }
  savingSwitch_ = true;
  syncSwitch();
  QPointer<BlocklistTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  QPointer<SettingsStore> store = store_;
  // Copied out because `workspace` is a reference that may not last until the job runs. The
  // service gets it with the patch, so that a change made by someone else in between can come back
  // as a conflict.
  const std::optional<qint64> version = workspace.version;
  store_->run([self, session, store, on, version](CancelToken cancel) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    // Only this field is set in the patch, so the request names no other setting.
    WorkspacePatch patch;
    patch.unsubscribesToBlocklist = on;
    auto sending = session->send(Requests::updateWorkspace(patch, version), cancel);
    auto answer = co_await sending;
    if (answer) {
      if (store) {
        WorkspaceDetail saved = std::move(*answer);
        // The held detail is replaced whole by the one the service returned, its version included,
        // so a later save does not start from the old version.
        store->workspace().update([&saved](WorkspaceDetail &held) { held = saved; });
      }
      if (session) {
        session->toast(on ? QStringLiteral("Unsubscribes now go on the blocklist")
                          : QStringLiteral("Unsubscribes no longer go on the blocklist"));
      }
    } else {
      // The switch then shows what the service holds now, whatever the failure was.
      if (store) {
        auto loading = store->load(cancel);
        co_await loading;
      }
      const APIError error = APIError::wrap(answer.error());
      if (session) {
        // The store has been loaded again by now, so a conflict needs only the advice to try
        // again; other failures go through the usual report.
        if (error.isConflict()) {
          session->toast(
              QStringLiteral(
                  "Someone else changed this workspace. We loaded the latest, try again."),
              Toasts::Tone::error);
        } else {
          session->report(error);
        }
      }
    }
    if (self) {
      // Lowered after the store has the saved or reloaded detail, so this syncSwitch does not run
      // on the state from before the request.
      self->savingSwitch_ = false;
      self->syncSwitch();
    }
  });
}

// One path for a row's action and for a batch: ask if needed, send, clear the ticks, reload, then
// offer Undo. The entries are copied into the job, so a reload of the rows does not disturb it.
void BlocklistTab::takeOff(const QList<BlockEntry> &entries) {
  if (store_.isNull() || session_.isNull() || entries.isEmpty()) {
    return;
  }
  QPointer<BlocklistTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  QPointer<SettingsStore> store = store_;
  store_->run([self, session, store, entries](CancelToken cancel) -> QCoro::Task<> {
    auto asking = blocklistAskTakeOff(session, entries);
    // The session is tested as well as the answer, because it may end while the question is open.
    if (!co_await asking || !session) {
      co_return;
    }
    QList<QString> ids;
    // One entry uses the single delete with `false`, which archives it; deleteForGood passes
    // `true` to the same request. Several entries go in one bulk request.
    if (entries.size() == 1) {
      auto sending = SettingsChanges::sendReported(
          session, Requests::deleteSuppression(entries.first().id, false), cancel);
      if (!co_await sending) {
        co_return;
      }
      ids = {entries.first().id};
    } else {
      QList<QString> asked;
      for (const BlockEntry &entry : entries) {
        asked.append(entry.id);
      }
      auto sending = session->send(Requests::removeSuppressions(asked), cancel);
      const auto answer = co_await sending;
      if (!session) {
        co_return;
      }
      if (!answer) {
        session->report(APIError::wrap(answer.error()));
        co_return;
      }
      // The ids the service names replace those asked for, so the toast's count and Undo cover
      // just these: with five asked and four named, the toast says 4 entries and Undo restores
      // four.
      ids = answer->ids;
    }
    if (self) {
      // The ticks go before the reload, so they do not linger on entries that have just left the
      // list.
      self->picked_.clear();
      self->syncPicks();
    }
    auto reloading = blocklistReload(self);
    co_await reloading;
    if (!session) {
      co_return;
    }
    const QString subject = entries.size() == 1
                                ? entries.first().value
                                : Format::num(ids.size()) + QStringLiteral(" entries");
    // Undo starts a new job in the store with its own cancel token, since this one has ended by
    // the time of the click. It works without the tab, which is needed only for the reload, and
    // passes `true` for quiet.
    Toasts::Action undo{QStringLiteral("Undo"), session.data(), [session, store, self, ids] {
                          if (store) {
                            store->run([session, self, ids](CancelToken cancel) {
                              return blocklistRestore(session, self, ids, true, cancel);
                            });
                          }
                        }};
    session->toast(subject + QStringLiteral(" taken off the blocklist. It\u2019s in Archived."),
                   Toasts::Tone::standard, undo);
  });
}

void BlocklistTab::restoreEntries(const QList<QString> &ids, bool quiet) {
  if (store_.isNull()) {
    return;
  }
  QPointer<BlocklistTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  // The session is not tested here because blocklistRestore does so first.
  store_->run([session, self, ids, quiet](CancelToken cancel) {
    return blocklistRestore(session, self, ids, quiet, cancel);
  });
}

void BlocklistTab::deleteForGood(const BlockEntry &entry) {
  if (store_.isNull() || session_.isNull()) {
    return;
  }
  QPointer<BlocklistTab> self(this);
  QPointer<WorkspaceSession> session = session_;
  store_->run([self, session, entry](CancelToken cancel) -> QCoro::Task<> {
    // The question and the request are one step here, and `true` makes the delete permanent. A
    // false result ends the job with no reload or toast.
    auto deleting = SettingsChanges::confirmAndSend(
        session, QStringLiteral("Delete ") + entry.value + QStringLiteral(" for good?"),
        QStringLiteral("It leaves Archived now and can\u2019t be restored."),
        QStringLiteral("Delete for good"), Requests::deleteSuppression(entry.id, true),
        std::move(cancel));
    if (!co_await deleting) {
      co_return;
    }
    auto reloading = blocklistReload(self);
    co_await reloading;
    if (session) {
      session->toast(entry.value + QStringLiteral(" deleted for good"));
    }
  });
}

} // namespace vto
