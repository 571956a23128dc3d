#pragma once

#include "api/Requests.h"
#include "models/campaigns/CampaignStatus.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace vto {

struct AddLeadsBody;
struct AddLeadsResult;
struct BulkResult;
struct Campaign;
struct CampaignLead;
struct CampaignList;
struct CampaignPatch;
struct CreateCampaignBody;
struct FeedPage;
struct LeadDetail;
struct LeadPage;
struct MessagePage;
struct MoveResult;
struct PreviewBody;
struct PreviewResponse;
struct Qc;
struct RestoredResult;
struct SpintaxBody;
struct SpintaxOut;
struct StepIn;
struct SubsequenceBody;
struct SubsequenceList;
struct TestEmail;
struct TestEmailBody;

// The campaigns: the list and one record, its sequence, previews and test e-mails, its leads,
// feed and messages, the pre-launch check and the lifecycle actions, subsequences and
// spintax. Every campaign, lead and test id is one path segment; "", "." and ".." send
// nothing.
namespace Requests {

// GET "/campaigns"; "archived" = "1" only for the archived list.
APIRequest<CampaignList> campaigns(bool archived);
// GET "/campaigns/{id}".
APIRequest<Campaign> campaign(const QString &id);
// POST "/campaigns".
APIRequest<Campaign> createCampaign(const CreateCampaignBody &body);
// PATCH "/campaigns/{id}" with the patch; If-Match carries exactly the version the caller
// gives (the one it holds), none when there is none.
APIRequest<Campaign> patchCampaign(const QString &id, const CampaignPatch &patch,
                                   std::optional<qint64> version);
// PUT "/campaigns/{id}/steps" with {"steps": the list}, always with a key. With a version it
// goes as If-Match, so that a save over someone else's newer sequence is refused instead of
// overwriting it; without one the request carries none.
APIRequest<Campaign> putSteps(const QString &id, const QList<StepIn> &steps,
                              std::optional<qint64> version = std::nullopt);
// POST "/campaigns/{id}/preview", always with a key.
APIRequest<PreviewResponse> preview(const QString &id, const PreviewBody &body);
// POST "/campaigns/{id}/test-email".
APIRequest<TestEmail> testEmail(const QString &id, const TestEmailBody &body);
// GET "/campaigns/{id}/test-email/{testId}".
APIRequest<TestEmail> testEmailStatus(const QString &id, const QString &testId);

// GET "/campaigns/{id}/leads" with, in this order: "limit" always, "status" and "q" when
// present and not empty, "archived" = "1" when true, "cursor" when present and not empty.
APIRequest<LeadPage> campaignLeads(const QString &id, const std::optional<LeadStatus> &status,
                                   const std::optional<QString> &q, bool archived,
                                   const std::optional<QString> &cursor, qint64 limit);
// POST "/campaigns/{id}/leads".
APIRequest<AddLeadsResult> addLeads(const QString &id, const AddLeadsBody &body);
// GET "/campaigns/{id}/leads/{leadId}".
APIRequest<LeadDetail> campaignLead(const QString &id, const QString &leadId);
// PATCH "/campaigns/{id}/leads/{leadId}" with {"data": the columns}; no version.
APIRequest<CampaignLead> patchLead(const QString &id, const QString &leadId,
                                   const QMap<QString, QString> &data);
// DELETE "/campaigns/{id}/leads/{leadId}"; "permanent" = "1" only when true.
APIRequest<Empty> removeLead(const QString &id, const QString &leadId, bool permanent);
// POST "/campaigns/{id}/leads/restore" with the ids, always with a key.
APIRequest<RestoredResult> restoreLeads(const QString &id, const QList<QString> &leadIds);
// POST "/campaigns/{id}/leads/move" with the ids and the target, always with a key.
APIRequest<MoveResult> moveLeads(const QString &id, const QList<QString> &leadIds,
                                 const QString &toCampaignId);
// POST "/campaigns/{id}/leads/bulk" with the action and the ids, always with a key.
APIRequest<BulkResult> bulkLeads(const QString &id, const QString &action,
                                 const QList<QString> &leadIds);
// GET "/campaigns/{id}/activity" with "limit" = "50", then "cursor" when present and not empty.
APIRequest<FeedPage> campaignActivity(const QString &id, const std::optional<QString> &cursor);
// GET "/campaigns/{id}/messages" with "limit" = "100"; only the first page is ever read.
APIRequest<MessagePage> campaignMessages(const QString &id);

// POST "/campaigns/{id}/qc" with "{}", always with a key: the pre-launch check.
APIRequest<Qc> checkCampaign(const QString &id);
// POST "/campaigns/{id}/pause" with "{}", always with a key.
APIRequest<Campaign> pauseCampaign(const QString &id);
// POST "/campaigns/{id}/launch" with {"confirmExternal": the flag}, always with a key.
APIRequest<Campaign> launchCampaign(const QString &id, bool confirmExternal);
// The launch request with the flag true: there is no resume path.
APIRequest<Campaign> resumeCampaign(const QString &id);
// POST "/campaigns/{id}/duplicate" with "{}", a key by the default rule.
APIRequest<Campaign> duplicateCampaign(const QString &id);
// DELETE "/campaigns/{id}": to the archive, or for good with "permanent" = "1".
APIRequest<Empty> deleteCampaign(const QString &id, bool permanent);
// POST "/campaigns/{id}/restore" with "{}", always with a key.
APIRequest<Campaign> restoreCampaign(const QString &id);

// GET "/campaigns/{id}/subsequences".
APIRequest<SubsequenceList> subsequences(const QString &id);
// POST "/campaigns/{id}/subsequences"; the answer is the new subsequence as a campaign.
APIRequest<Campaign> createSubsequence(const QString &id, const SubsequenceBody &body);
// POST "/campaigns/spintax", always with a key.
APIRequest<SpintaxOut> spintax(const SpintaxBody &body);

} // namespace Requests
} // namespace vto
