/*
 * Picks the first non-empty message the service gave for exactly this field path, or else the
 * error's general message.
 */
#include "campaigns/FieldMessage.h"

#include "api/APIError.h"

namespace vto {

QString fieldMessage(const APIError &error, QStringView field) {
  if (const Problem *body = error.problemBody(); body != nullptr && body->errors) {
    for (const Problem::FieldError &failure : *body->errors) {
      if (failure.path == field && failure.message && !failure.message->isEmpty()) {
        return *failure.message;
      }
    }
  }
  return error.userMessage();
}

} // namespace vto
