#pragma once

#include "api/Record.h"

#include <QString>

#include <cstddef>
#include <expected>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace vto {

struct DecodeError;

// The answer of a request whose work goes on in the background on the
// service; `jobId` is what Requests::job reads back.
struct JobAccepted {
  QString jobId;

  VTO_RECORD(JobAccepted);
};

// Background work on the service. `state` is open text: "done", "failed",
// "dead" and "cancelled" end a job; anything else, an unknown word included,
// means it is still under way.
struct Job {
  QString id;
  // What the job does, in the service's words.
  QString kind;
  QString state;
  qint64 attempts = 0;
  std::optional<QString> lastError;
  QString createdAt;
  std::optional<QString> finishedAt;

  // The state is one of the four final words, compared exactly.
  bool isFinished() const;
  // Only "done" is success.
  bool succeeded() const;

  VTO_RECORD(Job);
};

size_t qHash(const JobAccepted &accepted, size_t seed = 0);
size_t qHash(const Job &job, size_t seed = 0);

} // namespace vto
