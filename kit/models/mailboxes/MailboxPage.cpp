/*
 * Maps the mailbox list page, the daily history and the tracking domain check to their JSON keys,
 * and writes the settings patch by hand. The patch needs its own writer because its tracking
 * domain has three outcomes: kept, replaced or removed.
 */
#include "models/mailboxes/MailboxPage.h"

#include "api/RecordFields.h"
#include "api/Saturating.h"

namespace vto {

VTO_RECORD_FIELDS(MailboxPage::TagCount, field("tag", &Self::tag), field("n", &Self::n));

VTO_RECORD_FIELDS(MailboxPage, field("items", &Self::items), field("nextCursor", &Self::nextCursor),
                  field("counts", &Self::counts), field("archivedCount", &Self::archivedCount),
                  field("tags", &Self::tags));

qint64 MailboxHistory::Day::warmup() const {
  // 40 sent and 12 replies give 52. A sum beyond the 64-bit range stays at its end, where a plain
  // signed addition would be undefined.
  return saturatingAdd(sent, repliesSent);
}

// The warm-up sum is not listed: it is worked out from two of these fields on each call.
VTO_RECORD_FIELDS(MailboxHistory::Day, field("day", &Self::day), field("planned", &Self::planned),
                  field("sent", &Self::sent), field("repliesSent", &Self::repliesSent),
                  field("received", &Self::received), field("replies", &Self::replies),
                  field("failed", &Self::failed), field("placed", &Self::placed),
                  field("inbox", &Self::inbox), field("spam", &Self::spam),
                  field("rescued", &Self::rescued), field("inboxPct", &Self::inboxPct),
                  field("campaignSent", &Self::campaignSent));

VTO_RECORD_FIELDS(MailboxHistory, field("timeZone", &Self::timeZone), field("days", &Self::days));

bool MailboxPatch::isEmpty() const {
  // Looks at presence, not content: an empty signature or a limit of 0 is still a change to send.
  return !displayName && !dailyCap && !sendLimit && !sendingGapMinutes && !signature && !tags &&
         !trackingDomain && !clearTrackingDomain;
}

QJsonObject MailboxPatch::toJson() const {
  JSONWriter w;
  w.set("displayName", displayName)
      .set("dailyCap", dailyCap)
      .set("sendLimit", sendLimit)
      .set("sendingGapMinutes", sendingGapMinutes)
      .set("signature", signature)
      .set("tags", tags);
  // The flag is tested first, so it wins over a domain that is also set. Null tells the service to
  // remove the domain, while a missing key would leave it in place.
  if (clearTrackingDomain)
    w.setNullable("trackingDomain", std::optional<QString>());
  else
    w.set("trackingDomain", trackingDomain);
  return w.object();
}

size_t qHash(const MailboxPatch &patch, size_t seed) {
  // A field added to the patch belongs here, in isEmpty and in toJson.
  return recordHash::fields(seed, patch.displayName, patch.dailyCap, patch.sendLimit,
                            patch.sendingGapMinutes, patch.signature, patch.tags,
                            patch.trackingDomain, patch.clearTrackingDomain);
}

VTO_RECORD_FIELDS(TrackingDomainCheck::Check, field("ok", &Self::ok),
                  field("expected", &Self::expected), field("found", &Self::found),
                  field("message", &Self::message));

VTO_RECORD_FIELDS(TrackingDomainCheck, field("mailbox", &Self::mailbox),
                  field("check", &Self::check));

} // namespace vto
