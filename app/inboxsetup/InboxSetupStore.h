#pragma once

#include "core/PageStore.h"
#include "inboxsetup/SetupChangeTurns.h"
#include "inboxsetup/SetupOutcome.h"

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/inboxsetup/DomainChecks.h"
#include "models/inboxsetup/SetupProject.h"
#include "models/inboxsetup/SetupRun.h"
#include "models/integrations/ConnectedRegistrar.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vto {

class WorkspaceSession;

// One domain of one run: the run's id and the domain, as they are.
using SetupCheckKey = std::pair<QString, QString>;

// A change of a project's domains or tags. The service replaces a whole list, so the list sent
// is made from the project as held when the change goes out: what is removed leaves, what is
// added and not yet there joins at the end.
struct SetupListChange {
  enum class Field { domains, tags };

  Field field = Field::domains;
  QList<QString> added;
  QList<QString> removed;
};

// The inbox-setup page's store, one per workspace session: the active and the archived setup
// projects, the latest run of every project whose page was opened, the selection of the
// projects page, the projects with a change in flight, cached profile photos and what the
// service said about the domains of a run. It polls the project list while the projects page
// shows and each open project's run while its page shows; both pollers end with the store and
// with its session. Every notifying field signals only a real change. Main thread only.
class InboxSetupStore final : public QObject, public PageStore {
  Q_OBJECT

public:
  // Each run load or run control of a project is numbered when it is sent.
  using RunTicket = quint64;

  explicit InboxSetupStore(QObject *parent = nullptr);
  ~InboxSetupStore() override;

  // The one the session holds; none in a session made without it.
  static InboxSetupStore *of(const WorkspaceSession &session);

  // The owning session; set once by the session's maker. Every operation does nothing once it
  // is gone or has ended.
  WorkspaceSession *session() const;
  void setSession(WorkspaceSession *session);

  // The active projects and the archived ones; a page without items counts as empty.
  Resource<SetupProjectPage> &projects() const { return *projects_; }
  Resource<SetupProjectPage> &archived() const { return *archived_; }

  // The latest run of each project whose run was loaded: no key, never loaded (or dropped);
  // a key without a run, loaded and the project has none yet.
  const QHash<QString, std::optional<SetupRun>> &runs() const { return runs_; }
  // The held run of `projectId`; none when absent or when the project has no run.
  const SetupRun *runOf(const QString &projectId) const;
  // Projects whose run a visible load is fetching.
  const QSet<QString> &runLoading() const { return runLoading_; }
  // Projects with a change or run control in flight.
  const QSet<QString> &busy() const { return busy_; }
  void setBusy(const QString &projectId, bool busy);
  const QSet<QString> &selected() const { return selected_; }
  // Where a Shift-click's range starts.
  const std::optional<QString> &anchor() const { return anchor_; }
  // A page has started the first load of the active list.
  bool loaded() const { return loaded_; }
  void setLoaded(bool loaded) { loaded_ = loaded; }
  // Projects whose page closed, oldest first, whose runs are still kept; at most four.
  const QList<QString> &closedRuns() const { return closedRuns_; }
  // Projects whose page is open: their run poller was started and not stopped since.
  const QSet<QString> &openProjects() const { return openProjects_; }
  // Profile photos, and the project version each was fetched for.
  const QHash<QString, QByteArray> &photos() const { return photos_; }
  const QHash<QString, qint64> &photoVersions() const { return photoVersions_; }
  void setPhoto(const QString &projectId, const QByteArray &bytes, qint64 version);

  // The project with `id`: in the active list first, then in the archive.
  std::optional<SetupProject> project(const QString &id) const;
  // Some active project's last run still has rows running.
  bool anyProjectRunning() const;
  // The selected projects of the active list, in list order.
  QList<SetupProject> selectedProjects() const;

  // Loads the active list, then drops from the selection what is no longer in it. A failure
  // is the list's error state, or a toast of the error alone when a list is held.
  QCoro::Task<> refreshProjects(CancelToken cancel = {});
  // Loads a project's latest run and puts its summary into the project. A visible load marks
  // `runLoading` and toasts "Couldn’t load the run." on failure; a quiet one shows nothing.
  QCoro::Task<> loadLatestRun(QString projectId, bool quiet, CancelToken cancel = {});
  // A number for a run load or control about to be sent.
  RunTicket nextRunTicket() { return ++runTickets_; }
  // Stores the answer of the run request numbered `ticket` and its summary; false, and
  // nothing changes, when a run sent later is already stored for the project.
  bool storeRun(const QString &projectId, const std::optional<SetupRun> &run, RunTicket ticket);
  // Puts a newer copy of a held project into both lists; an equal one changes nothing.
  void replaceProject(const SetupProject &project);

