/*
 * Keeps the live and the archived campaign list of a workspace and runs the actions on their rows.
 * The filters are plain fields that change nothing on the server; rows and counts are worked out
 * from the held list at each call. An action that changes a campaign sends its request, checks
 * after the wait that the store still lives, and on success reloads the list, so the server's
 * state wins. A session must be set first: without one, loads and actions end at once, either
 * silently or with a cancelled error. The session may go during any wait, so it is checked again
 * before use.
 */
#include "campaigns/CampaignListStore.h"

#include "campaigns/CampaignStore.h"
#include "campaigns/CampaignStoreSupport.h"
#include "campaigns/list/AnalyticsCSV.h"
#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "overlays/desktop/SaveFilePanel.h"
#include "overlays/desktop/ShowInFolder.h"

#include "design/controls/VtoButtonStyle.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignPatch.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <algorithm>

namespace vto {

namespace {

// Handed to both resources, so a loaded list without rows can be told from one with rows.
bool listIsEmpty(const CampaignList &list) {
  return list.items.isEmpty();
}

// Space separators and tabs, not line breaks.
bool isBlank(QChar c) {
  // The category also covers the no-break space, which often comes along with pasted text.
  return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// "\t ann lee " becomes "ann lee", with the inner space kept. In a text of blanks alone, from runs
// up to to and the result is empty.
QString trimBlanks(const QString &text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && isBlank(text[from])) {
    ++from;
  }
  while (to > from && isBlank(text[to - 1])) {
    --to;
  }
  return text.mid(from, to - from);
}

// The outer optional says whether to write the version, the inner one is the value, which may
// itself be absent. Left out, the row keeps its version; given as an empty inner value, it clears
// it.
void setItemStatus(CampaignList &list, const QString &id, const CampaignStatus &status,
                   std::optional<std::optional<qint64>> version = std::nullopt) {
  for (CampaignSummary &item : list.items) {
    if (item.id == id) {
      item.status = status;
      if (version) {
        item.version = *version;
      }
    }
  }
}

const QString downloadFailed = QStringLiteral("Couldn\u2019t download the analytics.");

} // namespace

// The save dialog is held as a callable, so downloadAnalytics does not depend on a particular one.
CampaignListStore::CampaignListStore(QObject *parent)
    : QObject(parent), list_(new Resource<CampaignList>(listIsEmpty, this)),
      archived_(new Resource<CampaignList>(listIsEmpty, this)), savePanel_(askSaveLocation) {}

CampaignListStore::~CampaignListStore() = default;

WorkspaceSession *CampaignListStore::session() const {
  return session_;
}

void CampaignListStore::setSession(WorkspaceSession *session) {
  if (session_ == session) {
    return;
  }
  // Only the pointer changes: the held lists, the filters and the loaded mark stay, and nothing is
  // fetched here.
  session_ = session;
  emit sessionChanged();
}

void CampaignListStore::setFilter(const QString &filter) {
  // No request follows a change of filter, query or tags; listeners ask rows again.
  if (filter_ != filter) {
    filter_ = filter;
    emit filterChanged();
  }
}

void CampaignListStore::setQuery(const QString &query) {
  if (query_ != query) {
    query_ = query;
    emit queryChanged();
  }
}

void CampaignListStore::setTags(const QSet<QString> &tags) {
  if (tags_ != tags) {
    tags_ = tags;
    emit tagsChanged();
  }
}

void CampaignListStore::toggleTag(const QString &tag) {
  QSet<QString> tags = tags_;
  // remove tells whether the tag was there, so one lookup decides between taking it out and
  // putting it in.
  if (!tags.remove(tag)) {
    tags.insert(tag);
  }
  setTags(tags);
}

void CampaignListStore::setSort(const std::optional<VtoSort> &sort) {
  if (sort_ != sort) {
    sort_ = sort;
    emit sortChanged();
  }
}

void CampaignListStore::setArchivedSort(const std::optional<VtoSort> &sort) {
  if (archivedSort_ != sort) {
    archivedSort_ = sort;
    emit archivedSortChanged();
  }
}

void CampaignListStore::setShowArchived(bool show) {
  const bool changed = showArchived_ != show;
  showArchived_ = show;
  if (changed) {
    emit showArchivedChanged();
  }
  // Every switch to the archive fetches it again, also one that changes nothing.
  if (show) {
    run([this](CancelToken cancel) { return loadArchived(std::move(cancel)); });
  }
}

void CampaignListStore::setBusy(const QString &id, bool busy) {
  // Marking a busy row busy, or a free one free, is no change and emits nothing.
  const bool changed = busy ? !busy_.contains(id) : busy_.contains(id);
  if (!changed) {
    return;
  }
  if (busy) {
    busy_.insert(id);
  } else {
    busy_.remove(id);
  }
  emit busyChanged();
}

// The three filters must all match, while one shared tag is enough. With "running", the tags a and
// b and the query " Ann ", a row must be running, carry a or b, and have "ann" in its name in any
// case. Rows keep the server's order; the chosen sort is not applied here.
QList<CampaignSummary> CampaignListStore::rows() const {
  QList<CampaignSummary> rows;
  const CampaignList *held = list_->value();
  // Nothing has been loaded yet, which gives the same result as an empty list.
  if (held == nullptr) {
    return rows;
  }
  const QString needle = trimBlanks(query_).toLower();
  const bool allStatuses = filter_ == QLatin1String("all");
  for (const CampaignSummary &item : held->items) {
    if (!allStatuses && item.status.rawValue != filter_) {
      continue;
    }
    if (!tags_.isEmpty()) {
      // A campaign without tags drops out as soon as a tag is chosen.
      const bool tagged =
          item.tags && std::any_of(item.tags->cbegin(), item.tags->cend(),
                                   [this](const QString &tag) { return tags_.contains(tag); });
      if (!tagged) {
        continue;
      }
    }
    if (!needle.isEmpty() && !item.name.toLower().contains(needle)) {
      continue;
    }
    rows.append(item);
  }
  return rows;
}

// Counts over the whole held list, not over rows(), so the numbers do not shrink as filters are
// set. With x chosen and campaigns tagged {a, b} and {a}, it gives a 2, b 1, x 0.
QList<std::pair<QString, qint64>> CampaignListStore::tagCounts() const {
  QHash<QString, qint64> counts;
  // Chosen tags start at 0, so one whose last campaign has gone still shows up and can be switched
  // off.
  for (const QString &tag : tags_) {
    counts.insert(tag, 0);
  }
  if (const CampaignList *held = list_->value()) {
    for (const CampaignSummary &item : held->items) {
      if (!item.tags) {
        continue;
      }
      for (const QString &tag : *item.tags) {
        // A tag not seen before starts at 0 through operator[].
        ++counts[tag];
      }
    }
  }
  QList<std::pair<QString, qint64>> pairs;
  pairs.reserve(counts.size());
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    pairs.append({it.key(), it.value()});
  }
  // Plain string order: UTF-16 code units, as QString compares.
  std::sort(pairs.begin(), pairs.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
  return pairs;
}

// Compares the raw status exactly and ignores the other filters; "all" has no special meaning
// here, unlike in rows().
qint64 CampaignListStore::count(const QString &status) const {
  const CampaignList *held = list_->value();
  if (held == nullptr) {
    return 0;
  }
  return std::count_if(held->items.cbegin(), held->items.cend(),
                       [&status](const auto &item) { return item.status.rawValue == status; });
}

// Finished handles are swept out at each start, so the collection does not grow with every reload.
// The store holds the rest, which keeps each task's handle around while it runs.
void CampaignListStore::run(std::function<QCoro::Task<>(CancelToken)> work) {
  std::erase_if(work_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  work_.push_back(TaskHandle::start(std::move(work)));
}

QCoro::Task<std::expected<CampaignList, APIError>>
CampaignListStore::fetchList(CancelToken cancel) {
  // Reported as cancelled, since no request was made that could have failed.
  if (session_.isNull()) {
    co_return std::unexpected(APIError::cancelled());
  }
  auto sending = session_->send(Requests::campaigns(false), std::move(cancel));
  co_return co_await sending;
}

QCoro::Task<std::expected<CampaignList, APIError>>
CampaignListStore::fetchArchived(CancelToken cancel) {
  if (session_.isNull()) {
    co_return std::unexpected(APIError::cancelled());
  }
  // The flag is all that sets this apart from fetchList: true asks for the archive, false for the
  // live list.
  auto sending = session_->send(Requests::campaigns(true), std::move(cancel));
  co_return co_await sending;
}

QCoro::Task<> CampaignListStore::reload(CancelToken cancel) {
  auto loading = loadInto(list_, &CampaignListStore::fetchList, std::move(cancel));
  co_await loading;
}

void CampaignListStore::startReload() {
  run([this](CancelToken cancel) { return reload(std::move(cancel)); });
}

QCoro::Task<> CampaignListStore::loadArchived(CancelToken cancel) {
  auto loading = loadInto(archived_, &CampaignListStore::fetchArchived, std::move(cancel));
  co_await loading;
}

// Loads one of the two lists through `fetch`; a failure is reported by the session that
// asked, if it is still there.
QCoro::Task<> CampaignListStore::loadInto(Resource<CampaignList> *target, Fetch fetch,
                                          CancelToken cancel) {
  // Returns before the resource is touched, so a held list stays in place while there is no
  // session.
  if (session_.isNull()) {
    co_return;
  }
  QPointer<CampaignListStore> self(this);
  // Remembers the session of this call, so a late error is not shown in another one set in the
  // meantime.
  QPointer<WorkspaceSession> session = session_;
  auto loading = target->load(
      [self, fetch, cancel]() -> QCoro::Task<std::expected<CampaignList, APIError>> {
        // The resource calls this function, not the coroutine, so the store is checked here for
        // itself.
        if (!self) {
          co_return std::unexpected(APIError::cancelled());
        }
        // A QPointer has no ->* operator, hence the plain pointer.
        auto fetching = (self.data()->*fetch)(cancel);
        co_return co_await fetching;
      },
      [session](const APIError &error) {
        if (session) {
          session->reportAPIError(error);
        }
      });
  co_await loading;
}

QCoro::Task<> CampaignListStore::loadIfNeeded(CancelToken cancel) {
  if (loaded_) {
    co_return;
  }
  // Set before the wait, so a second call during the first load does not start another.
  loaded_ = true;
  QPointer<CampaignListStore> self(this);
  auto reloading = reload(cancel);
  co_await reloading;
  // A cancelled load does not count, and the next call tries again. A load that failed does count:
  // after it, only an explicit reload fetches the list.
  if (self && cancel.isCancelled()) {
    loaded_ = false;
  }
}

QCoro::Task<std::expected<Campaign, APIError>> CampaignListStore::create(QString name,
                                                                         CancelToken cancel) {
  if (session_.isNull()) {
    co_return std::unexpected(APIError::cancelled());
  }
  QPointer<CampaignListStore> self(this);
  auto sending = session_->send(Requests::createCampaign(CreateCampaignBody{name}), cancel);
  auto created = co_await sending;
  if (!created || !self) {
    // An error goes to the caller unreported. If the store has gone, the created campaign is still
    // handed back, just without a reload.
    co_return created;
  }
  auto reloading = self->reload(cancel);
  co_await reloading;
  co_return created;
}

QCoro::Task<std::expected<void, APIError>>
CampaignListStore::rename(CampaignSummary campaign, QString name, CancelToken cancel) {
  if (session_.isNull()) {
    co_return std::unexpected(APIError::cancelled());
  }
  QPointer<CampaignListStore> self(this);
  CampaignPatch patch;
  patch.name = name;
  // The session is passed weakly, so this request does not extend its life.
  auto sending =
      campaignstore::patchAtCurrentVersion(session_->weak_from_this(), campaign.id, patch, cancel);
  auto renamed = co_await sending;
  if (!self) {
    co_return std::unexpected(APIError::cancelled());
  }
  if (!renamed) {
    co_return std::unexpected(renamed.error()); // the modal shows it; nothing is reloaded
  }
  // Comes before the reload, so an open page of this campaign takes the new name without waiting
  // for the list.
  shareAnswer(*renamed);
  auto reloading = self->reload(cancel);
  co_await reloading;
  if (!self) {
    // The rename was made, so it counts as a success even if the store went during the reload;
    // only the toast is left out.
    co_return std::expected<void, APIError>();
  }
  self->toast(QStringLiteral("Renamed to ") + renamed->name);
  co_return std::expected<void, APIError>();
}

// Shows the new status at once and corrects it afterwards. For running to paused, the row turns
// paused before the request is sent; a failure turns it back to running and reports "Couldn’t
// pause" with the name.
QCoro::Task<> CampaignListStore::setStatus(CampaignSummary campaign, CampaignStatus status,
                                           APIRequest<Campaign> request, QString success,
                                           CancelToken cancel) {
  // One change per campaign at a time: a second one would take the unconfirmed status for the
  // previous one and roll back to it.
  if (session_.isNull() || busy_.contains(campaign.id)) {
    co_return;
  }
  QPointer<CampaignListStore> self(this);
  setBusy(campaign.id, true);
  // Stays empty when the campaign is not in the held list; there is then nothing to roll back.
  std::optional<CampaignStatus> previous;
  list_->update([&](CampaignList &list) {
    for (const CampaignSummary &item : list.items) {
      if (item.id == campaign.id) {
        previous = item.status;
        break;
      }
    }
    setItemStatus(list, campaign.id, status);
  });

  auto sending = session_->send(std::move(request), cancel);
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  if (answer) {
    const Campaign changed = *answer;
    // The answer's status replaces the assumed one, and its version goes with it.
    list_->update([&](CampaignList &list) {
      setItemStatus(list, campaign.id, changed.status, changed.version);
    });
    shareAnswer(changed);
    toast(success);
  } else {
    if (previous) {
      list_->update([&](CampaignList &list) { setItemStatus(list, campaign.id, *previous); });
    }
    // Any target other than paused is worded as a resume.
    const QString verb =
        status == CampaignStatus::paused ? QStringLiteral("pause") : QStringLiteral("resume");
    report(answer.error(), QStringLiteral("Couldn\u2019t ") + verb + QLatin1Char(' ') +
                               campaign.name + QLatin1Char('.'));
  }
  // Runs after a failure too, since the row may have changed on the server. The row stays busy
  // until the list is back.
  auto reloading = reload(cancel);
  co_await reloading;
  if (self) {
    self->setBusy(campaign.id, false);
  }
}

// Shared path of duplicate, delete and restore. An empty result covers a missing session, a store
// that has gone and a failed request; the failure is already reported here, so callers just stop.
// On success the live list has been reloaded before the answer is returned, and callers must check
// again that the store lives.
template <typename Answer>
QCoro::Task<std::optional<Answer>>
CampaignListStore::sendThenReload(APIRequest<Answer> request, QString doing,
                                  CampaignSummary campaign, CancelToken cancel) {
  if (session_.isNull()) {
    co_return std::nullopt;
  }
  QPointer<CampaignListStore> self(this);
  auto sending = session_->send(std::move(request), cancel);
  auto answer = co_await sending;
  if (!self) {
    co_return std::nullopt;
  }
  if (!answer) {
    // doing is a bare verb that fits after "Couldn’t", such as "duplicate".
    report(answer.error(), QStringLiteral("Couldn\u2019t ") + doing + QLatin1Char(' ') +
                               campaign.name + QLatin1Char('.'));
    co_return std::nullopt;
  }
  auto reloading = reload(cancel);
  co_await reloading;
  co_return std::move(*answer);
}

QCoro::Task<> CampaignListStore::duplicate(CampaignSummary campaign, CancelToken cancel) {
  QPointer<CampaignListStore> self(this);
  auto sending = sendThenReload(Requests::duplicateCampaign(campaign.id),
                                QStringLiteral("duplicate"), campaign, cancel);
  const auto copy = co_await sending;
  if (self && copy) {
    // Uses the name in the server's answer, not that of the original.
    self->toast(copy->name + QStringLiteral(" created, without leads"));
  }
}

QCoro::Task<> CampaignListStore::deleteCampaign(CampaignSummary campaign, CancelToken cancel) {
  if (session_.isNull()) {
    co_return;
  }
  QPointer<CampaignListStore> self(this);
  QString body = QStringLiteral("It moves to Archived for 30 days, so you can restore it.");
  // Only a running campaign gets the extra warning, placed before the note on the archive.
  if (campaign.status == CampaignStatus::running) {
    body.prepend(QStringLiteral("Sending stops at once. "));
  }
  auto asking = confirm(QStringLiteral("Delete ") + campaign.name + QLatin1Char('?'), body,
                        QStringLiteral("Delete campaign"));
  const bool confirmed = co_await asking;
  // The question can stay open for any length of time, so the store, the session and the token are
  // all checked again before anything is deleted.
  if (!self || !confirmed || self->session_.isNull() || cancel.isCancelled()) {
    co_return;
  }
  // false moves the campaign to the archive; deleteForGood passes true.
  auto sending = self->sendThenReload(Requests::deleteCampaign(campaign.id, false),
                                      QStringLiteral("delete"), campaign, cancel);
  const auto deleted = co_await sending;
  if (!self || !deleted) {
    co_return;
  }
  self->toast(QStringLiteral("Deleted \u201c") + campaign.name +
                  QStringLiteral("\u201d. It\u2019s in Archived."),
              QStringLiteral("Undo"), [self, campaign] {
                // The toast outlasts this coroutine, so it captures the store weakly and the
                // campaign by value.
                if (self) {
                  // The undo is work of its own, with its own token: the one passed to
                  // deleteCampaign belongs to a call that is already over.
                  self->run([self, campaign](CancelToken undo) -> QCoro::Task<> {
                    if (self) {
                      auto restoring = self->restore(campaign, undo);
                      co_await restoring;
                    }
                  });
                }
              });
}

QCoro::Task<> CampaignListStore::restore(CampaignSummary campaign, CancelToken cancel) {
  if (session_.isNull()) {
    co_return;
  }
  QPointer<CampaignListStore> self(this);
  auto sending = sendThenReload(Requests::restoreCampaign(campaign.id), QStringLiteral("restore"),
                                campaign, cancel);
  const auto restored = co_await sending;
  if (!restored || !self) {
    co_return;
  }
  // A running campaign comes back paused.
  self->shareAnswer(*restored);
  // sendThenReload refreshed the live list only. A hidden archive can wait, as setShowArchived
  // fetches it each time it is shown.
  if (self->showArchived_) {
    auto loadingArchive = self->loadArchived(cancel);
    co_await loadingArchive;
  }
  // Needed again, because the load of the archive was another wait.
  if (!self) {
    co_return;
  }
  // Worded by the status the server returned, not by the one the row had before.
  self->toast(restored->status == CampaignStatus::paused
                  ? restored->name + QStringLiteral(" restored, paused: resume it to send again")
                  : restored->name + QStringLiteral(" restored"));
}

QCoro::Task<> CampaignListStore::deleteForGood(CampaignSummary campaign, CancelToken cancel) {
  if (session_.isNull()) {
    co_return;
  }
  QPointer<CampaignListStore> self(this);
  auto asking =
      confirm(QStringLiteral("Delete \u201c") + campaign.name + QStringLiteral("\u201d for good?"),
              QStringLiteral("Its sequence, leads and stats go now. Emails it sent stay "
                             "in Inbox. This can\u2019t be undone."),
              QStringLiteral("Delete for good"));
  const bool confirmed = co_await asking;
  // The same checks as in deleteCampaign, and more pressing here, since there is no undo.
  if (!self || !confirmed || self->session_.isNull() || cancel.isCancelled()) {
    co_return;
  }
  auto sending = self->sendThenReload(Requests::deleteCampaign(campaign.id, true),
                                      QStringLiteral("delete"), campaign, cancel);
  const auto deleted = co_await sending;
  if (!deleted) {
    co_return;
  }
  if (self) {
    // Loaded whether or not the archive is shown; sendThenReload has refreshed only the live list.
    auto loadingArchive = self->loadArchived(cancel);
    co_await loadingArchive;
  }
  if (self) {
    self->toast(campaign.name + QStringLiteral(" deleted for good"));
  }
}

QCoro::Task<> CampaignListStore::downloadAnalytics(CampaignSummary campaign, CancelToken cancel) {
  if (session_.isNull()) {
    co_return;
  }
  QPointer<CampaignListStore> self(this);
  // Fetches the campaign itself, because the list holds only summaries.
  auto sending = session_->send(Requests::campaign(campaign.id), cancel);
  auto fetched = co_await sending;
  if (!self) {
    co_return;
  }
  if (!fetched) {
    report(fetched.error(), downloadFailed);
    co_return;
  }
  // Built before the dialog opens, so the file holds the figures as fetched, however long the user
  // takes to choose a place.
  const QByteArray text = campaignAnalyticsCsv(*fetched).toUtf8();

  auto asking = savePanel_(csvFileName(campaign.name));
  const std::optional<QString> path = co_await asking;
  // The dialog may outlive the store and the session that asked.
  if (!self || !path || path->isEmpty() || cancel.isCancelled()) {
    co_return;
  }
  // QSaveFile writes to a temporary file and puts it in place at commit, so a failure leaves an
  // existing file of that name as it was.
  QSaveFile file(*path);
  const bool written =
      file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
  if (!written) {
    // A disk error is no service error: its own words say what went wrong.
    if (session_) {
      session_->toast(downloadFailed + QLatin1Char(' ') + file.errorString(), Toasts::Tone::error);
    }
    co_return;
  }
  // Copied for the button, which may be pressed long after this coroutine has ended.
  const QString saved = *path;
  toast(QStringLiteral("Saved ") + QFileInfo(saved).fileName(), QStringLiteral("Show in folder"),
        [saved] { showInFolder(saved); });
}

QCoro::Task<bool> CampaignListStore::confirm(QString title, QString body, QString confirmLabel) {
  if (session_.isNull()) {
    // Counts as a no, so a deletion never goes ahead unasked.
    co_return false; // nobody could answer
  }
  auto asking = session_->confirm(std::move(title), std::move(body), std::move(confirmLabel),
                                  ButtonVariant::danger);
  co_return co_await asking;
}

void CampaignListStore::toast(const QString &message, std::optional<QString> actionLabel,
                              std::function<void()> action) {
  if (session_.isNull()) {
    return; // nobody would see it
  }
  std::optional<Toasts::Action> offered;
  // A button needs both its label and its action; with only one of them the toast appears without
  // a button.
  if (actionLabel && action) {
    // Tied to the store: an Undo offered by a store that has gone does nothing.
    offered = Toasts::Action{*actionLabel, this, std::move(action)};
  }
  session_->toast(message, Toasts::Tone::success, std::move(offered));
}

// Passes a change made in the list on to the store the session may hold for the same campaign, so
// that an open page and the list agree.
void CampaignListStore::shareAnswer(const Campaign &answer) {
  if (session_) {
    CampaignStore::applyToCachedStore(*session_, answer);
  }
}

// The context is the sentence for the user, such as "Couldn’t delete" with the campaign's name;
// without a session the error is dropped.
void CampaignListStore::report(const APIError &error, const std::optional<QString> &context) {
  if (session_) {
    session_->report(error, context);
  }
}

} // namespace vto
