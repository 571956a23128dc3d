#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// What adding leads to a campaign did.
struct AddLeadsResult {
  // Leads not added, by reason; all six are always there, zeros included.
  struct Skipped {
    qint64 alreadyInCampaign = 0;
    qint64 inOtherCampaign = 0;
    qint64 inList = 0;
    qint64 suppressed = 0;
    qint64 invalid = 0;
    qint64 duplicateInFile = 0;

    VTO_RECORD(Skipped);
  };

  qint64 added = 0;
  Skipped skipped;
  // Leads in the request.
  qint64 total = 0;
  std::optional<QList<QString>> columns;

  // Why leads were left out, one piece per reason with a count above zero, in field order:
  // "3 already in this campaign, 12 duplicate in the file". Counts in plain digits; "" when
  // nothing was skipped.
  QString skippedText() const;

  VTO_RECORD(AddLeadsResult);
};

// What a bulk action (pause, resume, remove) did to the leads.
struct BulkResult {
  qint64 changed = 0;
  qint64 skipped = 0;

  VTO_RECORD(BulkResult);
};

// What moving leads to another campaign did.
struct MoveResult {
  qint64 moved = 0;
  qint64 skipped = 0;

  VTO_RECORD(MoveResult);
};

// How many removed leads came back.
struct RestoredResult {
  qint64 restored = 0;

  VTO_RECORD(RestoredResult);
};

size_t qHash(const AddLeadsResult::Skipped &skipped, size_t seed = 0);
size_t qHash(const AddLeadsResult &result, size_t seed = 0);
size_t qHash(const BulkResult &result, size_t seed = 0);
size_t qHash(const MoveResult &result, size_t seed = 0);
size_t qHash(const RestoredResult &result, size_t seed = 0);

} // namespace vto
