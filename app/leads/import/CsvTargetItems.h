#pragma once

#include "overlays/host/VtoMenuItem.h"

#include <QList>

namespace vto {

class CsvImportForm;

// The choices of one column's target select in the import modal: "Extra data" (hinted "Kept
// with the lead"), "Don’t import", a separator, then every lead field. The column's current
// target is checked; picking an entry sets the column through `form`. No entry is disabled:
// a field held by another column moves.
QList<VtoMenuItem> csvTargetItems(CsvImportForm *form, qsizetype column);

} // namespace vto
