#pragma once

#include "api/Record.h"
#include "models/inbox/ThreadLabel.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One conversation of the unified inbox: one of the workspace's mailboxes and one contact.
// Its identity is `id`. Times stay the service's texts.
struct InboxThread {
  // The lead that the contact matches.
  struct LeadRef {
    QString id;
    std::optional<QString> fullName;
    std::optional<QString> company;
    std::optional<QString> title;

    VTO_RECORD(LeadRef);
  };

  QString id;
  std::optional<qint64> number;
  QString mailboxId;
  QString mailboxAddress;
  QString contactAddress;
  std::optional<QString> contactName;
  std::optional<LeadRef> lead;
  std::optional<QString> campaignId;
  std::optional<qint64> campaignStep;
  QString subject;
  std::optional<QString> snippet;
  std::optional<ThreadLabel> label;
  std::optional<QString> labelSource;
  std::optional<QString> prospectState;
  // "reply", "bounce", ...
  QString kind;
  // "open", "archived", ...
  QString status;
  std::optional<QString> deletedAt;
  bool unread = false;
  // The reply agent's mode chosen for this thread, and the one in force.
  std::optional<QString> setterMode;
  std::optional<QString> effectiveMode;
  qint64 messageCount = 0;
  // AI drafts waiting for review.
  qint64 pendingDrafts = 0;
  std::optional<QString> lastMessageAt;
  std::optional<QString> lastInboundAt;
  std::optional<QString> lastOutboundAt;
  qint64 followupsSent = 0;
  // A person has taken the conversation over from the reply agent.
  bool humanTookOver = false;
  QString createdAt;

  // What stands in for a thread that is not on the loaded page until its detail arrives: the
  // id, "reply", "open", empty texts, zeros and false, nothing optional. It equals the thread
  // decoded from exactly those required keys.
  static InboxThread placeholder(const QString &id);

  // The contact's name, else the lead's full name, else the contact's address; an empty name
  // does not count, one of spaces does.
  QString displayName() const;

  VTO_RECORD(InboxThread);
};

size_t qHash(const InboxThread::LeadRef &lead, size_t seed = 0);
size_t qHash(const InboxThread &thread, size_t seed = 0);

} // namespace vto

// Its members (strings, numbers, flags and optionals of them) keep no pointer into the thread
// itself, so a list of threads may move them as bytes: a list of ten thousand grows by a
// reallocation rather than by moving each row.
Q_DECLARE_TYPEINFO(vto::InboxThread::LeadRef, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vto::InboxThread, Q_RELOCATABLE_TYPE);
