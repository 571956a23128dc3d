#pragma once

#include "api/Requests.h"

#include <QString>

#include <optional>

namespace vto {

struct CompanyPatch;
struct CompanyProfile;

// The workspace's company profile. Every request answers with the whole profile, and none
// sends a version.
namespace Requests {

// GET "/company".
APIRequest<CompanyProfile> company();
// PATCH "/company" with the website and the ICP. The service refuses the patch with the
// problem code "website_invalid" or "icp_required".
APIRequest<CompanyProfile> updateCompany(const CompanyPatch &patch);
// PUT "/company/logo" with {"logoUrl": the data address}, or {"logoUrl": null} to drop the
// uploaded logo.
APIRequest<CompanyProfile> setCompanyLogo(const std::optional<QString> &logoUrl);
// POST "/company/research" without body or key.
APIRequest<CompanyProfile> startCompanyResearch();

} // namespace Requests
} // namespace vto
