#pragma once

#include "api/Patchable.h"
#include "models/inboxsetup/SetupProject.h"

#include <QList>
#include <QString>

#include <expected>
#include <optional>

namespace vto {

// What the setup project's fields make of the text they commit: the value to send, or the
// message that refuses it. Pure.
namespace SetupFieldRules {

// At most this many domains on a project, and what a list past it is told.
inline constexpr qsizetype maxDomains = 500;
QString tooManyDomains();

// Empty is null; else an optional sign and decimal digits within 64 bits, or "Type a whole
// number".
std::expected<Patchable<qint64>, QString> wholeNumber(const QString &text);
// Split at "," and line breaks, each piece trimmed of spaces and tabs, empty pieces dropped,
// the first of equal texts kept; case as typed.
QList<QString> tags(const QString &text);
// A user name as typed, cleaned; a non-empty name that breaks the user-name rule is refused.
std::expected<QString, QString> admin(const QString &text);
// An inbox's user name: empty is null (the derived name again); else as the admin's.
std::expected<Patchable<QString>, QString> inbox(const QString &text);
// Trimmed and lower-cased; empty is null; else exactly two non-empty pieces around "@".
std::expected<Patchable<QString>, QString> recovery(const QString &text);
// The pasted domain, when the project may take it: not listed yet, a domain, and room left.
std::optional<QString> pastedDomain(const SetupProject &project, const QString &domain);

} // namespace SetupFieldRules
} // namespace vto
