#pragma once

#include <QtGlobal>

namespace vto {

// A rate in per cent rounded half away from zero, as the tabs of a roadmap detail show it.
qint64 roundedPercent(double rate);

} // namespace vto
