#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <iosfwd>
#include <optional>

class QDebug;

namespace vto {

// One API key of the workspace as the key list shows it: never the key itself, only its last
// four characters. Its identity is its id.
struct ApiKey {
  // The member who made the key; the list shows the name, else the e-mail, else "-".
  struct Maker {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> email;

    VTO_RECORD(Maker);
  };

  QString id;
  // What will use the key.
  QString name;
  // "admin", "member" or "viewer"; any other text passes through.
  QString role;
  QString last4;
  std::optional<Maker> createdBy;
  QString createdAt;
  // Absent: never used.
  std::optional<QString> lastUsedAt;
  // The assistant app that made the key through the MCP connector.
  std::optional<QString> connectedVia;

  VTO_RECORD(ApiKey);
};

// The workspace's API keys.
struct ApiKeyList {
  QList<ApiKey> items;

  VTO_RECORD(ApiKeyList);
};

// Makes a key: its name and role, both always sent.
struct ApiKeyBody {
  QString name;
  QString role;

  VTO_BODY(ApiKeyBody);
};

// The one answer that carries a whole key. It is shown once and stored nowhere; its text forms
// show "[redacted]" in its place.
struct ApiKeyMade {
  QString token;

  VTO_RECORD(ApiKeyMade);
};

size_t qHash(const ApiKey::Maker &maker, size_t seed = 0);
size_t qHash(const ApiKey &key, size_t seed = 0);
size_t qHash(const ApiKeyList &list, size_t seed = 0);
size_t qHash(const ApiKeyMade &made, size_t seed = 0);
QDebug operator<<(QDebug debug, const ApiKeyMade &made);
// Also what GoogleTest prints.
std::ostream &operator<<(std::ostream &stream, const ApiKeyMade &made);

} // namespace vto
