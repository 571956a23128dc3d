#pragma once

#include "api/Record.h"
#include "models/inbox/DraftGate.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One answer that the AI agent, or a person, prepared for a thread. Its identity is `id`.
// It reads only its own keys, so it also decodes from a review draft's object, which carries
// the thread beside them. Times stay the service's texts.
struct Draft {
  QString id;
  QString threadId;
  // "followup", "forward"; anything else is a reply.
  QString kind;
  // A follow-up's step number.
  std::optional<qint64> step;
  std::optional<QString> toAddress;
  std::optional<QString> subject;
  QString body;
  // "human" for a person's draft; anything else, or none, the AI agent.
  std::optional<QString> source;
  // Where the draft stands in review and sending (see needsReview()).
  QString status;
  // "rejected" among others.
  std::optional<QString> holdReason;
  std::optional<QString> dueAt;
  std::optional<QString> approvedAt;
  // A person changed the agent's text.
  std::optional<bool> edited;
  // The service's error text of a failed send.
  std::optional<QString> error;
  std::optional<QString> createdAt;
  std::optional<QString> updatedAt;
  // Missing or null: absent. Any other value is a gate (or strategy), malformed or not: these
  // two never fail a draft.
  std::optional<DraftGate> gate;
  std::optional<DraftStrategy> strategy;
  // The text as the agent wrote it.
  std::optional<QString> aiBody;
  // "replaced" among others.
  std::optional<QString> reviewOutcome;
  std::optional<QString> reviewedAt;
  std::optional<QString> reviewStyle;
  // What the reviewer put in place of the draft.
  std::optional<QString> reviewText;
  std::optional<QString> learnedKind;
  std::optional<QString> learnedText;
  std::optional<qint64> lessonsUsed;

  // The status is "pending" or "held", exactly.
  bool needsReview() const;

  VTO_RECORD(Draft);
};

// The answer of a reply and of an approval: the draft that holds the message to be sent,
// and the service job that sends it.
struct ReplyAccepted {
  Draft draft;
  QString jobId;

  VTO_RECORD(ReplyAccepted);
};

size_t qHash(const Draft &draft, size_t seed = 0);
size_t qHash(const ReplyAccepted &accepted, size_t seed = 0);

} // namespace vto
