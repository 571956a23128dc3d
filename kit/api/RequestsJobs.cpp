/*
 * Builds the GET for one job; an empty id refuses it.
 */
#include "api/RequestsJobs.h"

#include "session/Job.h"

namespace vto::Requests {

APIRequest<Job> job(const QString &jobId) {
  return read<Job>(path("/jobs/", jobId));
}

} // namespace vto::Requests
