/*
 * Ties the company profile, the research nested in it and the two request bodies to their keys on
 * the wire. The profile holds a Research, whose Site and AI hold the lists of links, pages,
 * articles and social profiles. The profile also tells from its status text whether research is
 * still under way.
 */
#include "models/company/CompanyProfile.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(CompanyProfile::Link, field("network", &Self::network), field("url", &Self::url));

VTO_RECORD_FIELDS(CompanyProfile::Page, field("url", &Self::url), field("title", &Self::title),
                  field("description", &Self::description));

VTO_RECORD_FIELDS(CompanyProfile::Article, field("url", &Self::url), field("title", &Self::title),
                  field("date", &Self::date), field("description", &Self::description));

// "socials" holds plain Link entries here, while the same key in AI holds Social entries with
// followers and posts.
VTO_RECORD_FIELDS(CompanyProfile::Site, field("url", &Self::url), field("title", &Self::title),
                  field("description", &Self::description), field("headline", &Self::headline),
                  field("socials", &Self::socials), field("pages", &Self::pages),
                  field("blog", &Self::blog));

VTO_RECORD_FIELDS(CompanyProfile::Post, field("date", &Self::date),
                  field("summary", &Self::summary), field("url", &Self::url));

VTO_RECORD_FIELDS(CompanyProfile::Social, field("network", &Self::network),
                  field("url", &Self::url), field("followers", &Self::followers),
                  field("activity", &Self::activity), field("recentPosts", &Self::recentPosts));

// This "icp" is the research's conclusion; the same key in CompanyProfile and CompanyPatch is the
// user's own line.
VTO_RECORD_FIELDS(CompanyProfile::AI, field("summary", &Self::summary),
                  field("offer", &Self::offer), field("icp", &Self::icp),
                  field("positioning", &Self::positioning), field("voice", &Self::voice),
                  field("proof", &Self::proof), field("socials", &Self::socials),
                  field("themes", &Self::themes), field("marketing", &Self::marketing),
                  field("sources", &Self::sources));

VTO_RECORD_FIELDS(CompanyProfile::Research, field("site", &Self::site), field("ai", &Self::ai));

VTO_RECORD_FIELDS(CompanyProfile, field("name", &Self::name), field("logoUrl", &Self::logoUrl),
                  field("website", &Self::website), field("icp", &Self::icp),
                  field("research", &Self::research),
                  field("researchStatus", &Self::researchStatus),
                  field("researchError", &Self::researchError),
                  field("researchStartedAt", &Self::researchStartedAt),
                  field("researchedAt", &Self::researchedAt));

// The match is exact: "Queued" or an empty status gives false, just as "done" does.
bool CompanyProfile::isResearching() const {
  return researchStatus == QLatin1String("queued") || researchStatus == QLatin1String("running");
}

// Neither member is optional, so a caller changing one must also fill in the other's current
// value.
VTO_BODY_FIELDS(CompanyPatch, field("website", &Self::website), field("icp", &Self::icp));

// The null itself is the order to drop the logo, so an unset member has to be written, not left
// out.
VTO_BODY_FIELDS(CompanyLogoBody, field("logoUrl", &Self::logoUrl).writesNull());

} // namespace vto
