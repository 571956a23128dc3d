#pragma once

#include "tables/table/TableCell.h"

#include <QString>

#include <optional>

namespace vto {

struct Lead;

// The small pieces of a lead table's cells and the words they show: the dash of an absent
// value, the lock marks, outbound links, the database chip, capped texts and day texts.
namespace LeadCells {

// Click targets of the pieces.
inline constexpr char selectTarget[] = "select";
inline constexpr char unlockTarget[] = "unlock";
inline constexpr char linkTarget[] = "link";

// Texts longer than this many user-perceived characters are cut before layout.
inline constexpr int textCap = 90;
// The day-text cache is emptied whole on a miss once it holds more than this many entries.
inline constexpr qsizetype dayTextCacheAtMost = 20000;

// "-" in the hint colour.
void dash(CellBuilder &cell);
// A lock and "Locked", muted.
void lockedMark(CellBuilder &cell);
// An open lock and "Unlock", a click target.
void unlockChip(CellBuilder &cell);
// An icon and the label cut in the middle; a click target whose tooltip is the full address.
// Under the pointer the label is in the primary colour and underlined.
void linkCell(CellBuilder &cell, const QString &url, const QString &label, const QString &icon,
              bool hovered = false);
// A capsule naming the database a lead came from, with its icon.
CellCustom sourceChip(const QString &source);
// The neutral pill of the e-mail provider's label.
CellCustom providerPill(const QString &label);
// Capped text in the secondary colour, or the dash for an absent or empty value.
void cappedText(CellBuilder &cell, const std::optional<QString> &text);
// One line of text cut in the middle, taking the room its cell has left.
CellCustom middleCut(const QString &key, const QString &text);

// The first `textCap` user-perceived characters.
QString capped(const QString &text);
// The day of a raw date ("-" when it does not parse), through a cache kept for the process.
QString dayText(const QString &raw);
qsizetype dayTextCacheSize();
// A profile address as shown: without scheme, "www.", the LinkedIn domain and outer slashes.
QString linkLabel(const QString &url);

// A link column's address and label for a lead; none when the lead has nothing to link.
struct Link {
  QString url;
  QString label;
};
std::optional<Link> linkedinLink(const Lead &lead);
std::optional<Link> instagramLink(const Lead &lead);
std::optional<Link> websiteLink(const Lead &lead);
// The link of a column ("linkedin", "instagram", "website") for a lead.
std::optional<Link> linkFor(const QString &column, const Lead &lead);

} // namespace LeadCells

} // namespace vto
