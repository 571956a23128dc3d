#pragma once

#include "api/Record.h"
#include "models/inbox/Draft.h"
#include "models/inbox/InboxThread.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One draft of the AI agent with the conversation it answers, as one flat object: the
// draft's own keys plus "thread". Its identity is the draft's id.
struct ReviewDraft {
  Draft draft;
  InboxThread thread;

  const QString &id() const { return draft.id; }

  VTO_DECODED_RECORD(ReviewDraft);
};

// A page of drafts. No request sends the cursor back: only the first page is read.
struct ReviewDraftPage {
  QList<ReviewDraft> items;
  std::optional<QString> nextCursor;

  VTO_DECODED_RECORD(ReviewDraftPage);
};

// One rewrite of a draft in another writing style.
struct DraftVersion {
  // "professional", "casual", "excited", ...; "original" is the agent's own draft.
  QString style;
  // The name under which the version is offered.
  QString label;
  QString body;

  VTO_RECORD(DraftVersion);
};

struct DraftVersions {
  QList<DraftVersion> versions;

  VTO_RECORD(DraftVersions);
};

// What the agent learned from the review of one draft; the other fields count only once
// `done` is true.
struct DraftTraining {
  // One rule of the agent.
  struct Lesson {
    QString id;
    // The rule, as one sentence for the user.
    QString text;
    // How often the agent has met it.
    qint64 times = 0;

    VTO_RECORD(Lesson);
  };

  bool done = false;
  // "new" or "same"; any other text passes through.
  std::optional<QString> kind;
  std::optional<Lesson> lesson;
  // Waiting drafts rewritten to follow the lesson.
  std::optional<qint64> refreshed;

  VTO_RECORD(DraftTraining);
};

size_t qHash(const ReviewDraft &draft, size_t seed = 0);
size_t qHash(const ReviewDraftPage &page, size_t seed = 0);
size_t qHash(const DraftVersion &version, size_t seed = 0);
size_t qHash(const DraftVersions &versions, size_t seed = 0);
size_t qHash(const DraftTraining::Lesson &lesson, size_t seed = 0);
size_t qHash(const DraftTraining &training, size_t seed = 0);

} // namespace vto
