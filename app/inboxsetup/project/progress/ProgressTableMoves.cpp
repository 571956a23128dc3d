/*
 * Handles what the user does on the progress card. Picks are kept as row ids in selected_, so they
 * can be matched against either the drawn order or the run's rows, and the two methods behind the
 * user's own picks finish with render(). Work for the service is handed to the store's startWork
 * as a coroutine that takes its ids by value and the store as a QPointer, because the card or the
 * store may be gone when the coroutine runs or resumes. The export is the longest path: fetch the
 * bytes, ask for a path, write the file, then tell the user by toast.
 */
#include "inboxsetup/project/progress/ProgressTable.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/project/progress/DomainChecksModal.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/VtoButton.h"
#include "models/inboxsetup/RequestsInboxSetup.h"
#include "overlays/desktop/ShowInFolder.h"
#include "overlays/images/Clipboard.h"

#include <QFileInfo>
#include <QSaveFile>

#include <utility>

// What the user's moves on the progress card do: the selection, copying addresses, retries, the
// credentials file with its name and its private write, and a domain's checks.

namespace vto {

namespace {

// Upper bound on the whole proposed name, suffix included, counted in UTF-8 bytes and not in
// QString's UTF-16 units.
constexpr qsizetype progressFileNameBytes = 255;

} // namespace

// ---- The credentials file ------------------------------------------------------------------

QString ProgressTable::proposedFileName(const QString &projectName) {
  QString name = projectName;
  // A slash would be read as a folder separator, so "a/b" becomes "a-b inboxes.csv".
  name.replace(u'/', u'-');
  const QString suffix = QStringLiteral(" inboxes.csv");
  // The suffix takes 12 bytes, which leaves 243 for the project's name. A name of 130 two-byte
  // letters (260 bytes) is cut to 121 letters (242 bytes), and the suffix is kept whole.
  const qsizetype room = progressFileNameBytes - suffix.toUtf8().size();
  // Whole characters only: a surrogate pair is kept or dropped together.
  while (name.toUtf8().size() > room) {
    name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
  }
  return name + suffix;
}

bool ProgressTable::writePrivately(const QString &path, const QByteArray &bytes) {
  // QSaveFile writes to a temporary file and puts it in place only on commit, so a failure before
  // that leaves a file already at the path as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  // The file holds every connected inbox's password: its owner alone may read it, from the
  // first byte written.
  const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  // The order matters: the permissions are narrowed before the first byte goes in, and a short
  // write counts as a failure, so a partial file is not committed.
  if (!file.setPermissions(owner) || file.write(bytes) != bytes.size() || !file.commit()) {
    file.cancelWriting();
    return false;
  }
  // The mode is set once more on the final path, and its result is the method's: true means that
  // the bytes are in place and the owner-only mode was accepted there.
  return QFile::setPermissions(path, owner);
}

// ---- Moves ---------------------------------------------------------------------------------

void ProgressTable::toggle(const QString &id, bool range) {
  bool ranged = false;
  // A range runs from the last toggled row to this one in the order shown on screen. If either id
  // is no longer in displayOrder_, its index stays -1 and the pick falls back to a single toggle.
  if (range && lastPicked_) {
    qsizetype from = -1;
    qsizetype to = -1;
    for (qsizetype i = 0; i < displayOrder_.size(); ++i) {
      if (displayOrder_.at(i).id == *lastPicked_) {
        from = i;
      }
      if (displayOrder_.at(i).id == id) {
        to = i;
      }
    }
    if (from >= 0 && to >= 0) {
      // The clicked row's state before the change decides for the whole span. With rows a, b, c,
      // d, the last pick on b and d unselected, a range pick on d selects b, c and d; were d
      // selected, all three would be cleared.
      const bool target = !selected_.contains(id);
      for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i) {
        if (target) {
          selected_.insert(displayOrder_.at(i).id);
        } else {
          selected_.remove(displayOrder_.at(i).id);
        }
      }
      ranged = true;
    }
  }
  if (!ranged) {
    if (selected_.contains(id)) {
      selected_.remove(id);
    } else {
      selected_.insert(id);
    }
  }
  // The anchor moves after a range too, so the next range starts from the row just clicked.
  lastPicked_ = id;
  render();
}

void ProgressTable::clearSelection() {
  if (selected_.isEmpty()) {
    return;
  }
  selected_.clear();
  render();
}

void ProgressTable::pruneSelection() {
  // Drops picks whose rows have left the run. It does not call render(), so drawing the result is
  // up to the caller.
  if (selected_.isEmpty()) {
    return;
  }
  if (!run_) {
    selected_.clear();
    return;
  }
  QSet<QString> kept;
  for (const SetupRow &row : run_->rows) {
    if (selected_.contains(row.id)) {
      kept.insert(row.id);
    }
  }
  selected_ = std::move(kept);
}

