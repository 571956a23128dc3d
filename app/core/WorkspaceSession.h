#pragma once

#include "core/Page.h"
#include "core/PageStore.h"

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/APITransport.h"
#include "api/TaskHandle.h"
#include "models/jobs/Job.h"
#include "overlays/host/Toasts.h"
#include "session/User.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <expected>
#include <map>
#include <memory>
#include <optional>

namespace vto {

class AppModel;
class Clock;
class WorkspaceStore;
enum class ButtonVariant;

// Everything the app holds for one open workspace: its summary, the session
// token and the transport, and the feature keys switched off for it. Work for
// the workspace reaches the service through `send`, waits for service jobs
// through `waitForJob` and shows failures through `report`.
//
// The app model creates sessions and keeps at most three; views and running
// work may keep one alive after the app model dropped it (shared ownership).
//
// The session owns one store for every page that registered a maker (see
// `PageStore`) and reaches them only through that interface; a page without a
// store counts as holding data, and a refresh has nothing to reload for it.
// It also owns the workspace's own store: the feature switches and the credit
// balance the sidebar shows.
class WorkspaceSession : public QObject, public std::enable_shared_from_this<WorkspaceSession> {
  Q_OBJECT

public:
  WorkspaceSession(WorkspaceSummary workspace, QString token, std::shared_ptr<APITransport> api,
                   AppModel *app, Clock &clock);
  ~WorkspaceSession() override;

  const WorkspaceSummary &workspace() const { return workspace_; }
  const QString &token() const { return token_; }
  APITransport &api() const { return *api_; }
  AppModel *app() const { return app_; }
  Clock &clock() const { return clock_; }
  // The store the session holds for `page`; none for a page without one. A page's own code
  // offers the typed accessor (a static `of(session)` beside its store).
  PageStore *store(Page page) const;
  // The workspace's feature switches, credit balance and client workspaces.
  WorkspaceStore *workspaceStore() const { return workspaceStore_.get(); }

  // The one request path of the workspace's stores. An unauthorized answer
  // while the user is signed in ends the sign-in session (whichever cached
  // session asked, as long as its token is still the signed-in one); every
  // failure still reaches the caller.
  template <typename Answer>
  QCoro::Task<std::expected<Answer, APIError>> send(APIRequest<Answer> request,
                                                    CancelToken cancel = {});

  // Polls a service job until it has finished: 0.6 s between the first
  // polls, then 1.2 s, at most 60 polls. Gives nothing when it gives up, when
  // `cancel` fires, or when this session ends (signed out or evicted): a
  // waiter never polls with a token that is no longer good.
  QCoro::Task<std::optional<Job>> waitForJob(QString id, CancelToken cancel = {});

  // Shows an error toast: the context sentence and the error's message,
  // joined by one space. Cancellations are never shown.
  void report(const APIError &error, const std::optional<QString> &context = std::nullopt);
  void reportAPIError(const APIError &error) { report(error); }
  // The text of that toast, or nothing for a cancellation.
  static std::optional<QString> reportText(const APIError &error,
                                           const std::optional<QString> &context);
  // A toast in the app's queue; nothing without the app model (nobody would see it).
  void toast(const QString &text, Toasts::Tone tone = Toasts::Tone::success,
             std::optional<Toasts::Action> action = std::nullopt) const;
  // Asks through the app's overlays, with "Cancel" beside `confirmLabel`. Without the app
  // model nobody could answer, so the question counts as refused. The session is not held
  // while the question waits.
  QCoro::Task<bool> confirm(QString title, QString body, QString confirmLabel,
                            ButtonVariant tone) const;

  // False when the workspace switched off the page's feature.
  bool isPageOn(Page page) const;
  const QSet<QString> &featuresOff() const { return featuresOff_; }
  // Keeps the keys of the switches that are off; keys not mentioned are on.
  // `Items` is a list of records with `key` and `enabled`.
  template <typename Items> void applyFeatureSwitches(const Items &items);
  void setFeaturesOff(QSet<QString> off);

  // The page's first load has ended (in whatever state).
  bool hasData(Page page) const;
  // Reloads the page the router shows, in the background.
  void refreshCurrentPage();
  // Drops what can be loaded again; the pages' held data stays.
  void trimCaches();

  // A page's store is saving edits, or holds edits waiting to be saved.
  bool hasPendingSaves() const;
  // Sends the pages' pending saves at once, without their wait, and ends when none of them
  // saves any more. The session stays alive meanwhile; it is not ended.
  QCoro::Task<> sendPendingSaves();

  // The web origin of the service, for links into the web app.
  QString webBaseURL() const;
  std::optional<QString> currentUserId() const;

  // Ends the session for good: the app model dropped it, or the user signed
  // out. Running job waits stop at once.
  void end();
  bool hasEnded() const { return ended_; }
  // Fires when the session ends; work tied to the session cancels with it.
  CancelToken lifetime() const { return lifetime_.token(); }

  // The notifier saw a reply of this workspace newer than the last one it had seen.
  void noteNewMail() { emit newMailNoted(); }

signals:
  void featuresOffChanged();
  void newMailNoted();

private:
  static void noteUnauthorized(AppModel *app, const QString &token);

  WorkspaceSummary workspace_;
  QString token_;
  std::shared_ptr<APITransport> api_;
  QPointer<AppModel> app_;
  Clock &clock_;
  QSet<QString> featuresOff_;
  bool ended_ = false;
  TaskHandle lifetime_;
  std::unique_ptr<WorkspaceStore> workspaceStore_;
  // In page order; made with the session, ended with it.
  std::map<Page, std::unique_ptr<PageStore>> stores_;
};

template <typename Answer>
QCoro::Task<std::expected<Answer, APIError>> WorkspaceSession::send(APIRequest<Answer> request,
                                                                    CancelToken cancel) {
  // Read before the wait: the session may be dropped while the request runs,
  // and the transport is shared so that it outlives such a session.
  const std::shared_ptr<APITransport> api = api_;
  const QPointer<AppModel> app = app_;
  const QString token = token_;
  // Made before it is awaited: g++ 12 destroys temporaries of a co_await
  // operand twice.
  auto sending = api->send(std::move(request), workspace_.slug, token, std::move(cancel));
  auto result = co_await sending;
  if (!result && result.error().kind() == APIError::Kind::unauthorized) {
    noteUnauthorized(app, token);
  }
  co_return result;
}

template <typename Items> void WorkspaceSession::applyFeatureSwitches(const Items &items) {
  QSet<QString> off;
  for (const auto &item : items) {
    if (!item.enabled) {
      off.insert(item.key);
    }
  }
  setFeaturesOff(std::move(off));
}

} // namespace vto
