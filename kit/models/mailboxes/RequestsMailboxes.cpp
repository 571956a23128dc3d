/*
 * Describes the service's mailbox and Google Workspace calls as request values, each typed by the
 * answer it expects. Most functions here only build a request and leave sending to the caller. The
 * exception is allMailboxes, a coroutine that sends list requests one after another through the
 * function it is given and joins their pages.
 */
#include "models/mailboxes/RequestsMailboxes.h"

#include "models/jobs/Job.h"
#include "models/mailboxes/Mailbox.h"
#include "models/mailboxes/MailboxBulkBody.h"
#include "models/mailboxes/MailboxConnectionIn.h"
#include "models/mailboxes/MailboxPage.h"

#include <QJsonObject>
#include <QSet>

namespace vto::Requests {

namespace {

// The id "m1" with the rest "/pause" gives /mailboxes/m1/pause; without a rest it is the mailbox
// itself. The rest must bring its own leading slash.
Path mailboxPath(const QString &id, const char *rest = "") {
  return path("/mailboxes/", id, rest);
}

} // namespace

// Asks for 200 mailboxes a page. The first page is asked for without a cursor, each later one with
// the nextCursor of the page before.
APIRequest<MailboxPage> mailboxes(const std::optional<QString> &cursor, bool archived) {
  QueryItems query{{QStringLiteral("limit"), QStringLiteral("200")}};
  addQueryItem(query, QStringLiteral("cursor"), cursor);
  addFlag(query, QStringLiteral("archived"), archived);
  return read<MailboxPage>(path("/mailboxes"), std::move(query));
}

// The parameters are taken by value, so they live in the coroutine's frame across every
// suspension.
QCoro::Task<std::expected<MailboxPage, APIError>> allMailboxes(bool archived, MailboxPageSend send,
                                                               CancelToken cancel) {
  // Made before it is awaited: g++ 12 destroys temporaries of a co_await operand twice.
  auto first = send(mailboxes(std::nullopt, archived));
  auto answer = co_await first;
  if (!answer)
    co_return std::unexpected(std::move(answer.error()));
  // The first page becomes the result, so its counts, archivedCount and tags are the ones
  // returned; later pages add only their items.
  MailboxPage all = std::move(*answer);
  // Takes the cursor out and leaves nextCursor absent, so the joined page reads as a last page.
  std::optional<QString> cursor = std::exchange(all.nextCursor, std::nullopt);
  QSet<QString> sent;
  // An empty cursor ends the walk just as an absent one does.
  while (cursor && !cursor->isEmpty()) {
    if (cancel.isCancelled())
      co_return std::unexpected(APIError::cancelled());
    // A cursor the walk has sent before would lead back over the same pages for ever.
    if (sent.contains(*cursor))
      co_return std::unexpected(APIError::invalidResponse());
    // Noted before sending: if the cursors come as a, b, a, the pages for a and b are fetched and
    // the second a ends the walk with an error.
    sent.insert(*cursor);
    auto sending = send(mailboxes(cursor, archived));
    auto page = co_await sending;
    // One failed page fails the whole walk; the items gathered so far are dropped, so a caller
    // never takes a partial list for a full one.
    if (!page)
      co_return std::unexpected(std::move(page.error()));
    all.items.append(std::move(page->items));
    cursor = std::move(page->nextCursor);
  }
  // Catches a cancel that came during the last request, and also covers a single-page list, for
  // which the loop never runs.
  if (cancel.isCancelled())
    co_return std::unexpected(APIError::cancelled());
  co_return all;
}

APIRequest<Mailbox> mailbox(const QString &id) {
  return read<Mailbox>(mailboxPath(id));
}

APIRequest<MailboxHistory> mailboxHistory(const QString &id, qint64 days) {
  QueryItems query;
  addNumber(query, QStringLiteral("days"), days);
  return read<MailboxHistory>(mailboxPath(id, "/history"), std::move(query));
}

// An empty patch is not held back here; a caller that wants to skip it asks isEmpty first.
APIRequest<Mailbox> updateMailbox(const QString &id, const MailboxPatch &patch,
                                  std::optional<qint64> version) {
  return write<Mailbox>(HTTPMethod::patch, mailboxPath(id), patch, Key::byDefault, version);
}

APIRequest<Mailbox> updateMailboxReadyMode(const QString &id, const QString &mode,
                                           std::optional<qint64> version) {
  // MailboxPatch has no ready mode, so this one-key body is built by hand for the same address and
  // method as updateMailbox.
  return write<Mailbox>(HTTPMethod::patch, mailboxPath(id),
                        QJsonObject{{QStringLiteral("readyMode"), mode}}, Key::byDefault, version);
}

APIRequest<Mailbox> pauseMailbox(const QString &id) {
  return action<Mailbox>(mailboxPath(id, "/pause"));
}

APIRequest<Mailbox> resumeMailbox(const QString &id) {
  return action<Mailbox>(mailboxPath(id, "/resume"));
}

// Answers with an accepted job, not with the mailbox as pause and resume do.
APIRequest<JobAccepted> verifyMailbox(const QString &id) {
  return action<JobAccepted>(mailboxPath(id, "/verify"));
}

APIRequest<TrackingDomainCheck> checkTrackingDomain(const QString &id) {
  return action<TrackingDomainCheck>(mailboxPath(id, "/tracking-domain/check"));
}

APIRequest<Mailbox> restoreMailbox(const QString &id) {
  return action<Mailbox>(mailboxPath(id, "/restore"));
}

APIRequest<Mailbox> createMailbox(const NewMailboxBody &body) {
  return write<Mailbox>(HTTPMethod::post, path("/mailboxes"), body, Key::always);
}

APIRequest<JobAccepted> updateMailboxConnection(const QString &id,
                                                const MailboxConnectionIn &connection) {
  // Wrapped so that the connection goes out under a "connection" key, as it does in a new
  // mailbox's body.
  return write<JobAccepted>(HTTPMethod::put, mailboxPath(id, "/connection"),
                            ConnectionBody{connection});
}

APIRequest<Empty> deleteMailbox(const QString &id, bool permanent) {
  return remove(mailboxPath(id), permanent);
}

APIRequest<OAuthProviders> oauthProviders() {
  return read<OAuthProviders>(path("/mailboxes/oauth/providers"));
}

// Mailboxes the action failed on are listed in the result, so a successful answer can still hold
// failures.
APIRequest<MailboxBulkResult> bulkMailboxes(const MailboxBulkBody &body) {
  return write<MailboxBulkResult>(HTTPMethod::post, path("/mailboxes/bulk"), body);
}

APIRequest<GoogleWorkspaceStatus> googleWorkspaceStatus() {
  return read<GoogleWorkspaceStatus>(path("/google-workspace"));
}

APIRequest<GoogleDirectory> googleWorkspaceDirectory(const QString &address) {
  return write<GoogleDirectory>(HTTPMethod::post, path("/google-workspace/directory"),
                                AddressBody{address}, Key::always);
}

APIRequest<GoogleConnectOutcome> googleWorkspaceConnect(const QList<QString> &addresses) {
  return write<GoogleConnectOutcome>(HTTPMethod::post, path("/google-workspace/connect"),
                                     AddressesBody{addresses}, Key::always);
}

} // namespace vto::Requests
