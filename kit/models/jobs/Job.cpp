/*
 * Binds the job records to their field names and reads a job's outcome from its state text.
 */
#include "models/jobs/Job.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(JobAccepted, field("jobId", &JobAccepted::jobId));

bool Job::isFinished() const {
  // The state is free text, so an unknown or differently cased one counts as unfinished.
  return state == u"done" || state == u"failed" || state == u"dead" || state == u"cancelled";
}

bool Job::succeeded() const {
  return state == u"done";
}

VTO_RECORD_FIELDS(Job, field("id", &Job::id), field("kind", &Job::kind),
                  field("state", &Job::state), field("attempts", &Job::attempts),
                  field("lastError", &Job::lastError), field("createdAt", &Job::createdAt),
                  field("finishedAt", &Job::finishedAt));

} // namespace vto
