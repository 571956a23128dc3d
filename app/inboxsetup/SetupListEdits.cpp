/*
 * Edits a project page in memory, matching items by id and adjusting the archived count where a
 * project enters or leaves the archive. `takeOut` and `putBack` are opposites for the count,
 * though `putBack` appends and does not restore the old position.
 */
#include "inboxsetup/SetupListEdits.h"

#include "api/Saturating.h"

#include <algorithm>

namespace vto::SetupListEdits {

namespace {

qsizetype setupListIndexOf(const SetupProjectPage &page, const QString &id) {
  const auto found = std::find_if(page.items.cbegin(), page.items.cend(),
                                  [&id](const SetupProject &item) { return item.id == id; });
  return found == page.items.cend() ? -1 : found - page.items.cbegin();
}

void setupListRemoveAll(SetupProjectPage &page, const QString &id) {
  page.items.removeIf([&id](const SetupProject &item) { return item.id == id; });
}

// One fewer archived: a page that never said how many counts as holding this one.
void setupListOneFewer(SetupProjectPage &page) {
  // A count of 5 becomes 4, an absent one is read as 1 and becomes 0, and 0 stays 0 because of the
  // lower bound.
  page.archivedCount = std::max<qint64>(0, saturatingSub(page.archivedCount.value_or(1), 1));
}

} // namespace

void putFirst(SetupProjectPage &page, const SetupProject &project) {
  page.items.prepend(project);
}

void append(SetupProjectPage &page, const SetupProject &project) {
  page.items.append(project);
}

void replace(SetupProjectPage &page, const SetupProject &project) {
  // Index 0 is a valid match; only -1 means that the id is not there.
  if (const qsizetype at = setupListIndexOf(page, project.id); at >= 0) {
    page.items[at] = project;
  }
}

void takeOut(SetupProjectPage &page, const SetupProject &project) {
  setupListRemoveAll(page, project.id);
  page.archivedCount = saturatingAdd(page.archivedCount.value_or(0), qint64(1));
}

void putBack(SetupProjectPage &page, const SetupProject &project) {
  page.items.append(project);
  setupListOneFewer(page);
}

void drop(SetupProjectPage &page, const SetupProject &project) {
  setupListRemoveAll(page, project.id);
}

void bringBack(SetupProjectPage &page, const SetupProject &project) {
  if (const qsizetype at = setupListIndexOf(page, project.id); at >= 0) {
    // Replacing in place keeps a project that is already listed from appearing twice.
    page.items[at] = project;
  } else {
    page.items.prepend(project);
  }
  setupListOneFewer(page);
}

} // namespace vto::SetupListEdits
