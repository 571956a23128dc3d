#pragma once

#include <QJsonObject>

namespace vto::e2e {

// The full record of the seeded lead `row`, the `index`th of the search: its provenance, a few
// extra fields, the campaigns it was enrolled in and the lists that hold it. Every fourth lead
// has no history at all, so a card shows both kinds.
QJsonObject seededLeadRecord(QJsonObject row, int index);

} // namespace vto::e2e
