/*
 * Maps the lesson records and the lesson patch to their JSON keys.
 */
#include "models/agent/SetterLesson.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(SetterLesson, field("id", &Self::id), field("text", &Self::text),
                  field("source", &Self::source), field("status", &Self::status),
                  field("times", &Self::times), field("fromName", &Self::fromName),
                  field("createdAt", &Self::createdAt));

VTO_RECORD_FIELDS(SetterLessons, field("items", &Self::items));

// Neither field uses writesNull, so an absent one is left out: {"off" as status, no text} sends
// only the key "status".
VTO_BODY_FIELDS(SetterLessonPatch, field("text", &Self::text), field("status", &Self::status));
VTO_RECORD_HASH(SetterLessonPatch)

} // namespace vto
