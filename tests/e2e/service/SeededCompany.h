#pragma once

#include "models/company/CompanyProfile.h"

#include <QJsonObject>

namespace vto::e2e {

// The seeded workspace's company profile: a website and ICP, researched once with full
// findings. A research the app starts is queued, runs on the next read and is done on the one
// after, with the findings again. Changes the app sends are kept for the run.
class SeededCompany {
public:
  SeededCompany();

  // The profile as read; a research under way moves on one step with each read.
  const CompanyProfile &read();
  const CompanyProfile &profile() const { return profile_; }
  // The website and ICP of a patch; a new website starts a research.
  const CompanyProfile &update(const QJsonObject &patch);
  const CompanyProfile &setLogo(const std::optional<QString> &logoUrl);
  const CompanyProfile &startResearch();

  // The findings of a finished research.
  static CompanyProfile::Research findings();

private:
  CompanyProfile profile_;
};

} // namespace vto::e2e
