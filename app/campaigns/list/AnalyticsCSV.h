#pragma once

#include <QString>
#include <QStringList>

namespace vto {

struct Campaign;

// The per-campaign statistics file: one row per variant of every step and a total row, in
// comma-separated text whose cells are written by `csvCell`, so that a spreadsheet opens it
// without running any cell as a formula.

// replied ÷ sent as a whole percentage, rounded half away from zero: "13%". "0%" when nothing
// was sent; above 100 when more replies than sends were counted.
QString replyRateText(qint64 replied, qint64 sent);

// The file name stem for a campaign name: its lower-cased letters and numbers (any script),
// every other run of characters one "-"; "campaign" when nothing is left.
QString csvFileSlug(const QString &name);

// The suggested file name: the slug and "-analytics.csv".
QString csvFileName(const QString &name);

// The header, a row per variant of each step in order, and the campaign's own total row, each
// line ended by "\n".
QString campaignAnalyticsCsv(const Campaign &campaign);

} // namespace vto
