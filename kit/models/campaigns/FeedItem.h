#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One event of a campaign's activity feed: the fields of a lead's activity, plus the lead it
// concerns and, for a grouped event ("added"), how many leads it covers.
struct FeedItem {
  // The lead an event concerns.
  struct Who {
    QString id;
    QString email;
    std::optional<QString> name;

    // The name, else the e-mail when the name is absent or empty.
    QString shownName() const;

    VTO_RECORD(Who);
  };

  QString kind;
  QString at;
  std::optional<qint64> step;
  std::optional<QString> variant;
  std::optional<QString> subject;
  std::optional<QString> detail;
  std::optional<QString> account;
  std::optional<QString> messageId;
  std::optional<Who> lead;
  std::optional<qint64> count;

  VTO_RECORD(FeedItem);
};

// One page of the feed, newest first.
struct FeedPage {
  QList<FeedItem> items;
  std::optional<QString> nextCursor;

  VTO_RECORD(FeedPage);
};

// One e-mail of the campaign's send log, booked, sent or failed. Its identity is `id`.
struct SentMessage {
  QString id;
  std::optional<QString> leadId;
  QString to;
  QString from;
  std::optional<qint64> step;
  std::optional<QString> variant;
  std::optional<QString> subject;
  // An open word: "scheduled", "queued", "sending", "sent", "failed", "unknown", "cancelled".
  QString state;
  std::optional<QString> scheduledAt;
  std::optional<QString> sentAt;
  std::optional<QString> repliedAt;
  std::optional<QString> bouncedAt;
  // Why sending failed.
  std::optional<QString> error;

  // The state the send log shows: "bounced" once it bounced, else "replied" once the lead
  // replied, else `state`.
  QString shownState() const;

  VTO_RECORD(SentMessage);
};

// The campaign's last messages; only the first page is ever asked for.
struct MessagePage {
  QList<SentMessage> items;
  std::optional<QString> nextCursor;

  VTO_RECORD(MessagePage);
};

size_t qHash(const FeedItem::Who &who, size_t seed = 0);
size_t qHash(const FeedItem &item, size_t seed = 0);
size_t qHash(const FeedPage &page, size_t seed = 0);
size_t qHash(const SentMessage &message, size_t seed = 0);
size_t qHash(const MessagePage &page, size_t seed = 0);

} // namespace vto
