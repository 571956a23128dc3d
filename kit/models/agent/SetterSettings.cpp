/*
 * Maps the agent's settings, their nested signature and the partial update to JSON keys. The
 * settings are what a read returns; the patch repeats the fields a user can change, each in a form
 * that can also be absent.
 */
#include "models/agent/SetterSettings.h"

#include "api/RecordFields.h"

namespace vto {

// Both the settings and the patch nest this record, so a key changed here changes what is read and
// what is sent.
VTO_RECORD_FIELDS(SetterSignature, field("name", &Self::name), field("title", &Self::title),
                  field("company", &Self::company), field("phone", &Self::phone),
                  field("extra", &Self::extra), field("website", &Self::website));

VTO_RECORD_FIELDS(SetterSettings, field("repName", &Self::repName),
                  field("signature", &Self::signature),
                  field("knowledgeBase", &Self::knowledgeBase),
                  field("instructions", &Self::instructions), field("training", &Self::training),
                  field("bookingUrl", &Self::bookingUrl), field("tone", &Self::tone),
                  field("defaultMode", &Self::defaultMode),
                  field("autoSendEnabled", &Self::autoSendEnabled),
                  field("followupIntervalMinutes", &Self::followupIntervalMinutes),
                  field("followupMax", &Self::followupMax),
                  field("hasOpenAiKey", &Self::hasOpenAiKey), field("version", &Self::version));

// The keys hasOpenAiKey and version have no place here. bookingUrl is Patchable, so it can be
// untouched, cleared with null or set; the optional fields can only be untouched or set.
VTO_BODY_FIELDS(SetterSettingsPatch, field("repName", &Self::repName),
                field("signature", &Self::signature), field("knowledgeBase", &Self::knowledgeBase),
                field("instructions", &Self::instructions), field("training", &Self::training),
                field("bookingUrl", &Self::bookingUrl), field("tone", &Self::tone),
                field("defaultMode", &Self::defaultMode),
                field("autoSendEnabled", &Self::autoSendEnabled),
                field("followupIntervalMinutes", &Self::followupIntervalMinutes),
                field("followupMax", &Self::followupMax));
VTO_RECORD_HASH(SetterSettingsPatch)

} // namespace vto
