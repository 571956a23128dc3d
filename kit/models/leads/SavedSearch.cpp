/*
 * Ties the members of a saved search, of a page of them and of the body that creates one to their
 * JSON keys.
 */
#include "models/leads/SavedSearch.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(SavedSearch, field("id", &Self::id), field("name", &Self::name),
                  field("search", &Self::search), field("updatedAt", &Self::updatedAt),
                  field("archivedAt", &Self::archivedAt));

VTO_RECORD_FIELDS(SavedSearchPage, field("items", &Self::items));

VTO_BODY_FIELDS(SavedSearchBody, field("name", &Self::name), field("search", &Self::search));

} // namespace vto