  // The list poller: 2 s while some project runs, else 10 s, failed fetches or not. Starts
  // unless one is held; the projects page stops it when it hides.
  void startListPoller();
  void stopListPoller();
  bool hasListPoller() const { return listPoller_.has_value(); }
  // Marks the project's page open and polls its run: every 2 s while the run is live and not
  // terminated, else every 10 s, failed fetches or not.
  void startRunPoller(const QString &projectId);
  // Marks the page closed and stops its poller; the run stays among the last four closed.
  void stopRunPoller(const QString &projectId);
  bool hasRunPoller(const QString &projectId) const { return runPollers_.contains(projectId); }

  // Memory pressure: forgets the domain checks and the runs of closed pages. Open pages'
  // runs, photos and the pollers stay.
  void trimCaches();

  // A click on a project's check box; `range` when Shift is held.
  void toggleSelection(const QString &projectId, bool range);
  void selectAll();
  void clearSelection();

  // The domain checks held for one domain of a run, whether its last check failed, and when
  // the held answer came.
  std::optional<DomainChecks> checkResult(const QString &runId, const QString &domain) const;
  bool checkFailed(const QString &runId, const QString &domain) const;
  std::optional<QDateTime> checkedAt(const QString &runId, const QString &domain) const;
  const QHash<SetupCheckKey, DomainChecks> &checks() const { return checks_; }
  const QHash<SetupCheckKey, QDateTime> &checksAt() const { return checksAt_; }
  const QHash<SetupCheckKey, bool> &checksError() const { return checksError_; }
  const QSet<SetupCheckKey> &checking() const { return checking_; }
  // Fetches the checks of one domain of a run. Refused, without a request, while one for the
  // key is out; unforced, also within 30 s of the last good answer (a failure moves nothing).
  // Never toasts.
  QCoro::Task<> loadChecks(QString runId, QString domain, bool force, CancelToken cancel = {});

  // Runs `work` as the store's own: it is cancelled when the store goes.
  void startWork(std::function<QCoro::Task<>(CancelToken)> work);
  // Fires when the store goes: its requests end with it.
  CancelToken lifetime() const { return lifetime_.token(); }

  // Project changes. Every change of one project (fields, lists, photo, a domain brought back)
  // goes out one at a time in the order asked, and the project stays in `busy` until the last
  // has ended. Without a session nothing is sent.

  // Makes a project and puts it first; the problem is "Not signed in.", empty when cancelled,
  // or the service's message.
  QCoro::Task<std::expected<SetupProject, SetupProblem>> createProject(QString name,
                                                                       SetupMode mode);
  // Saves the fields the patch sets (no version, no toast).
  QCoro::Task<SaveOutcome> updateProject(SetupProject project, SetupProjectPatch patch);
  // Saves a change of the domains or the tags with the fields `with` sets, in one request (a
  // pasted admin address and its domain).
  QCoro::Task<SaveOutcome> changeList(SetupProject project, SetupListChange change,
                                      SetupProjectPatch with);
  // Saves a change of the domains or the tags, sent with the held project's version.
  QCoro::Task<SaveOutcome> changeList(SetupProject project, SetupListChange change);
  enum class ProjectLoad { found, notFound, notSent };
  // Fetches one project into the lists (appended when neither holds it). A failure toasts and
  // is given back, unless it was the service saying there is no such project.
  QCoro::Task<std::expected<ProjectLoad, APIError>> loadProject(QString id);
  // Takes the project out at once and archives it; "Undo" in the toast restores it. A refusal
  // puts it back at the end.
  QCoro::Task<> deleteProject(SetupProject project);
  // Deletes the selected projects one after the other, then empties the selection; one toast
  // with "Undo" when any went.
  QCoro::Task<> deleteSelected();
  // Brings an archived project back into the active list, in place or first.
  QCoro::Task<> restoreProject(SetupProject project);
  QCoro::Task<> restoreDomain(SetupProject project, QString domain);
  // Uploads the profile photo (base64 of the bytes as given).
  QCoro::Task<SaveOutcome> savePhoto(SetupProject project, QString type, QByteArray data);
  QCoro::Task<> removePhoto(SetupProject project);
  // Fetches the photo unless the one held is of the project's version; silent.
  QCoro::Task<> loadPhoto(SetupProject project);

