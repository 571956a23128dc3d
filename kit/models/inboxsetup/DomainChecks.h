#pragma once

#include "api/Record.h"
#include "models/inboxsetup/SetupProject.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// The service's checks of one domain of a setup run: the domain's DNS and Google side, and
// each inbox the run made on it. Every flag may be absent: no result, which is not a failure.
struct DomainChecks {
  struct DNS {
    std::optional<bool> mx;
    std::optional<bool> spf;
    std::optional<bool> dmarc;
    std::optional<bool> verified;
    std::optional<bool> dkim;

    VTO_RECORD(DNS);
  };

  // Its identity is `address`.
  struct Inbox {
    QString address;
    InboxRole role;
    std::optional<bool> imap;
    std::optional<bool> photo;
    bool connected = false;

    VTO_RECORD(Inbox);
  };

  QString domain;
  DNS dns;
  QList<Inbox> inboxes;

  VTO_RECORD(DomainChecks);
};

size_t qHash(const DomainChecks::DNS &dns, size_t seed = 0);
size_t qHash(const DomainChecks::Inbox &inbox, size_t seed = 0);
size_t qHash(const DomainChecks &checks, size_t seed = 0);

} // namespace vto
