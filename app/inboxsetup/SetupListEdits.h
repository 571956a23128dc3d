#pragma once

#include "models/inboxsetup/SetupProject.h"

namespace vto {

// The edits that keep the store's two project lists in step with the service without a reload.
// A project is found by its `id`. `archivedCount` of the active list follows deletions and
// restorations and never goes below 0.
namespace SetupListEdits {

// The project at the top.
void putFirst(SetupProjectPage &page, const SetupProject &project);
// The project at the end.
void append(SetupProjectPage &page, const SetupProject &project);
// The first item with the project's id becomes the project; none, no change.
void replace(SetupProjectPage &page, const SetupProject &project);
// Every item with the id leaves; one more is archived (an absent count counts as 0).
void takeOut(SetupProjectPage &page, const SetupProject &project);
// A refused deletion: the project at the end, one fewer archived (an absent count as 1).
void putBack(SetupProjectPage &page, const SetupProject &project);
// Every item with the id leaves; the count stays.
void drop(SetupProjectPage &page, const SetupProject &project);
// A restored project: replaces its item, or stands first; one fewer archived.
void bringBack(SetupProjectPage &page, const SetupProject &project);

} // namespace SetupListEdits
} // namespace vto
