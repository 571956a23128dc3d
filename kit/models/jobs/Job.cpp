#include "models/jobs/Job.h"

#include "api/JSONReader.h"
#include "api/RecordHash.h"

namespace vto {

std::expected<JobAccepted, DecodeError> JobAccepted::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  JobAccepted accepted;
  accepted.jobId = r.required<QString>("jobId");
  return r.finish(std::move(accepted));
}

QJsonObject JobAccepted::toJson() const {
  return JSONWriter().set("jobId", jobId).object();
}

size_t qHash(const JobAccepted &accepted, size_t seed) {
  return recordHash::fields(seed, accepted.jobId);
}

bool Job::isFinished() const {
  return state == u"done" || state == u"failed" || state == u"dead" || state == u"cancelled";
}

bool Job::succeeded() const {
  return state == u"done";
}

std::expected<Job, DecodeError> Job::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  Job job;
  job.id = r.required<QString>("id");
  job.kind = r.required<QString>("kind");
  job.state = r.required<QString>("state");
  job.attempts = r.required<qint64>("attempts");
  job.lastError = r.optional<QString>("lastError");
  job.createdAt = r.required<QString>("createdAt");
  job.finishedAt = r.optional<QString>("finishedAt");
  return r.finish(std::move(job));
}

QJsonObject Job::toJson() const {
  return JSONWriter()
      .set("id", id)
      .set("kind", kind)
      .set("state", state)
      .set("attempts", attempts)
      .set("lastError", lastError)
      .set("createdAt", createdAt)
      .set("finishedAt", finishedAt)
      .object();
}

size_t qHash(const Job &j, size_t seed) {
  return recordHash::fields(seed, j.id, j.kind, j.state, j.attempts, j.lastError, j.createdAt,
                            j.finishedAt);
}

} // namespace vto
