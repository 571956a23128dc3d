/*
 * Builds the typed read request for one background job's state.
 */
#include "models/jobs/RequestsJobs.h"

#include "models/jobs/Job.h"

namespace vto::Requests {

APIRequest<Job> job(const QString &jobId) {
  return read<Job>(path("/jobs/", jobId));
}

} // namespace vto::Requests
