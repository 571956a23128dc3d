#pragma once

#include "core/Page.h"

#include <functional>

class QWidget;

namespace vto {

class SettingsStore;
class WorkspaceSession;

// Which view the settings page shows for each tab. A tab without a view of its own leaves the
// page's content column empty.
namespace SettingsTabs {

using Builder = std::function<QWidget *(WorkspaceSession &session, SettingsStore &store)>;

// The view of `tab`, built afresh; none for a tab without one.
QWidget *make(SettingsTab tab, WorkspaceSession &session, SettingsStore &store);
bool has(SettingsTab tab);

} // namespace SettingsTabs

} // namespace vto
