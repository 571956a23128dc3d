#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <iosfwd>
#include <optional>

class QDebug;

namespace vto {

// The events the service delivers to webhooks, in catalogue order. `Webhook.events`,
// `WebhookBody.events` and `WebhookDelivery.event` hold these keys; any other key passes
// through.
namespace WebhookEvent {
inline const QString emailSent = QStringLiteral("email_sent");
inline const QString emailOpened = QStringLiteral("email_opened");
inline const QString linkClicked = QStringLiteral("link_clicked");
inline const QString replyReceived = QStringLiteral("reply_received");
inline const QString autoReplyReceived = QStringLiteral("auto_reply_received");
inline const QString emailBounced = QStringLiteral("email_bounced");
inline const QString leadUnsubscribed = QStringLiteral("lead_unsubscribed");
inline const QString leadInterestChanged = QStringLiteral("lead_interest_changed");
inline const QString campaignCompleted = QStringLiteral("campaign_completed");
inline const QString accountError = QStringLiteral("account_error");

// The ten keys in catalogue order.
inline const QList<QString> all{
    emailSent,    emailOpened,      linkClicked,         replyReceived,     autoReplyReceived,
    emailBounced, leadUnsubscribed, leadInterestChanged, campaignCompleted, accountError};
} // namespace WebhookEvent

// One attempt to deliver an event to a webhook, a test one included.
struct WebhookDelivery {
  std::optional<QString> id;
  std::optional<QString> event;
  // A test delivery asked for from the app.
  std::optional<bool> test;
  // The endpoint's HTTP status; absent when it gave no answer.
  std::optional<qint64> statusCode;
  // Why the delivery failed; present only when it did.
  std::optional<QString> error;
  std::optional<qint64> durationMs;
  std::optional<QString> createdAt;

  VTO_RECORD(WebhookDelivery);
};

// One webhook endpoint of the workspace. Its identity is its id.
struct Webhook {
  QString id;
  QString name;
  // The "https://" address the service POSTs the events to.
  QString url;
  QList<QString> events;
  // False: paused, nothing is sent to it.
  bool enabled = false;
  QString createdAt;
  // Set only while the webhook waits in Archived (30 days, then it goes for good).
  std::optional<QString> archivedAt;
  // Absent when nothing has been sent yet.
  std::optional<WebhookDelivery> lastDelivery;

  VTO_RECORD(Webhook);
};

// The webhooks, with how many wait in Archived.
struct WebhookList {
  QList<Webhook> items;
  qint64 archivedCount = 0;

  VTO_RECORD(WebhookList);
};

// Adds or changes a webhook; every key is always sent, the events in catalogue order.
struct WebhookBody {
  QString name;
  QString url;
  QList<QString> events;
  bool enabled = false;

  VTO_BODY(WebhookBody);
};

// A webhook's signing secret, shown on request and stored nowhere; its text forms show
// "[redacted]" in its place.
struct WebhookSecret {
  QString secret;

  VTO_RECORD(WebhookSecret);
};

// The empty JSON object "{}" as a body.
struct EmptyBody {
  VTO_BODY(EmptyBody);
};

size_t qHash(const WebhookDelivery &delivery, size_t seed = 0);
size_t qHash(const Webhook &webhook, size_t seed = 0);
size_t qHash(const WebhookList &list, size_t seed = 0);
size_t qHash(const WebhookSecret &secret, size_t seed = 0);
QDebug operator<<(QDebug debug, const WebhookSecret &secret);
// Also what GoogleTest prints.
std::ostream &operator<<(std::ostream &stream, const WebhookSecret &secret);

} // namespace vto
