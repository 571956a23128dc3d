#pragma once

#include "api/Record.h"
#include "models/inbox/Draft.h"
#include "models/inbox/InboxThread.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One e-mail of a thread, sent from the workspace or received from the contact. Its identity
// is `id`. Times stay the service's texts.
struct InboxMessage {
  QString id;
  // "out" for a message the workspace sent; anything else was received.
  QString direction;
  // The delivery state; "failed" and "unknown" matter for sent messages.
  QString state;
  std::optional<QString> fromAddress;
  std::optional<QString> fromName;
  std::optional<QString> toAddress;
  std::optional<QString> subject;
  // The plain-text body.
  QString body;
  std::optional<QString> html;
  // A received message's kind: "bounce", "auto_reply", or an ordinary reply.
  std::optional<QString> kind;
  // The draft the message was sent from.
  std::optional<QString> draftId;
  std::optional<QList<QString>> cc;
  std::optional<QList<QString>> bcc;
  std::optional<QString> scheduledAt;
  QString at;

  // `direction` is exactly "out": nothing trimmed or folded.
  bool isOutbound() const;

  VTO_RECORD(InboxMessage);
};

// The answer for one thread: the thread with its messages and drafts, in the service's
// order. One bad message or draft fails the whole detail.
struct ThreadDetail {
  InboxThread thread;
  QList<InboxMessage> messages;
  QList<Draft> drafts;

  VTO_RECORD(ThreadDetail);
};

size_t qHash(const InboxMessage &message, size_t seed = 0);
size_t qHash(const ThreadDetail &detail, size_t seed = 0);

} // namespace vto
