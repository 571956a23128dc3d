#pragma once

#include "overlays/widgets/CommandItem.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace vto {

class AppModel;

// The commands of the command palette, in its five sections: the pages the workspace has on
// (every page without a workspace session), nine actions, the signed-in user's workspaces,
// the three themes and the general commands. Built afresh from the app's state each time it
// is asked for; every action reaches the app model through a weak link and does nothing once
// it is gone.
QList<CommandItem> paletteItems(AppModel *model);

// The user default holding the ids of the last picked commands, most recent first.
inline constexpr const char *paletteRecentKey = "vto-palette-recent";
inline constexpr int paletteRecentLimit = 8;

// The recent picks as stored: a list of texts, read back with each id once and at most eight;
// a missing value or any other kind of value reads as no picks.
QStringList recentPicks();
QStringList recentPicks(const QVariant &stored);

// Puts `id` at the front of the recent picks (once), keeping the eight most recent.
void rememberPick(const QString &id);

} // namespace vto
