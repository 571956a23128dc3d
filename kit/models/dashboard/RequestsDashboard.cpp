/*
 * Builds the dashboard read, which takes neither arguments nor query items.
 */
#include "models/dashboard/RequestsDashboard.h"

#include "models/dashboard/Dashboard.h"

namespace vto::Requests {

APIRequest<Dashboard> dashboard() {
  return read<Dashboard>(path("/dashboard"));
}

} // namespace vto::Requests
