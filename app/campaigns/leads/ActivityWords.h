#pragma once

#include "design/foundation/Palette.h"

#include <QString>

#include <optional>

namespace vto {

// The words and colours of one event in a lead's history, shared by the lead drawer and the
// campaign's activity feed. Kinds compare exactly; a kind not named here reads as its own
// words.

// "Sent · email 2 B", "Replied", "Added 3 leads"; the step suffix only for the sending kinds.
QString activityLabel(const QString &kind, std::optional<qint64> step = std::nullopt,
                      const std::optional<QString> &variant = std::nullopt,
                      std::optional<qint64> count = std::nullopt);
// Success for replies, labels and finished leads, danger for failures and bounces, warning
// for stops and auto replies, the primary text colour for the rest.
ThemedColor activityColor(const QString &kind);
// The subject, the detail and "from " the account, the non-empty ones joined by " · "; none
// when nothing is left.
std::optional<QString> activityDetail(const std::optional<QString> &subject,
                                      const std::optional<QString> &detail,
                                      const std::optional<QString> &account);

} // namespace vto
