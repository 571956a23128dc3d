/*
 * Builds a GET whose path is fixed text, so never refused.
 */
#include "api/RequestsDashboard.h"

#include "session/Dashboard.h"

namespace vto::Requests {

APIRequest<Dashboard> dashboard() {
  return read<Dashboard>(path("/dashboard"));
}

} // namespace vto::Requests
