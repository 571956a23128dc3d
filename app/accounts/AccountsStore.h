#pragma once

#include "core/MailboxPageSource.h"
#include "core/PageStore.h"

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/mailboxes/MailboxPage.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <expected>
#include <functional>
#include <optional>
#include <vector>

namespace vto {

struct Job;
struct MailboxBulkBody;
struct MailboxBulkResult;
struct MailboxConnectionIn;
struct NewMailboxBody;
class WorkspaceSession;

// The accounts page's store, one per workspace session: every live mailbox of the workspace
// (all pages joined), the page's status, provider and search choices, the mailboxes fetched
// one by one and their day histories, and every action on one mailbox (pause, resume,
// connection test, removal, settings, tracking domain, reconnect, add). The account page and
// the add and reconnect flows use the same store. It shows nothing itself: failures go to the
// session's `report`, confirmations and toasts through the session. Main thread only.
class AccountsStore final : public QObject, public PageStore, public MailboxPageSource {
  Q_OBJECT

public:
  explicit AccountsStore(QObject *parent = nullptr);
  ~AccountsStore() override;

  // The one the session holds; none in a session made without it.
  static AccountsStore *of(const WorkspaceSession &session);

  WorkspaceSession *session() const;
  // The owning session; set once by the session's maker after construction.
  void setSession(WorkspaceSession *session);

  // Every live mailbox, all pages joined; it counts as empty when only "pool" mailboxes are
  // left.
  Resource<MailboxPage> &page() const override { return *page_; }

  // "all", "verifying" (which takes new ones too), or the raw value of a status.
  const QString &filter() const { return filter_; }
  void setFilter(const QString &filter);
  // "all", or a raw provider key.
  const QString &provider() const { return provider_; }
  void setProvider(const QString &provider);
  // The search text as typed.
  const QString &query() const { return query_; }
  void setQuery(const QString &query);
  // Mailboxes whose pause or resume is in flight.
  const QSet<QString> &busy() const { return busy_; }
  // Mailboxes fetched one by one, by id.
  const QHash<QString, Mailbox> &details() const { return details_; }
  // Day histories, keyed "id:days".
  const QHash<QString, MailboxHistory> &history() const { return history_; }
  // The first load has been started.
  bool loaded() const { return loaded_; }

  // The loaded mailboxes without "pool" ones, in the service's order.
  QList<Mailbox> rows() const override;
  // `rows` that pass the status, provider and search choices, in the same order.
  QList<Mailbox> visible() const;
  // The test behind `visible`; `needle` is the trimmed, lower-cased search text.
  bool matches(const Mailbox &mailbox, const QString &needle) const;
  // How many of `rows` pass the status choice `status` alone.
  qint64 count(const QString &status) const;
  // The detail copy first, else the listed mailbox ("pool" ones included), else none.
  std::optional<Mailbox> mailbox(const QString &id) const;

  // The first load of the list; later calls do nothing, unless that load was cancelled.
  QCoro::Task<> load(CancelToken cancel = {});
  // Reloads the list now, whatever the first load did.
  QCoro::Task<> reload(CancelToken cancel = {}) override;
  void replaceMailbox(const Mailbox &mailbox) override;
  // The same, as work of the store's own.
  void startReload();
  // Every live mailbox, page by page, through the session.
  QCoro::Task<std::expected<MailboxPage, APIError>> fetchAllMailboxes(bool archived = false,
                                                                      CancelToken cancel = {});

  // Fetches one mailbox into `details` and the list.
  QCoro::Task<std::expected<Mailbox, APIError>> loadMailbox(QString id, CancelToken cancel = {});
  QCoro::Task<std::expected<MailboxHistory, APIError>> loadHistory(QString id, qint64 days,
                                                                   CancelToken cancel = {});
  // Fetches the mailbox again only when `details` holds it; errors are dropped.
  QCoro::Task<> refreshIfCached(QString id, CancelToken cancel = {});

