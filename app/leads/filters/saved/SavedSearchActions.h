#pragma once

#include "api/TaskHandle.h"
#include "models/leads/SavedSearch.h"

#include <QCoroTask>

#include <optional>

namespace vto {

class LeadsStore;

// The saved searches of the leads store: which one is on screen, applying one, and the four
// changes (save, delete to the archive with Undo, restore, delete for good). Each change edits
// the store's lists at once, sends through the store's session, tells the outcome and reloads
// both lists the way the service now holds them. Without a live session a change does
// nothing: no edit, no request, no toast.
namespace SavedSearchActions {

// A saved search's name in curly quotes, as every message and menu entry names it.
QString quoted(const QString &name);

// The first saved search whose dictionary equals the saved form of the Search results'
// search, the order of keys aside.
std::optional<SavedSearch> currentSaved(const LeadsStore &store);
// The entry's search without its list filter, at once; the pools 0.06 s later; every filter
// group closed.
void apply(LeadsStore *store, const SavedSearch &entry);
// Saves the search on screen as `name` (trimmed and cut by the caller) and reloads the saved
// searches; true when the service took it.
QCoro::Task<bool> saveSearch(QPointer<LeadsStore> store, QString name, CancelToken cancel = {});
// Takes the entry out of the saved searches at once; a refused delete puts it back where it
// stood. A delete that went through offers Undo, which restores the entry as it was handed.
QCoro::Task<> deleteSaved(QPointer<LeadsStore> store, SavedSearch entry, CancelToken cancel = {});
QCoro::Task<> restoreSaved(QPointer<LeadsStore> store, SavedSearch entry, CancelToken cancel = {});
// Reloads only the archive.
QCoro::Task<> deleteSavedForGood(QPointer<LeadsStore> store, SavedSearch entry,
                                 CancelToken cancel = {});

} // namespace SavedSearchActions

} // namespace vto
