#pragma once

#include "api/BadgeTone.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto {

struct ListAddResult;
struct UnlockUsage;

// The words of the lead database: the option tables of the lead filters, labels and tones of
// verification states and campaign statuses, revenue and team texts, tag parsing, the message
// after adding leads to a list, the unlock sentences and a website's host. Pure functions.
// Keys and status words compare exactly, case included. Numbers inside texts are Format::num's.
struct LeadWords {
  LeadWords() = delete;

  // One choice of a filter: the raw value the service stores and sends, and what the user
  // sees.
  struct Option {
    QString key;
    QString label;

    friend bool operator==(const Option &, const Option &) = default;
  };
  // Options in display order.
  using Table = QList<Option>;

  // "all", "linkedin", "instagram".
  static const Table &databases();
  // E-mail providers.
  static const Table &esp();
  // E-mail verification states.
  static const Table &verification();
  // Where a lead came from.
  static const Table &source();
  // Company head-count bands, keyed "1" … "8".
  static const Table &band();
  // Company revenue bands, keyed "1" … "6".
  static const Table &revenue();
  // Latest funding stages.
  static const Table &funding();
  static const Table &seniority();
  static const Table &department();
  // Whether the lead is in one of the workspace's campaigns: "any", "none".
  static const Table &campaign();
  // Where a keyword search looks.
  static const Table &keywordScope();
  // Technologies a company's website uses; each name is its own value and label.
  static const QList<QString> &techOptions();

  // The label of the first row with `key`, or the key itself.
  static QString label(const Table &table, const QString &key);

  // "Safe to send", "Will bounce, skip it", ...; "Not checked yet" for anything unknown.
  static QString verificationHint(const QString &status);
  static BadgeTone verificationTone(const QString &status);
  // The tone of a lead's status in a campaign.
  static BadgeTone campaignTone(const QString &status);

  // Each space-separated word with its first character upper case; the rest and every space
  // as they were.
  static QString titleCase(const QString &text);

  // The amount a revenue text names ("$2,500,000", "2.5e6"), when it is finite and positive.
  static std::optional<double> revenueAmount(const std::optional<QString> &text);
  // "$2.5M", "$1B", "$950".
  static std::optional<QString> revenueShort(const std::optional<QString> &text);
  // "$1,234,568": the amount to the nearest dollar, grouped, however large.
  static std::optional<QString> revenueFull(const std::optional<QString> &text);
  // "Small business" … "Enterprise".
  static std::optional<QString> revenueBand(const std::optional<QString> &text);
  // "Micro team" … "Enterprise team"; nothing for no count or one below 1.
  static std::optional<QString> teamBand(const std::optional<qint64> &count);

  // The tags of a free text: split at ",", ";" and "|", trimmed of spaces and tabs, empty and
  // repeated ones dropped, in first order.
  static QList<QString> tags(const std::optional<QString> &text);
  // Whether a text reads as a list of at least three comma-separated tags of at most 40
  // characters each.
  static bool looksLikeTags(const QString &text);

  // One sentence on the outcome of adding leads to the list `listName`.
  static QString addedMessage(const QString &listName, const ListAddResult &result);

  // "12 of 100 used this month. More on 1 Jul."; without the second sentence when the reset
  // day does not read.
  static QString unlockTip(const UnlockUsage &usage);
  // What an unlock costs and how many are left this month.
  static QString unlockNote(const UnlockUsage &usage);

  // The lower-case host of a website address ("https://www.Acme.test/x" gives "acme.test"); a
  // port or user part stays.
  static std::optional<QString> host(const std::optional<QString> &address);
};

} // namespace vto