void ProgressTable::copyAddresses() {
  if (!run_) {
    return;
  }
  QStringList addresses;
  // Walking the run's rows gives the addresses in the run's order; selected_ is a QSet and has no
  // order of its own.
  for (const SetupRow &row : run_->rows) {
    if (selected_.contains(row.id)) {
      addresses.append(row.address);
    }
  }
  if (addresses.isEmpty()) {
    return;
  }
  copyPlainText(addresses.join(u'\n'));
  // The copy is already made here; without a session only the toast is left out.
  if (WorkspaceSession *session = store_ ? store_->session() : nullptr) {
    session->toast(QStringLiteral("Copied ") + Format::plural(addresses.size(),
                                                              QStringLiteral("address"),
                                                              QStringLiteral("addresses")));
  }
}

void ProgressTable::retryFailed() {
  if (store_.isNull() || !run_) {
    return;
  }
  QPointer<InboxSetupStore> store = store_;
  store_->startWork([store, id = project_.id, runId = run_->id](CancelToken) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    // With no domain named, the request is for the run as a whole; rerun() sends the same request
    // with one row's domain.
    auto sending = store->runControl(id, Requests::retrySetupRun(runId, std::nullopt),
                                     QStringLiteral("Couldn\u2019t retry."));
    co_await sending;
  });
}

void ProgressTable::rerun(const SetupRow &row) {
  if (store_.isNull() || !run_ || isBusy()) {
    return;
  }
  QPointer<InboxSetupStore> store = store_;
  store_->startWork([store, id = project_.id, runId = run_->id,
                     domain = row.domain](CancelToken) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto sending = store->runControl(id, Requests::retrySetupRun(runId, domain),
                                     QStringLiteral("Couldn\u2019t retry."));
    co_await sending;
  });
}

void ProgressTable::setExporting(bool exporting) {
  if (exporting_ != exporting) {
    exporting_ = exporting;
    if (export_ != nullptr) {
      export_->setLoading(exporting_);
    }
  }
}

void ProgressTable::exportCredentials() {
  // exporting_ stays set while the fetch and the file dialog are open, so a second click meanwhile
  // starts nothing.
  if (store_.isNull() || exporting_) {
    return;
  }
  setExporting(true);
  QPointer<InboxSetupStore> store = store_;
  QPointer<ProgressTable> self(this);
  store_->startWork([store, self, project = project_,
                     panel = savePanel_](CancelToken) -> QCoro::Task<> {
    const auto done = [&self] {
      if (self) {
        self->setExporting(false);
      }
    };
    if (!store) {
      co_return;
    }
    auto fetching = store->exportCredentials(project);
    std::optional<QByteArray> bytes = co_await fetching;
    // The dialog opens only while the session that asked still lives.
    if (!bytes || !store || store->session() == nullptr) {
      done();
      co_return;
    }
    auto asking = panel(proposedFileName(project.name));
    const std::optional<QString> path = co_await asking;
    // The dialog can stay open for long, so the store and its session are looked up again instead
    // of reusing what was checked before it opened.
    WorkspaceSession *session = store ? store->session() : nullptr;
    if (!path || session == nullptr) {
      done();
      co_return;
    }
    const bool written = writePrivately(*path, *bytes);
    // The passwords leave memory once they are on disk.
    bytes->fill('\0');
    bytes.reset();
    if (!written) {
      session->toast(QStringLiteral("Couldn\u2019t save the file."), Toasts::Tone::error);
    } else {
      // The toast's action can run after this coroutine has ended, so it holds its own copy of the
      // path.
      const QString saved = *path;
      session->toast(QStringLiteral("Saved ") + QFileInfo(saved).fileName(), Toasts::Tone::success,
                     Toasts::Action{QStringLiteral("Show in folder"), session,
                                    [saved] { showInFolder(saved); }});
    }
    done();
  });
}

void ProgressTable::openChecks(const SetupRow &row) {
  if (store_.isNull() || model_.isNull() || !run_) {
    return;
  }
  DomainChecksModal::open(store_, *run_, row.domain, model_);
}

void ProgressTable::prefetchChecks(const SetupRow &row) {
  if (store_.isNull() || !run_) {
    return;
  }
  QPointer<InboxSetupStore> store = store_;
  store_->startWork(
      [store, runId = run_->id, domain = row.domain](CancelToken cancel) -> QCoro::Task<> {
        if (!store) {
          co_return;
        }
        // Nothing here reads the result. The cancel token is passed on, unlike in the two retries,
        // which ignore theirs.
        auto checking = store->loadChecks(runId, domain, false, cancel);
        co_await checking;
      });
}

} // namespace vto
