/*
 * Binds the API key records to their field names and gives the answer that holds a whole key a
 * fixed text for logs and test output.
 */
#include "models/integrations/ApiKey.h"

#include "api/RecordFields.h"

#include <QDebug>

#include <ostream>

namespace vto {

VTO_RECORD_FIELDS(ApiKey::Maker, field("id", &Self::id), field("name", &Self::name),
                  field("email", &Self::email));

VTO_RECORD_FIELDS(ApiKey, field("id", &Self::id), field("name", &Self::name),
                  field("role", &Self::role), field("last4", &Self::last4),
                  field("createdBy", &Self::createdBy), field("createdAt", &Self::createdAt),
                  field("lastUsedAt", &Self::lastUsedAt),
                  field("connectedVia", &Self::connectedVia));

VTO_RECORD_FIELDS(ApiKeyList, field("items", &Self::items));

VTO_BODY_FIELDS(ApiKeyBody, field("name", &Self::name), field("role", &Self::role));

VTO_RECORD_FIELDS(ApiKeyMade, field("token", &Self::token));

namespace {
// Shared by both operators, so the two text forms cannot drift apart.
const char *const madeText = "ApiKeyMade(token: [redacted])";
} // namespace

// The parameter stays unnamed: the text is constant and the token is never read.
QDebug operator<<(QDebug debug, const ApiKeyMade &) {
  // Restores the caller's quoting and spacing on return; without it the settings below would carry
  // over to whatever is streamed next.
  QDebugStateSaver saver(debug);
  debug.noquote().nospace() << madeText;
  return debug;
}

std::ostream &operator<<(std::ostream &stream, const ApiKeyMade &) {
  return stream << madeText;
}

} // namespace vto
