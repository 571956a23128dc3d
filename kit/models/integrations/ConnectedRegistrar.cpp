/*
 * Binds the registrar records and the credentials body to their field names, and prints the
 * credentials without their values. Both stream operators go through one helper, so a change to
 * the printed form belongs there.
 */
#include "models/integrations/ConnectedRegistrar.h"

#include "api/RecordFields.h"

#include <QDebug>
#include <QStringList>

#include <ostream>

namespace vto {

VTO_RECORD_FIELDS(ConnectedRegistrar, field("provider", &Self::provider),
                  field("label", &Self::label), field("domains", &Self::domains),
                  field("connectedAt", &Self::connectedAt));

VTO_RECORD_FIELDS(RegistrarCatalog::Field, field("key", &Self::key), field("label", &Self::label),
                  field("secret", &Self::secret));

VTO_RECORD_FIELDS(RegistrarCatalog::Provider, field("id", &Self::id), field("name", &Self::name),
                  field("fields", &Self::fields), field("keysUrl", &Self::keysUrl),
                  field("note", &Self::note), field("needsIp", &Self::needsIp));

VTO_RECORD_FIELDS(RegistrarCatalog, field("serverIp", &Self::serverIp),
                  field("providers", &Self::providers));

VTO_BODY_FIELDS(RegistrarKeys, field("credentials", &Self::credentials));

namespace {

// Only the map's keys are read. Credentials "key" and "secret" give "RegistrarKeys(credentials:
// {key: [redacted], secret: [redacted]})", in the map's sorted order; an empty map leaves "{}".
QString describe(const RegistrarKeys &keys) {
  QStringList parts;
  for (auto it = keys.credentials.begin(); it != keys.credentials.end(); ++it)
    parts << it.key() + QStringLiteral(": [redacted]");
  // The joined text goes in with a single arg() call, so a "%1" inside a credential's key is not
  // replaced.
  return QStringLiteral("RegistrarKeys(credentials: {%1})").arg(parts.join(QStringLiteral(", ")));
}

} // namespace

QDebug operator<<(QDebug debug, const RegistrarKeys &keys) {
  QDebugStateSaver saver(debug);
  debug.noquote().nospace() << describe(keys);
  return debug;
}

std::ostream &operator<<(std::ostream &stream, const RegistrarKeys &keys) {
  return stream << describe(keys).toStdString();
}

} // namespace vto
