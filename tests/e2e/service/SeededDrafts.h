#pragma once

#include "models/inbox/Draft.h"
#include "models/inbox/InboxThread.h"
#include "models/inbox/ThreadDetail.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vto::e2e {

// The AI agent's drafts of one seeded workspace and what their review did: five drafts
// waiting, each answering a conversation of its own (a held follow-up, a forward, a lead
// without a company among them), their rewrites in other styles, and what the agent learns
// from each review. Approving, skipping, undoing and putting back move a draft between
// waiting and reviewed, as the service does.
class SeededDrafts {
public:
  SeededDrafts();

  // A page of review drafts for a status: "review" for those waiting, "as_written", "edited"
  // or "skipped" for those reviewed that way.
  QJsonObject page(const QString &status) const;
  std::optional<ThreadDetail> detail(const QString &threadId) const;

  // Each returns the changed draft, or none for an unknown id.
  std::optional<Draft> approve(const QString &id, const QJsonObject &body);
  std::optional<Draft> reject(const QString &id, const QJsonObject &body);
  std::optional<Draft> undoApprove(const QString &id);
  std::optional<Draft> restore(const QString &id);

  // The rewrites of a draft; none for an unknown id.
  std::optional<QJsonObject> versions(const QString &id) const;
  // What the agent learned from a draft's review; none for an unknown id.
  std::optional<QJsonObject> training(const QString &id) const;
  QJsonObject setterTraining() const;
  // Switches a learned rule on or off; none for an unknown rule.
  std::optional<QJsonObject> updateLesson(const QString &id, const QJsonObject &body);

private:
  struct Entry {
    Draft draft;
    InboxThread thread;
    QList<InboxMessage> messages;
    // What a draft put back returns to.
    QString waitingStatus;
    std::optional<QString> waitingHoldReason;
  };

  Entry *find(const QString &id);
  const Entry *find(const QString &id) const;

  QList<Entry> entries_;
  QList<QString> offLessons_;
  int reviews_ = 12;
};

} // namespace vto::e2e
