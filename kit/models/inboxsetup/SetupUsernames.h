#pragma once

#include <QString>

#include <optional>

namespace vto {

// The user names (the part before the "@") of the three inboxes of a domain.
struct InboxUsernames {
  QString admin;
  QString user2;
  QString user3;

  friend bool operator==(const InboxUsernames &, const InboxUsernames &) = default;
};

// The rules that turn a person's name and what the user typed into inbox user names, and the
// tests of a user name and of a domain. Pure; any thread.
namespace SetupUsernames {

// A first or last name folded to lower-case ASCII letters and digits (accents come off their
// letters, other letters go), at most 64 characters.
QString clean(const QString &name);
// A typed user name, or the part of a typed address before its "@": lower-case ASCII letters,
// digits, ".", "_" and "-", at most 64 characters. Not tested; isValid tells.
QString cleanTyped(const QString &typed);
// The names proposed for a person: the typed admin (cleaned) or the first name; first and last
// name joined; first name and the last name's initial.
InboxUsernames proposed(const QString &first, const QString &last, const QString &admin);
// The names to use: the proposal's admin, and a typed second or third name when it has at
// least one character (used as typed), else the proposal's.
InboxUsernames final(const InboxUsernames &proposal, const std::optional<QString> &user2,
                     const std::optional<QString> &user3);
// 1 to 64 of a-z, 0-9, ".", "_", "-"; a letter or digit at both ends; never "..".
bool isValid(const QString &name);
// Labels of a-z, 0-9 and "-" (a letter or digit at both ends), each followed by a dot, then a
// last label of 2 to 63 letters; 3 to 253 characters in all.
bool isValidDomain(const QString &domain);

} // namespace SetupUsernames
} // namespace vto