  // Runs. A start or control is dropped while the project is busy.

  // The held run of `projectId`; none when absent or when the project has no run.
  const SetupRun *run(const QString &projectId) const { return runOf(projectId); }
  // Starts a run after the pre-flight (its refusal toasts); true when the service took it.
  QCoro::Task<bool> startRun(SetupProject project);
  // Sends a retry, pause, resume or terminate; a failure toasts with `context`. Dropped, without
  // a word, while the project is busy.
  QCoro::Task<> runControl(QString projectId, APIRequest<SetupRun> request, QString context);
  // Who holds each domain; none on failure (toasted).
  QCoro::Task<std::optional<QMap<QString, std::optional<QString>>>>
  lookupRegistrars(QList<QString> domains);
  // The registrars the workspace has connected; none on any failure, silently.
  QCoro::Task<std::optional<QList<ConnectedRegistrar>>> loadRegistrars();
  // The connected inboxes' credentials file as the service made it; none on failure (toasted).
  QCoro::Task<std::optional<QByteArray>> exportCredentials(SetupProject project);

  bool hasPendingSaves() const override;
  // Ends once every change queued now has ended.
  QCoro::Task<> sendPendingSaves() override;

  bool hasData() const override;
  // The list, then the open project's run, visibly.
  void refresh() override;
  void trim() override { trimCaches(); }

signals:
  void sessionChanged();
  void runsChanged();
  void runLoadingChanged();
  void busyChanged();
  void selectedChanged();
  void photosChanged();
  void checksChanged();
  void checksAtChanged();
  void checksErrorChanged();

private:
  // The session while it lasts; none once it is gone or has ended.
  WorkspaceSession *liveSession() const;
  QCoro::Task<> pollList(CancelToken cancel);
  QCoro::Task<> pollRun(QString projectId, CancelToken cancel);
  void setRuns(QHash<QString, std::optional<SetupRun>> runs);
  void setRunLoading(const QString &projectId, bool loading);
  void setSelected(QSet<QString> selected);
  void setChecks(QHash<SetupCheckKey, DomainChecks> checks);
  void setChecksAt(QHash<SetupCheckKey, QDateTime> at);
  void setChecksError(QHash<SetupCheckKey, bool> errors);
  // Empties the three check maps.
  void clearChecks();
  void editProjects(const std::function<void(SetupProjectPage &)> &edit);
  void editArchived(const std::function<void(SetupProjectPage &)> &edit);
  void setBusyFromTurns(const QString &projectId, bool active);
  QCoro::Task<SaveOutcome> change(SetupProject project, SetupProjectPatch patch,
                                  std::optional<SetupListChange> listChange);
  // A change's answer; none when it was not sent (no session, or the store went).
  using ChangeAnswer = std::optional<std::expected<SetupProject, APIError>>;
  // Sends the change `request` makes once the project's turn has come, and puts a saved
  // project into the lists. A request that makes nothing sends nothing.
  QCoro::Task<ChangeAnswer>
  sendChange(QString id, std::function<std::optional<APIRequest<SetupProject>>()> request);

  QPointer<WorkspaceSession> session_;
  Resource<SetupProjectPage> *projects_;
  Resource<SetupProjectPage> *archived_;
  QHash<QString, std::optional<SetupRun>> runs_;
  QSet<QString> runLoading_;
  QSet<QString> busy_;
  QSet<QString> selected_;
  // Every listed project's id, kept until the list changes: selecting all then shares it.
  std::optional<QSet<QString>> allIds_;
  std::optional<QString> anchor_;
  bool loaded_ = false;
  std::optional<TaskHandle> listPoller_;
  std::map<QString, TaskHandle> runPollers_;
  QList<QString> closedRuns_;
  QSet<QString> openProjects_;
  QHash<QString, QByteArray> photos_;
  QHash<QString, qint64> photoVersions_;
  QHash<SetupCheckKey, DomainChecks> checks_;
  QHash<SetupCheckKey, QDateTime> checksAt_;
  QHash<SetupCheckKey, bool> checksError_;
  QSet<SetupCheckKey> checking_;
  RunTicket runTickets_ = 0;
  // The ticket of the run stored for each project.
  QHash<QString, RunTicket> storedTickets_;
  std::vector<TaskHandle> work_;
  // Changes of each project asked and not yet ended.
  QHash<QString, int> changesPending_;
  TaskHandle lifetime_;
  // Declared last, so it goes first: its waiters resume holding nothing.
  SetupChangeTurns turns_;
};

} // namespace vto
