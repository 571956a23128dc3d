/*
 * Fills a fixed table of switches in seeded() and lets set() change one in place, found by its
 * key, so a change lasts as long as the object that holds it.
 */
#include "e2e/service/SeededFeatures.h"

#include <QDateTime>

namespace vto::e2e {

SeededFeatures SeededFeatures::seeded() {
  SeededFeatures features;
  const struct {
    const char *key;
    const char *label;
    const char *description;
  } rows[] = {
      {"campaigns", "Campaigns", "Sequences, their leads and their sends"},
      {"inbox", "Inbox", "Replies from every mailbox in one place"},
      {"accounts", "Accounts", "Sending mailboxes and inbox setup"},
      {"warmup", "Rampup", "Warm-up and deliverability"},
      {"leads", "Leads", "The lead database and lead lists"},
  };
  for (const auto &row : rows) {
    FeatureSwitches::Item item;
    item.key = QString::fromLatin1(row.key);
    item.enabled = true;
    item.label = QString::fromLatin1(row.label);
    item.description = QString::fromLatin1(row.description);
    // Neither updatedAt nor updatedBy is assigned here; set() is what fills them.
    features.switches_.items << item;
  }
  return features;
}

bool SeededFeatures::set(const QString &key, bool enabled) {
  for (FeatureSwitches::Item &item : switches_.items) {
    if (item.key == key) {
      // The date and signature are renewed even when the switch already had this value.
      item.enabled = enabled;
      item.updatedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
      item.updatedBy = QStringLiteral("Ada Lovelace");
      return true;
    }
  }
  return false;
}

} // namespace vto::e2e