  // The row shows the expected status at once and goes back when the service refuses.
  QCoro::Task<> pause(Mailbox mailbox, CancelToken cancel = {});
  QCoro::Task<> resume(Mailbox mailbox, CancelToken cancel = {});
  QCoro::Task<> runAction(Mailbox mailbox, QString key, APIRequest<Mailbox> request,
                          QString message, CancelToken cancel = {});
  QCoro::Task<> testConnection(Mailbox mailbox, CancelToken cancel = {});
  // Moves the mailbox to the archive after the user confirmed; true when it went.
  QCoro::Task<bool> remove(Mailbox mailbox, CancelToken cancel = {});
  // None when saved or when nothing changed, else the text the form shows.
  QCoro::Task<std::optional<QString>> save(Mailbox mailbox, MailboxPatch patch,
                                           CancelToken cancel = {});
  QCoro::Task<std::optional<TrackingDomainCheck::Check>>
  checkTrackingDomain(Mailbox mailbox, CancelToken cancel = {});
  // None when the service took the new sign-in, else the text the form shows.
  QCoro::Task<std::optional<QString>> reconnect(Mailbox mailbox, MailboxConnectionIn connection,
                                                CancelToken cancel = {});
  QCoro::Task<std::optional<Mailbox>> addMailbox(NewMailboxBody body, CancelToken cancel = {});

  // The ticked mailboxes, hidden ones included; the row last toggled.
  const QSet<QString> &selected() const { return selected_; }
  const std::optional<QString> &anchor() const { return anchor_; }
  // The action key of the bulk action in flight.
  const std::optional<QString> &bulkBusy() const { return bulkBusy_; }
  // Ticks or unticks one row; with `range` (Shift held in that click) the visible rows from
  // the anchor to it all take the opposite of its state before the click.
  void toggle(const QString &id, bool range = false);
  // True: exactly the visible rows; false: none (the bar's Clear and Escape too).
  void selectAll(bool on);
  // The visible mailboxes that are ticked, in visible order.
  QList<Mailbox> selectedMailboxes() const;
  // One action on many mailboxes; a second call while one runs does nothing.
  QCoro::Task<> bulk(MailboxBulkBody body, CancelToken cancel = {});
  void endBulk();
  // Puts removed mailboxes back as work of the store's own, one after the other.
  void undoRemove(QList<QString> ids);
  QCoro::Task<> restore(QList<QString> ids, CancelToken cancel = {});
  // The word each bulk action's result uses; "updated" for a key it lacks.
  static QString bulkVerb(const QString &action);

  // Runs `work` as the store's own: it is cancelled when the store goes.
  void run(std::function<QCoro::Task<>(CancelToken)> work);

  // What `save` answers after a version conflict, once it has fetched the mailbox again.
  static const QString &conflictMessage();

  // How long after an add the list is reloaded, to show the first connection check.
  static constexpr int addReloadSeconds = 6;

  bool hasData() const override;
  void refresh() override;

signals:
  void sessionChanged();
  void filterChanged();
  void providerChanged();
  void queryChanged();
  void busyChanged();
  void detailsChanged();
  void historyChanged();
  void selectedChanged();
  void bulkBusyChanged();

private:
  void setSelected(QSet<QString> selected);
  // The ids of `visible`, in order, without copying the mailboxes.
  QList<QString> visibleIds() const;
  void setBulkBusy(std::optional<QString> action);
  // The toasts that tell how a bulk action went.
  void tellBulk(const MailboxBulkBody &body, const MailboxBulkResult &result);
  void setBusy(const QString &id, bool busy);
  void putDetail(const QString &id, const Mailbox &mailbox);
  // Replaces the first listed mailbox with `id` by `mailbox`.
  void replaceRow(const QString &id, const Mailbox &mailbox);
  void toast(const QString &message, bool error = false, bool plain = false);
  void report(const APIError &error, const std::optional<QString> &context = std::nullopt);
  // The toast of a finished connection job; none when the wait gave up.
  void showJobResult(const QString &address, const std::optional<Job> &job);
  // Waits for the job, shows its result, reloads the list and the held detail copy.
  QCoro::Task<> followJob(QString jobId, Mailbox mailbox, CancelToken cancel);

  QPointer<WorkspaceSession> session_;
  Resource<MailboxPage> *page_;
  QString filter_ = QStringLiteral("all");
  QString provider_ = QStringLiteral("all");
  QString query_;
  QSet<QString> busy_;
  bool loaded_ = false;
  QHash<QString, Mailbox> details_;
  QHash<QString, MailboxHistory> history_;
  QSet<QString> selected_;
  std::optional<QString> anchor_;
  std::optional<QString> bulkBusy_;
  std::vector<TaskHandle> work_;
};

} // namespace vto
