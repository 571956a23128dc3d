#pragma once

#include "api/APIError.h"
#include "api/Requests.h"
#include "api/TaskHandle.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

namespace vto {

struct ConnectionBody;
struct GoogleConnectOutcome;
struct GoogleDirectory;
struct GoogleWorkspaceStatus;
struct JobAccepted;
struct Mailbox;
struct MailboxBulkBody;
struct MailboxBulkResult;
struct MailboxConnectionIn;
struct MailboxHistory;
struct MailboxPage;
struct MailboxPatch;
struct NewMailboxBody;
struct OAuthProviders;
struct TrackingDomainCheck;

// The workspace's sending mailboxes: the list page by page and whole, one mailbox, its
// history, changes, actions (one by one or in bulk), removal and connection, and connecting a
// Google Workspace domain's mailboxes. Every mailbox id is one path segment; "", "." and ".."
// send nothing.
namespace Requests {

// GET "/mailboxes" with "limit" = "200", then "cursor" when present and not empty, then
// "archived" = "1" only when true.
APIRequest<MailboxPage> mailboxes(const std::optional<QString> &cursor, bool archived);

// How allMailboxes sends one page: a workspace session's send, say.
using MailboxPageSend =
    std::function<QCoro::Task<std::expected<MailboxPage, APIError>>(APIRequest<MailboxPage>)>;

// The whole list: the first page, then each next cursor in turn, one request at a time. The
// answer holds every page's items in order, no next cursor, and the first page's counts,
// archived count and tags. It ends at a page whose next cursor is absent or empty. A failing
// page fails the walk with its error, a cursor that was already sent fails it with
// invalidResponse (the service would keep it walking for ever), and a cancelled `cancel`
// ends it with cancelled before another page is asked for. Never a partial list.
QCoro::Task<std::expected<MailboxPage, APIError>> allMailboxes(bool archived, MailboxPageSend send,
                                                               CancelToken cancel = {});

// GET "/mailboxes/{id}".
APIRequest<Mailbox> mailbox(const QString &id);
// GET "/mailboxes/{id}/history" with "days" in decimal.
APIRequest<MailboxHistory> mailboxHistory(const QString &id, qint64 days);
// PATCH "/mailboxes/{id}" with the patch; the version, when given, as If-Match.
APIRequest<Mailbox> updateMailbox(const QString &id, const MailboxPatch &patch,
                                  std::optional<qint64> version = std::nullopt);
// PATCH "/mailboxes/{id}" with {"readyMode": mode}; the version, when given, as If-Match.
APIRequest<Mailbox> updateMailboxReadyMode(const QString &id, const QString &mode,
                                           std::optional<qint64> version = std::nullopt);
// POST "/mailboxes/{id}/pause", "/resume", "/verify", "/tracking-domain/check" and
// "/restore", each with "{}" and a key.
APIRequest<Mailbox> pauseMailbox(const QString &id);
APIRequest<Mailbox> resumeMailbox(const QString &id);
APIRequest<JobAccepted> verifyMailbox(const QString &id);
APIRequest<TrackingDomainCheck> checkTrackingDomain(const QString &id);
APIRequest<Mailbox> restoreMailbox(const QString &id);
// POST "/mailboxes", always with a key.
APIRequest<Mailbox> createMailbox(const NewMailboxBody &body);
// PUT "/mailboxes/{id}/connection" with {"connection": ...}; the key by the default rule.
APIRequest<JobAccepted> updateMailboxConnection(const QString &id,
                                                const MailboxConnectionIn &connection);
// DELETE "/mailboxes/{id}": to the archive, or for good with "permanent" = "1".
APIRequest<Empty> deleteMailbox(const QString &id, bool permanent);
// GET "/mailboxes/oauth/providers".
APIRequest<OAuthProviders> oauthProviders();
// POST "/mailboxes/bulk" with the body: one action for the whole selection.
APIRequest<MailboxBulkResult> bulkMailboxes(const MailboxBulkBody &body);

// GET "/google-workspace".
APIRequest<GoogleWorkspaceStatus> googleWorkspaceStatus();
// POST "/google-workspace/directory" with {"address": ...}, always with a key.
APIRequest<GoogleDirectory> googleWorkspaceDirectory(const QString &address);
// POST "/google-workspace/connect" with {"addresses": [...]} in the given order, always with
// a key.
APIRequest<GoogleConnectOutcome> googleWorkspaceConnect(const QList<QString> &addresses);

} // namespace Requests
} // namespace vto
