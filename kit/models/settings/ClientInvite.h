#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// An invitation the workspace sent to a client by e-mail, so that they make their own
// account. Its identity is its id.
struct ClientInvite {
  QString id;
  QString email;
  QString name;
  // "pending" (sent, not yet used; the only status that can be cancelled), "joined" or
  // "expired"; any other text passes through.
  QString status;
  QString createdAt;
  // When the client joined.
  std::optional<QString> acceptedAt;

  VTO_RECORD(ClientInvite);
};

// The workspace's client invitations, in the service's order.
struct ClientInviteList {
  QList<ClientInvite> items;

  VTO_RECORD(ClientInviteList);
};

// An invitation to send, or to send as a test.
struct ClientInviteBody {
  QString email;
  QString name;

  VTO_BODY(ClientInviteBody);
};

// Where the test invitation went.
struct ClientInviteTest {
  QString sentTo;

  VTO_RECORD(ClientInviteTest);
};

size_t qHash(const ClientInvite &invite, size_t seed = 0);
size_t qHash(const ClientInviteList &list, size_t seed = 0);
size_t qHash(const ClientInviteTest &test, size_t seed = 0);

} // namespace vto
