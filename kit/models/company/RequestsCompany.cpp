/*
 * Builds the requests for the company profile, pairing each with its method, path and body; the
 * answer type is the same CompanyProfile throughout.
 */
#include "models/company/RequestsCompany.h"

#include "models/company/CompanyProfile.h"

namespace vto::Requests {

APIRequest<CompanyProfile> company() {
  return read<CompanyProfile>(path("/company"));
}

APIRequest<CompanyProfile> updateCompany(const CompanyPatch &patch) {
  return write<CompanyProfile>(HTTPMethod::patch, path("/company"), patch);
}

APIRequest<CompanyProfile> setCompanyLogo(const std::optional<QString> &logoUrl) {
  // An unset logoUrl stays unset in the body, which then carries null.
  return write<CompanyProfile>(HTTPMethod::put, path("/company/logo"), CompanyLogoBody{logoUrl});
}

APIRequest<CompanyProfile> startCompanyResearch() {
  return bodilessPost<CompanyProfile>(path("/company/research"));
}

} // namespace vto::Requests
