#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One test e-mail and how far it got; the answer of sending one and of every status request
// that follows.
struct TestEmail {
  // Asks for its status again.
  QString id;
  // An open word; "sent", "failed" and "unknown" are final, anything else is on its way.
  QString state;
  std::optional<QString> from;
  std::optional<QString> to;
  std::optional<QString> subject;
  // Why it was not sent.
  std::optional<QString> error;
  std::optional<QList<QString>> warnings;

  // Whether `state` is exactly "sent", "failed" or "unknown" ("Sent" is not).
  bool isFinished() const;

  VTO_RECORD(TestEmail);
};

size_t qHash(const TestEmail &test, size_t seed = 0);

} // namespace vto
