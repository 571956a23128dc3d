/*
 * Derives the display values of a lead from its fields and binds the lead records to their wire
 * keys. The derived values are computed afresh on each call, so they follow any change to the
 * fields. A detail record holds a whole search row and flattens it, so row and detail share one
 * field table; the website's host is left to LeadWords.
 */
#include "models/leads/Lead.h"

#include "api/RecordFields.h"
#include "models/leads/LeadWords.h"

#include <QStringList>

namespace vto {

namespace {

// Absent and empty text count the same; the null test has to come first because the arrow needs a
// held value.
bool filled(const std::optional<QString> &text) {
  return text && !text->isEmpty();
}

} // namespace

// With no full name, an empty e-mail and the Instagram name "ann", the third test wins and gives
// "@ann".
QString Lead::displayName() const {
  if (filled(fullName))
    return *fullName;
  if (!email.isEmpty())
    return email;
  if (filled(instagramUsername))
    return u'@' + *instagramUsername;
  if (filled(company))
    return *company;
  return QStringLiteral("Lead");
}

QString Lead::location() const {
  QStringList parts;
  // The loop runs over pointers to the members, so one star reaches the optional and two its text.
  // City "Austin", no state and country "US" give "Austin, US", without a stray separator.
  for (const std::optional<QString> *place : {&city, &state, &country})
    if (filled(*place))
      parts.append(**place);
  return parts.join(QStringLiteral(", "));
}

bool Lead::isLocked() const {
  return locked.value_or(false);
}

// Three cases: no phone gives false, "" gives true, and a number gives false.
bool Lead::phoneLocked() const {
  return phone && phone->isEmpty();
}

std::optional<QString> Lead::host() const {
  return LeadWords::host(website);
}

VTO_RECORD_FIELDS(Lead, field("id", &Self::id), field("email", &Self::email),
                  field("locked", &Self::locked), field("esp", &Self::esp),
                  field("verification", &Self::verification), field("firstName", &Self::firstName),
                  field("lastName", &Self::lastName), field("fullName", &Self::fullName),
                  field("title", &Self::title), field("company", &Self::company),
                  field("website", &Self::website), field("industry", &Self::industry),
                  field("niche", &Self::niche), field("employees", &Self::employees),
                  field("country", &Self::country), field("state", &Self::state),
                  field("city", &Self::city), field("linkedinUrl", &Self::linkedinUrl),
                  field("instagramUrl", &Self::instagramUrl),
                  field("instagramUsername", &Self::instagramUsername),
                  field("followers", &Self::followers), field("phone", &Self::phone),
                  field("source", &Self::source), field("createdAt", &Self::createdAt),
                  field("annualRevenue", &Self::annualRevenue), field("icpTier", &Self::icpTier),
                  field("keywords", &Self::keywords), field("technologies", &Self::technologies),
                  field("dateVerified", &Self::dateVerified));

VTO_RECORD_FIELDS(LeadCampaignHistory, field("id", &Self::id), field("name", &Self::name),
                  field("campaignStatus", &Self::campaignStatus), field("status", &Self::status),
                  field("currentStep", &Self::currentStep), field("enrolledAt", &Self::enrolledAt),
                  field("lastSentAt", &Self::lastSentAt), field("repliedAt", &Self::repliedAt));

VTO_RECORD_FIELDS(LeadRecord::LeadListRef, field("id", &Self::id), field("name", &Self::name));

LeadRecord LeadRecord::from(const Lead &row) {
  LeadRecord record;
  record.row = row;
  // A search row carries no update time, so its creation time fills the field.
  record.updatedAt = row.createdAt;
  return record;
}

// The row's keys and these lie in one object, so a key added here must not repeat one of Lead's.
VTO_RECORD_FIELDS(LeadRecord, flatten(&Self::row), field("leadSource", &Self::leadSource),
                  field("listCode", &Self::listCode), field("batchId", &Self::batchId),
                  field("dateScraped", &Self::dateScraped), field("extra", &Self::extra),
                  field("lists", &Self::lists), field("campaigns", &Self::campaigns),
                  field("updatedAt", &Self::updatedAt));

VTO_RECORD_FIELDS(LeadSearchPage, field("items", &Self::items),
                  field("nextCursor", &Self::nextCursor), field("count", &Self::count));

} // namespace vto
