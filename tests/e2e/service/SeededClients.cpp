/*
 * Holds a short list of client invitations in memory and changes it as one is sent or cancelled.
 * The seeded entries carry fixed dates, while a new one is stamped with the current UTC time and
 * goes to the front.
 */
#include "e2e/service/SeededClients.h"

#include <QDateTime>

namespace vto::e2e {

namespace {

ClientInvite seededClient(const QString &id, const QString &email, const QString &name,
                          const QString &status, const QString &createdAt) {
  ClientInvite invite;
  invite.id = id;
  invite.email = email;
  invite.name = name;
  invite.status = status;
  invite.createdAt = createdAt;
  return invite;
}

} // namespace

SeededClients SeededClients::seeded() {
  SeededClients clients;
  clients.list_.items << seededClient("ci-joined", "maria@harbourbikes.example", "Maria Lopez",
                                      "joined", "2026-11-02T09:30:00Z")
                      << seededClient("ci-pending", "tom@quarryco.example", "Tom Reed", "pending",
                                      "2026-12-10T14:05:00Z")
                      << seededClient("ci-expired", "hello@lumenlabs.example", "", "expired",
                                      "2026-09-21T11:00:00Z");
  return clients;
}

void SeededClients::invite(const ClientInviteBody &body) {
  // Numbered ids start at ci-1 and can't meet the seeded ones, which end in a word.
  list_.items.prepend(seededClient(QStringLiteral("ci-%1").arg(nextId_++), body.email, body.name,
                                   QStringLiteral("pending"),
                                   QDateTime::currentDateTimeUtc().toString(Qt::ISODate)));
}

bool SeededClients::cancel(const QString &id) {
  // The status is part of the match, so a joined or expired invitation stays and the count of
  // removed entries is 0, which answers false.
  return list_.items.removeIf([&](const ClientInvite &invite) {
    return invite.id == id && invite.status == QLatin1String("pending");
  }) > 0;
}

} // namespace vto::e2e
