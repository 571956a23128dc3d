/*
 * Makes API failures readable in tests. GoogleTest finds the printer by argument-dependent lookup,
 * so it must stay in the error type's namespace, and the second helper turns a result into an
 * optional error that a test can compare directly.
 */
#pragma once

#include "api/APIError.h"

#include <expected>
#include <optional>
#include <ostream>

namespace vto {

// Readable failures in test output: "server(502)", "problem(title…, id)".
inline void PrintTo(const APIError &error, std::ostream *out) {
  // Indexed by the kind's integer value, so the names must keep the enumerators' order, and a new
  // kind needs an entry before it is printed.
  static const char *const names[] = {"offline",   "unreachable",  "timedOut",
                                      "cancelled", "unauthorized", "rateLimited",
                                      "problem",   "server",       "invalidResponse"};
  *out << names[int(error.kind())];
  switch (error.kind()) {
  case APIError::Kind::rateLimited:
    *out << '(' << (error.retryAfter() ? std::to_string(*error.retryAfter()) : "none") << ')';
    break;
  case APIError::Kind::server:
    *out << '(' << error.status() << ')';
    break;
  case APIError::Kind::problem:
    *out << "(\"" << error.userMessage().toStdString() << "\", code "
         << error.code().value_or(QStringLiteral("none")).toStdString() << ", ref "
         << error.reference().value_or(QStringLiteral("none")).toStdString() << ')';
    break;
  default:
    break;
  }
}

// The error of a result, or nothing for a success.
template <typename T> std::optional<APIError> errorOf(const std::expected<T, APIError> &result) {
  if (result)
    return std::nullopt;
  return result.error();
}

} // namespace vto
