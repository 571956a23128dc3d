#pragma once

#include "api/Record.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <iosfwd>
#include <optional>

class QDebug;

namespace vto {

// A domain registrar the workspace has connected; the service sets DNS through it for the new
// inboxes on its domains. One connection per provider, so the provider is its identity.
struct ConnectedRegistrar {
  // The catalogue provider's id.
  QString provider;
  // Display text; screens show its part before the first " · ".
  QString label;
  // The domains at this registrar whose DNS the service sets.
  QList<QString> domains;
  QString connectedAt;

  const QString &id() const { return provider; }

  VTO_RECORD(ConnectedRegistrar);
};

// The registrars the service can connect, and the credentials each one needs.
struct RegistrarCatalog {
  // One credential the user gives.
  struct Field {
    // The key of the typed value in `RegistrarKeys.credentials`.
    QString key;
    QString label;
    // Masked as a password while typed.
    bool secret = false;

    VTO_RECORD(Field);
  };

  // One registrar that can be connected. Its identity is its id.
  struct Provider {
    // The last segment of the connect and disconnect paths.
    QString id;
    QString name;
    // In the order the dialog asks for them.
    QList<Field> fields;
    // Where the registrar makes its API keys; linked only when it is an "https" address.
    QString keysUrl;
    QString note;
    // The registrar must allow `serverIp` before the keys work.
    bool needsIp = false;

    VTO_RECORD(Provider);
  };

  // The service's server address, when it can say.
  std::optional<QString> serverIp;
  // In the order they are offered.
  QList<Provider> providers;

  VTO_RECORD(RegistrarCatalog);
};

// Connects a registrar or replaces its keys: each field's key mapped to the value as typed.
// Its text forms show the keys with "[redacted]" for every value.
struct RegistrarKeys {
  QMap<QString, QString> credentials;

  VTO_BODY(RegistrarKeys);
};

size_t qHash(const ConnectedRegistrar &registrar, size_t seed = 0);
size_t qHash(const RegistrarCatalog::Field &field, size_t seed = 0);
size_t qHash(const RegistrarCatalog::Provider &provider, size_t seed = 0);
size_t qHash(const RegistrarCatalog &catalog, size_t seed = 0);
QDebug operator<<(QDebug debug, const RegistrarKeys &keys);
// Also what GoogleTest prints.
std::ostream &operator<<(std::ostream &stream, const RegistrarKeys &keys);

} // namespace vto
