#pragma once

#include "platform/BundleInfo.h"

#include <functional>

namespace vto {

// The whole app: the application object, the single-instance hand-over of a later launch's
// address, the model, the window and the tray, until the app quits. `adjustBundle` sees the
// bundle's values before the updater reads them (a test build puts its own key there).
int runApp(int &argc, char **argv, const std::function<void(BundleInfo &)> &adjustBundle = {});

} // namespace vto
