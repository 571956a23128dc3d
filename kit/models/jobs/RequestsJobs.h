#pragma once

#include "api/Requests.h"

#include <QString>

namespace vto {

struct Job;

namespace Requests {

// GET "/jobs/{id}": background work on the service, polled until it is
// finished.
APIRequest<Job> job(const QString &jobId);

} // namespace Requests
} // namespace vto
