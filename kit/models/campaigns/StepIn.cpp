/*
 * Ties the members of the sequence, preview, test e-mail and spintax types to their keys on the
 * wire. StepsBody and PreviewBody both carry StepIn entries, which carry VariantIn entries, so a
 * key changed in either inner list changes saved and previewed sequences alike.
 */
#include "models/campaigns/StepIn.h"

#include "api/RecordFields.h"

namespace vto {

VTO_BODY_FIELDS(VariantIn, field("id", &Self::id), field("label", &Self::label),
                field("subject", &Self::subject), field("body", &Self::body),
                field("weight", &Self::weight), field("enabled", &Self::enabled));
// Of the bodies here, the header declares a qHash for VariantIn and StepIn alone.
VTO_RECORD_HASH(VariantIn)

VTO_BODY_FIELDS(StepIn, field("id", &Self::id), field("delayMinutes", &Self::delayMinutes),
                field("sameThread", &Self::sameThread), field("variants", &Self::variants));
VTO_RECORD_HASH(StepIn)

VTO_BODY_FIELDS(StepsBody, field("steps", &Self::steps));

VTO_BODY_FIELDS(PreviewBody, field("leadId", &Self::leadId), field("steps", &Self::steps));

VTO_BODY_FIELDS(TestEmailBody, field("to", &Self::to), field("mailboxId", &Self::mailboxId),
                field("leadId", &Self::leadId), field("stepPosition", &Self::stepPosition),
                field("variantId", &Self::variantId), field("subject", &Self::subject),
                field("body", &Self::body));

VTO_BODY_FIELDS(SpintaxBody, field("text", &Self::text), field("field", &Self::field));

VTO_RECORD_FIELDS(SpintaxOut, field("text", &Self::text));

} // namespace vto
