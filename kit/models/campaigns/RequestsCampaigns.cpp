/*
 * Builds the typed requests for campaigns, their leads, messages and subsequences. Reads go
 * through read(), or archivableList() for the campaign list; requests with a body go through
 * write(), those without one through action(), and deletions through remove(). The type in each
 * APIRequest is the answer the caller gets. Page cursors and versions come from the caller, since
 * nothing is remembered between calls.
 */
#include "models/campaigns/RequestsCampaigns.h"

#include "models/campaigns/AddLeadsBody.h"
#include "models/campaigns/AddLeadsResult.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignLead.h"
#include "models/campaigns/CampaignList.h"
#include "models/campaigns/CampaignPatch.h"
#include "models/campaigns/FeedItem.h"
#include "models/campaigns/PreviewResponse.h"
#include "models/campaigns/StepIn.h"
#include "models/campaigns/Subsequence.h"
#include "models/campaigns/TestEmail.h"

namespace vto::Requests {

APIRequest<CampaignList> campaigns(bool archived) {
  return archivableList<CampaignList>(path("/campaigns"), archived);
}

APIRequest<Campaign> campaign(const QString &id) {
  return read<Campaign>(path("/campaigns/", id));
}

APIRequest<Campaign> createCampaign(const CreateCampaignBody &body) {
  return write<Campaign>(HTTPMethod::post, path("/campaigns"), body);
}

// The key mode is spelled out because `version` follows it in the argument list of write().
APIRequest<Campaign> patchCampaign(const QString &id, const CampaignPatch &patch,
                                   std::optional<qint64> version) {
  return write<Campaign>(HTTPMethod::patch, path("/campaigns/", id), patch, Key::byDefault,
                         version);
}

// PUT replaces what is stored under the path, so `steps` has to hold the whole sequence and not
// just the changed steps.
APIRequest<Campaign> putSteps(const QString &id, const QList<StepIn> &steps,
                              std::optional<qint64> version) {
  return write<Campaign>(HTTPMethod::put, path("/campaigns/", id, "/steps"), StepsBody{steps},
                         Key::always, version);
}

// A POST although it only asks for a rendering, because its input travels in a body.
APIRequest<PreviewResponse> preview(const QString &id, const PreviewBody &body) {
  return write<PreviewResponse>(HTTPMethod::post, path("/campaigns/", id, "/preview"), body,
                                Key::always);
}

APIRequest<TestEmail> testEmail(const QString &id, const TestEmailBody &body) {
  return write<TestEmail>(HTTPMethod::post, path("/campaigns/", id, "/test-email"), body);
}

// Answers with the same type as testEmail(), so the first answer and a later status can be handled
// alike.
APIRequest<TestEmail> testEmailStatus(const QString &id, const QString &testId) {
  return read<TestEmail>(path("/campaigns/", id, "/test-email/", testId));
}

APIRequest<LeadPage> campaignLeads(const QString &id, const std::optional<LeadStatus> &status,
                                   const std::optional<QString> &q, bool archived,
                                   const std::optional<QString> &cursor, qint64 limit) {
  // The filters are not kept for the next page: a caller passing a `cursor` has to pass the same
  // status, search text and archived flag again to stay in the same listing.
  QueryItems query;
  addNumber(query, QStringLiteral("limit"), limit);
  // Sends the raw value, not the label: a filter on finished leads sends "completed", not
  // "Finished". The explicit optional type is needed because a QString and nullopt have no common
  // type for the conditional.
  addQueryItem(query, QStringLiteral("status"),
               status ? std::optional<QString>(status->rawValue) : std::nullopt);
  addQueryItem(query, QStringLiteral("q"), q);
  addFlag(query, QStringLiteral("archived"), archived);
  addQueryItem(query, QStringLiteral("cursor"), cursor);
  return read<LeadPage>(path("/campaigns/", id, "/leads"), std::move(query));
}

APIRequest<AddLeadsResult> addLeads(const QString &id, const AddLeadsBody &body) {
  return write<AddLeadsResult>(HTTPMethod::post, path("/campaigns/", id, "/leads"), body);
}

APIRequest<LeadDetail> campaignLead(const QString &id, const QString &leadId) {
  return read<LeadDetail>(path("/campaigns/", id, "/leads/", leadId));
}

APIRequest<CampaignLead> patchLead(const QString &id, const QString &leadId,
                                   const QMap<QString, QString> &data) {
  return write<CampaignLead>(HTTPMethod::patch, path("/campaigns/", id, "/leads/", leadId),
                             LeadPatchBody{data});
}

APIRequest<Empty> removeLead(const QString &id, const QString &leadId, bool permanent) {
  return remove(path("/campaigns/", id, "/leads/", leadId), permanent);
}

// The fixed word "restore" stands where campaignLead() has a lead id. The leads are named in the
// body, so a single lead is a list of one.
APIRequest<RestoredResult> restoreLeads(const QString &id, const QList<QString> &leadIds) {
  return write<RestoredResult>(HTTPMethod::post, path("/campaigns/", id, "/leads/restore"),
                               LeadIdsBody{leadIds}, Key::always);
}

// `id` is the campaign the leads are in now, and the target goes in the body. Both are QString, so
// swapping them compiles and asks for the opposite move.
APIRequest<MoveResult> moveLeads(const QString &id, const QList<QString> &leadIds,
                                 const QString &toCampaignId) {
  return write<MoveResult>(HTTPMethod::post, path("/campaigns/", id, "/leads/move"),
                           MoveLeadsBody{leadIds, toCampaignId}, Key::always);
}

// The parameter `action` hides the helper action() inside this function. Its word is put into the
// body as given, without a check here.
APIRequest<BulkResult> bulkLeads(const QString &id, const QString &action,
                                 const QList<QString> &leadIds) {
  return write<BulkResult>(HTTPMethod::post, path("/campaigns/", id, "/leads/bulk"),
                           BulkLeadsBody{action, leadIds}, Key::always);
}

// An empty `cursor` asks for the first page, of at most 50 events; later pages take
// FeedPage::nextCursor.
APIRequest<FeedPage> campaignActivity(const QString &id, const std::optional<QString> &cursor) {
  QueryItems query;
  addNumber(query, QStringLiteral("limit"), 50);
  addQueryItem(query, QStringLiteral("cursor"), cursor);
  return read<FeedPage>(path("/campaigns/", id, "/activity"), std::move(query));
}

// There is no cursor parameter, so a caller gets at most 100 messages and MessagePage::nextCursor
// has nowhere to go.
APIRequest<MessagePage> campaignMessages(const QString &id) {
  QueryItems query;
  addNumber(query, QStringLiteral("limit"), 100);
  return read<MessagePage>(path("/campaigns/", id, "/messages"), std::move(query));
}

APIRequest<Qc> checkCampaign(const QString &id) {
  return action<Qc>(path("/campaigns/", id, "/qc"));
}

APIRequest<Campaign> pauseCampaign(const QString &id) {
  return action<Campaign>(path("/campaigns/", id, "/pause"));
}

// `confirmExternal` tells the service whether the launch to the recipients described by
// Qc::External was confirmed; the caller has to settle that first.
APIRequest<Campaign> launchCampaign(const QString &id, bool confirmExternal) {
  return write<Campaign>(HTTPMethod::post, path("/campaigns/", id, "/launch"),
                         LaunchBody{confirmExternal}, Key::always);
}

// Resuming has no path of its own: it posts to "/launch" with the confirmation already set to
// true. A change to launchCampaign() therefore changes resuming too.
APIRequest<Campaign> resumeCampaign(const QString &id) {
  return launchCampaign(id, true);
}

// Names its key mode, while pauseCampaign() and restoreCampaign() leave it to the default of
// action(). A change of that default would not reach this request.
APIRequest<Campaign> duplicateCampaign(const QString &id) {
  return action<Campaign>(path("/campaigns/", id, "/duplicate"), Key::byDefault);
}

APIRequest<Empty> deleteCampaign(const QString &id, bool permanent) {
  return remove(path("/campaigns/", id), permanent);
}

APIRequest<Campaign> restoreCampaign(const QString &id) {
  return action<Campaign>(path("/campaigns/", id, "/restore"));
}

APIRequest<SubsequenceList> subsequences(const QString &id) {
  return read<SubsequenceList>(path("/campaigns/", id, "/subsequences"));
}

// `id` is the parent campaign. The answer is a whole Campaign, not an entry of the SubsequenceList
// that subsequences() reads.
APIRequest<Campaign> createSubsequence(const QString &id, const SubsequenceBody &body) {
  return write<Campaign>(HTTPMethod::post, path("/campaigns/", id, "/subsequences"), body);
}

// The path holds no campaign id, so the request depends on the body alone.
APIRequest<SpintaxOut> spintax(const SpintaxBody &body) {
  return write<SpintaxOut>(HTTPMethod::post, path("/campaigns/spintax"), body, Key::always);
}

} // namespace vto::Requests
