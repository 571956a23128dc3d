/*
 * Binds a domain's check results to their JSON keys, with separate tables for the DNS flags, one
 * inbox and the whole answer.
 */
#include "models/inboxsetup/DomainChecks.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(DomainChecks::DNS, field("mx", &Self::mx), field("spf", &Self::spf),
                  field("dmarc", &Self::dmarc), field("verified", &Self::verified),
                  field("dkim", &Self::dkim));

// "connected" is a plain bool here, while "imap" and "photo" can also be without a result.
VTO_RECORD_FIELDS(DomainChecks::Inbox, field("address", &Self::address), field("role", &Self::role),
                  field("imap", &Self::imap), field("photo", &Self::photo),
                  field("connected", &Self::connected));

VTO_RECORD_FIELDS(DomainChecks, field("domain", &Self::domain), field("dns", &Self::dns),
                  field("inboxes", &Self::inboxes));

} // namespace vto
