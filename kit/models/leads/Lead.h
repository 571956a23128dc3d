#pragma once

#include "api/JSONValue.h"
#include "api/Record.h"
#include "models/leads/LeadCount.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One row of a lead search. Its identity is `id`. Times are the service's text, never parsed.
struct Lead {
  QString id;
  QString email;
  // True while the contact details stay locked until the workspace unlocks the lead.
  std::optional<bool> locked;
  // The e-mail provider of the address.
  QString esp;
  // The e-mail check's raw word ("ok", "invalid", "catch_all", ...); LeadWords words it.
  QString verification;
  std::optional<QString> firstName;
  std::optional<QString> lastName;
  std::optional<QString> fullName;
  std::optional<QString> title;
  std::optional<QString> company;
  std::optional<QString> website;
  std::optional<QString> industry;
  std::optional<QString> niche;
  std::optional<qint64> employees;
  std::optional<QString> country;
  std::optional<QString> state;
  std::optional<QString> city;
  std::optional<QString> linkedinUrl;
  std::optional<QString> instagramUrl;
  std::optional<QString> instagramUsername;
  std::optional<qint64> followers;
  // Present but empty: the lead has a phone number that is still locked.
  std::optional<QString> phone;
  // The lead database the lead belongs to ("linkedin", "instagram", ...).
  QString source;
  QString createdAt;
  // The yearly revenue as the service writes it; LeadWords reads it.
  std::optional<QString> annualRevenue;
  std::optional<QString> icpTier;
  std::optional<QString> keywords;
  std::optional<QString> technologies;
  std::optional<QString> dateVerified;

  // The full name, else the e-mail, else "@" and the Instagram name, else the company, else
  // "Lead": the first that is not empty (blanks count). Never empty.
  QString displayName() const;
  // City, state and country, those that are there and not empty, joined by ", ".
  QString location() const;
  // Only an explicit `locked` true locks the lead.
  bool isLocked() const;
  // A phone that is present and empty; no phone at all is not locked.
  bool phoneLocked() const;
  // The company's lower-case host, from `website`.
  std::optional<QString> host() const;

  VTO_RECORD(Lead);
};

// One campaign a lead is or was in. Its identity is `id`.
struct LeadCampaignHistory {
  QString id;
  QString name;
  // The campaign's own status word.
  QString campaignStatus;
  // The lead's status word in that campaign; LeadWords::campaignTone gives its tone.
  QString status;
  // The sequence step the lead has reached.
  qint64 currentStep = 0;
  QString enrolledAt;
  std::optional<QString> lastSentAt;
  std::optional<QString> repliedAt;

  VTO_RECORD(LeadCampaignHistory);
};

// The full detail of one lead: the row's fields in the same flat object, then what only the
// detail carries. Its identity is `id` of its row.
struct LeadRecord {
  // A list of the workspace that holds the lead. Its identity is `id`.
  struct LeadListRef {
    QString id;
    QString name;

    VTO_RECORD(LeadListRef);
  };

  // The fields the detail shares with a search row, unchanged; the derived values of the
  // lead are its row's.
  Lead row;
  std::optional<QString> leadSource;
  std::optional<QString> listCode;
  std::optional<QString> batchId;
  std::optional<QString> dateScraped;
  // Further fields of the lead by name, with free-form values.
  std::optional<QMap<QString, JSONValue>> extra;
  QList<LeadListRef> lists;
  QList<LeadCampaignHistory> campaigns;
  QString updatedAt;

  const QString &id() const { return row.id; }

  // A stand-in for a lead whose detail has not arrived: the row's fields, no detail-only
  // fields, no lists or campaigns, and `updatedAt` = the row's `createdAt`.
  static LeadRecord from(const Lead &row);

  VTO_RECORD(LeadRecord);
};

// One page of a lead search. Whether another page exists is told by `nextCursor` alone.
struct LeadSearchPage {
  QList<Lead> items;
  // Passed back unchanged as the next request's cursor; absent on the last page.
  std::optional<QString> nextCursor;
  // The size of the whole result.
  LeadCount count;

  VTO_RECORD(LeadSearchPage);
};

size_t qHash(const Lead &lead, size_t seed = 0);
size_t qHash(const LeadCampaignHistory &entry, size_t seed = 0);
size_t qHash(const LeadRecord::LeadListRef &list, size_t seed = 0);
size_t qHash(const LeadRecord &record, size_t seed = 0);
size_t qHash(const LeadSearchPage &page, size_t seed = 0);

} // namespace vto
