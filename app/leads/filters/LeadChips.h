#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vto {

struct LeadSearch;

// The active values of a lead search as removable chips: one per value of a list key, one for
// each single key, one for both follower bounds. Pure functions of the search.
struct LeadChips {
  LeadChips() = delete;

  // What a chip's remove does, held by value: the removal of one chip among thousands costs no
  // allocation of its own, as a capturing std::function would. Called like a function.
  struct Removal {
    // Whole keys taken out (a single chip).
    QList<QString> keys;
    // Or every entry equal to `value` taken out of the list of `listKey`.
    QString listKey;
    QString value;

    void operator()(LeadSearch &search) const;
  };

  struct Chip {
    // The key for a single chip ("q", "followers", ...); "key:value" for a value of a list.
    QString id;
    std::optional<QString> prefix;
    QString text;
    // An exclusion: its key begins with "x".
    bool isNot = false;
    // Takes exactly this chip's filter out of a search.
    Removal remove;
  };

  // The chips of the search for `keys`, in key order.
  static QList<Chip> chips(const LeadSearch &search, const QList<QString> &keys);
  // The shown text of one value of `key`: a vocabulary label, a title-cased place or industry,
  // else the value as stored.
  static QString valueLabel(const QString &key, const QString &value);
  // Takes every entry equal to `value` out of the values of `key`.
  static void remove(const QString &key, const QString &value, LeadSearch &search);

  // The muted label before a value, by key. Built once; safe to ask from any thread.
  static const QHash<QString, QString> &prefixes();
  // The 32 keys the results header shows, in order.
  static const QList<QString> &resultsOrder();
  // A follower bound as the service reads it: an optional sign and decimal digits within 64
  // bits; anything else is no bound.
  static std::optional<qint64> followerBound(const std::optional<QString> &text);
};

} // namespace vto
