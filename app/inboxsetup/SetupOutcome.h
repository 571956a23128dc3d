#pragma once

#include <QString>

#include <optional>

namespace vto {

class APIError;

// Why a project could not be made: the text shown to the user as it is; empty after a
// cancellation, which shows nothing.
struct SetupProblem {
  QString message;

  friend bool operator==(const SetupProblem &, const SetupProblem &) = default;
};

// How a change of a project ended. Only `saved` reached the service: a field shows its saved
// state (or forgets a typed secret) for it alone. `refused` carries the text to show beside
// the field; `notSent` (no session, or cancelled) shows nothing.
struct SaveOutcome {
  enum class Kind { saved, refused, notSent };

  Kind kind = Kind::notSent;
  QString message;

  static SaveOutcome saved() { return {Kind::saved, {}}; }
  static SaveOutcome refused(QString message) { return {Kind::refused, std::move(message)}; }
  static SaveOutcome notSent() { return {Kind::notSent, {}}; }
  bool isSaved() const { return kind == Kind::saved; }

  friend bool operator==(const SaveOutcome &, const SaveOutcome &) = default;
};

// The text of a failed save of a `noun` ("project", "photo"): none for a cancellation; the
// conflict text for a refused version (409 or 412); else the error's own message.
std::optional<QString> saveFailureMessage(const APIError &error, const QString &noun);

} // namespace vto
