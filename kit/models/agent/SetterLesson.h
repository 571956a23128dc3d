#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One rule the agent has learned. Its identity is its id.
struct SetterLesson {
  QString id;
  // The rule in words; the client sends at most 200 characters.
  QString text;
  // "typed" when a user typed it; anything else was learned from the review of a draft.
  QString source;
  // "active" (the agent uses it) or "off"; any other text passes through.
  QString status;
  // How many times the rule has been seen.
  qint64 times = 0;
  // For a rule learned from a review: whose draft it was.
  std::optional<QString> fromName;
  QString createdAt;

  VTO_RECORD(SetterLesson);
};

// The learned rules, in the service's order.
struct SetterLessons {
  QList<SetterLesson> items;

  VTO_RECORD(SetterLessons);
};

// Creates or changes a rule: a new or edited rule sends only the text, switching one on or
// off sends only the status.
struct SetterLessonPatch {
  std::optional<QString> text;
  std::optional<QString> status;

  VTO_BODY(SetterLessonPatch);
};

size_t qHash(const SetterLesson &lesson, size_t seed = 0);
size_t qHash(const SetterLessons &lessons, size_t seed = 0);
size_t qHash(const SetterLessonPatch &patch, size_t seed = 0);

} // namespace vto
