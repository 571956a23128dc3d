/*
 * Ties each JSON key of a mailbox and of its nested parts to the member that holds it, and derives
 * from the mailbox's status which actions a screen may offer. The quoted names are the service's
 * spelling, so a member can be renamed in C++ only while its quoted key stays as it is. The three
 * checks read the stored status and change nothing.
 */
#include "models/mailboxes/Mailbox.h"

#include "api/RecordFields.h"

namespace vto {

// Names the statuses that refuse, so everything else passes: new, verifying, active, failed, and a
// status unknown to this code, which equals none of the constants.
bool Mailbox::canPause() const {
  return status != MailboxStatus::paused && status != MailboxStatus::disabled;
}

// Names the one status that passes, so an unknown status gives false. Never true together with
// canPause: paused can only be resumed, and disabled gets neither action.
bool Mailbox::canResume() const {
  return status == MailboxStatus::paused;
}

// An active mailbox can be both paused and verified. While the status is verifying this is false,
// so a second test is not offered during the first.
bool Mailbox::canVerify() const {
  return status == MailboxStatus::active || status == MailboxStatus::failed;
}

// This status is plain text, separate from the mailbox's own MailboxStatus, and the checks above
// do not look at it.
VTO_RECORD_FIELDS(Mailbox::Connection, field("kind", &Self::kind), field("status", &Self::status),
                  field("lastError", &Self::lastError),
                  field("lastVerifiedAt", &Self::lastVerifiedAt), field("host", &Self::host));

VTO_RECORD_FIELDS(Mailbox::Warmup, field("rampDay", &Self::rampDay),
                  field("sentToday", &Self::sentToday), field("plannedToday", &Self::plannedToday),
                  field("receivedToday", &Self::receivedToday),
                  field("replies7d", &Self::replies7d), field("placed7d", &Self::placed7d),
                  field("inboxPct7d", &Self::inboxPct7d), field("spam7d", &Self::spam7d));

VTO_RECORD_FIELDS(Mailbox::Ramp, field("startPerDay", &Self::startPerDay),
                  field("stepPerDay", &Self::stepPerDay), field("level", &Self::level),
                  field("next", &Self::next));

VTO_RECORD_FIELDS(Mailbox::SendReady, field("ready", &Self::ready), field("mode", &Self::mode),
                  field("reason", &Self::reason), field("warmDays", &Self::warmDays),
                  field("minWarmDays", &Self::minWarmDays));

VTO_RECORD_FIELDS(Mailbox::CampaignToday, field("sentToday", &Self::sentToday));

VTO_RECORD_FIELDS(Mailbox::RampupToday, field("state", &Self::state),
                  field("dayIndex", &Self::dayIndex), field("stageKey", &Self::stageKey),
                  field("stageName", &Self::stageName), field("stageDay", &Self::stageDay),
                  field("stageDays", &Self::stageDays), field("warmupToday", &Self::warmupToday),
                  field("campaignCapToday", &Self::campaignCapToday));

// A member missing from this list has no key tied to it, so a new field of the struct needs an
// entry here as well.
VTO_RECORD_FIELDS(Mailbox, field("id", &Self::id), field("number", &Self::number),
                  field("address", &Self::address), field("displayName", &Self::displayName),
                  field("provider", &Self::provider), field("role", &Self::role),
                  field("status", &Self::status), field("pausedReason", &Self::pausedReason),
                  field("dailyCap", &Self::dailyCap), field("connection", &Self::connection),
                  field("warmup", &Self::warmup), field("ramp", &Self::ramp),
                  field("sendReady", &Self::sendReady), field("sendLimit", &Self::sendLimit),
                  field("sendingGapMinutes", &Self::sendingGapMinutes),
                  field("signature", &Self::signature),
                  field("signatureHtml", &Self::signatureHtml), field("tags", &Self::tags),
                  field("trackingDomain", &Self::trackingDomain),
                  field("trackingDomainVerifiedAt", &Self::trackingDomainVerifiedAt),
                  field("campaign", &Self::campaign), field("health", &Self::health),
                  field("rampup", &Self::rampup), field("version", &Self::version),
                  field("createdAt", &Self::createdAt), field("archivedAt", &Self::archivedAt));

} // namespace vto
