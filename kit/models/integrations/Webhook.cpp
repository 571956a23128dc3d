/*
 * Binds the webhook records to their field names, supplies the empty body and keeps the signing
 * secret out of printed text. A webhook nests its last delivery, so a change to the delivery's
 * fields also affects how webhooks are read.
 */
#include "models/integrations/Webhook.h"

#include "api/RecordFields.h"

#include <QDebug>

#include <ostream>

namespace vto {

VTO_RECORD_FIELDS(WebhookDelivery, field("id", &Self::id), field("event", &Self::event),
                  field("test", &Self::test), field("statusCode", &Self::statusCode),
                  field("error", &Self::error), field("durationMs", &Self::durationMs),
                  field("createdAt", &Self::createdAt));

VTO_RECORD_FIELDS(Webhook, field("id", &Self::id), field("name", &Self::name),
                  field("url", &Self::url), field("events", &Self::events),
                  field("enabled", &Self::enabled), field("createdAt", &Self::createdAt),
                  field("archivedAt", &Self::archivedAt),
                  field("lastDelivery", &Self::lastDelivery));

VTO_RECORD_FIELDS(WebhookList, field("items", &Self::items),
                  field("archivedCount", &Self::archivedCount));

VTO_BODY_FIELDS(WebhookBody, field("name", &Self::name), field("url", &Self::url),
                field("events", &Self::events), field("enabled", &Self::enabled));

VTO_RECORD_FIELDS(WebhookSecret, field("secret", &Self::secret));

// Written by hand because there are no fields to list. The default QJsonObject is an empty object,
// not null.
QJsonObject EmptyBody::toJson() const {
  return {};
}

namespace {
// One constant serves both operators below, and neither reads the secret.
const char *const secretText = "WebhookSecret(secret: [redacted])";
} // namespace

QDebug operator<<(QDebug debug, const WebhookSecret &) {
  // Keeps noquote() and nospace() from outlasting this call on the caller's stream.
  QDebugStateSaver saver(debug);
  debug.noquote().nospace() << secretText;
  return debug;
}

std::ostream &operator<<(std::ostream &stream, const WebhookSecret &) {
  return stream << secretText;
}

} // namespace vto
