#pragma once

#include "api/Record.h"
#include "models/leads/LeadSearch.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// The workspace's unlock allowance for the current month.
struct UnlockUsage {
  // Contact details stay locked until unlocked; when false no unlock counter shows.
  bool locked = false;
  qint64 used = 0;
  qint64 limit = 0;
  // What is left this month: unlocks, or credits when `credits` is true.
  qint64 left = 0;
  // When the allowance starts again; its first ten characters are a UTC day ("yyyy-MM-dd").
  QString resetsAt;
  // Unlocks are paid from the workspace's credits.
  std::optional<bool> credits;

  VTO_RECORD(UnlockUsage);
};

// The leads to unlock. The leads store sends only `leadIds`, at most atOnce of them.
struct UnlockBody {
  // The most lead ids one unlock request carries.
  static constexpr qsizetype atOnce = 2000;

  std::optional<QList<QString>> leadIds;
  // The matches of a search instead.
  std::optional<LeadFilterBody> filter;
  // At most this many leads of that search.
  std::optional<qint64> limit;

  VTO_BODY(UnlockBody);
};

// The answer to an unlock: the contact details of the leads now unlocked.
struct UnlockResult {
  struct Item {
    // The lead's id.
    QString id;
    QString email;
    std::optional<QString> phone;

    VTO_RECORD(Item);
  };

  QList<Item> items;
  // Leads this request unlocked.
  qint64 unlocked = 0;
  // The allowance after this request.
  UnlockUsage usage;

  VTO_RECORD(UnlockResult);
};

size_t qHash(const UnlockUsage &usage, size_t seed = 0);
size_t qHash(const UnlockBody &body, size_t seed = 0);
size_t qHash(const UnlockResult::Item &item, size_t seed = 0);
size_t qHash(const UnlockResult &result, size_t seed = 0);

} // namespace vto
