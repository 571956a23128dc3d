#pragma once

#include "models/migration/MigrationBody.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace vto {

// How the move-out form reads what the user types or pastes: the receiving workspace's public
// ID, its transfer code, the two-line text the receiving side copies, and the request the
// inputs describe once they are complete. Pure functions, no state.

// Every whitespace character (line breaks included) removed, then lower case.
QString normalizeWorkspaceId(QStringView text);

// Upper case, ASCII letters and digits only, at most 8 of them; from the fifth on a hyphen
// follows the fourth: "abcde" reads "ABCD-E".
QString normalizeTransferCode(QStringView text);

// A workspace ID is "ws_test_" or "ws_live_" and 12 lower-case letters and digits, the whole
// text.
bool isWorkspaceId(const QString &text);

// What a pasted text holds: the first workspace ID in it (any case, lower-cased), and a code
// when one follows "code:" (any case) or stands alone in upper case, with or without its
// hyphen.
struct PastedTransfer {
  QString id;
  std::optional<QString> code;
  friend bool operator==(const PastedTransfer &, const PastedTransfer &) = default;
};
std::optional<PastedTransfer> parsePastedTransfer(const QString &text);

// The request the inputs describe: a selection (the picked ids, or else a tag), a whole
// workspace ID and a code of 8 characters besides its hyphen; none until all three hold.
std::optional<MigrationBody> currentBody(const std::optional<QStringList> &ids,
                                         const std::optional<QString> &tag, const QString &target,
                                         const QString &code);

} // namespace vto
