#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// The AI agent's checks that a draft failed. Decoding never fails: a value that is not an
// object, or a list of failures that does not decode as a whole (one bad element is enough),
// gives a gate without a list.
struct DraftGate {
  struct Failure {
    // The check's machine code; compared with nothing.
    std::optional<QString> code;
    // Readable; the reasons shown with a draft take it, or the code without it.
    std::optional<QString> detail;

    VTO_RECORD(Failure);
  };

  std::optional<QList<Failure>> failures;

  VTO_RECORD(DraftGate);
};

// The AI agent's classification of the reply that a draft answers. Decoding never fails: a
// value that is not an object, or a classification that does not decode, gives a strategy
// without a classification.
struct DraftStrategy {
  struct Classification {
    std::optional<QString> reason;

    VTO_RECORD(Classification);
  };

  std::optional<Classification> classification;

  VTO_RECORD(DraftStrategy);
};

size_t qHash(const DraftGate::Failure &failure, size_t seed = 0);
size_t qHash(const DraftGate &gate, size_t seed = 0);
size_t qHash(const DraftStrategy::Classification &classification, size_t seed = 0);
size_t qHash(const DraftStrategy &strategy, size_t seed = 0);

} // namespace vto
