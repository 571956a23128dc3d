#pragma once

#include "models/mailboxes/Mailbox.h"
#include "tables/table/VtoColumn.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace vto {

// The columns of the accounts table and the texts their cells show. Every cell is painted
// from its mailbox alone; none sorts.
namespace AccountColumns {

// The room the row actions take: Pause or Resume, 4 points, the 32-point menu box and 8 of
// padding.
inline constexpr double actionsWidth = 76;

// The inbox share of the last 7 days rounded half away from zero, as "97%"; none when there is
// no share, or it is not a finite number, or it does not fit a whole number once rounded.
std::optional<QString> inboxShare(const Mailbox &mailbox);
// `sendLimit`, or `dailyCap` without one.
qint64 dailyLimit(const Mailbox &mailbox);
// "{n} warm-up emails today", in plain digits.
QString sentTip(const Mailbox &mailbox);
// The colour of the health dot.
ThemedColor healthColor(const Mailbox &mailbox);

// The click target of a row's select box.
inline constexpr char pickTarget[] = "pick";

// The select box, then email, name, status, provider, health, daily limit, sent today, ramp-up and
// tags, all ten always: a window too narrow for their widths scrolls the table sideways.
// `selected` ticks the boxes; `pickHeader` makes the select-all box over them.
QList<VtoColumn<Mailbox>> all(const QSet<QString> &selected = {},
                              VtoColumn<Mailbox>::HeaderView pickHeader = {});

} // namespace AccountColumns

} // namespace vto
