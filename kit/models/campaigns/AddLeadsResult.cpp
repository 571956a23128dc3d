/*
 * Holds the field tables for the answers to adding, changing, moving and restoring leads, and
 * turns the skip counts of an add into one line of text for people.
 */
#include "models/campaigns/AddLeadsResult.h"

#include "api/RecordFields.h"

#include <QStringList>

namespace vto {

QString AddLeadsResult::skippedText() const {
  // The order of this table is the order of the pieces in the text. The words must read well after
  // any number, since 1 and 12 get the same wording.
  const std::pair<qint64, const char *> reasons[] = {
      {skipped.alreadyInCampaign, "already in this campaign"},
      {skipped.inOtherCampaign, "in another campaign"},
      {skipped.inList, "in a lead list"},
      {skipped.suppressed, "on the blocklist or unsubscribed"},
      {skipped.invalid, "not a valid email"},
      {skipped.duplicateInFile, "duplicate in the file"},
  };
  QStringList pieces;
  for (const auto &[count, words] : reasons) {
    // A negative count is left out just like zero. With inOtherCampaign 1 and invalid 2 the result
    // is "1 in another campaign, 2 not a valid email".
    if (count > 0)
      pieces.append(QString::number(count) + u' ' + QLatin1String(words));
  }
  return pieces.join(QStringLiteral(", "));
}

VTO_RECORD_FIELDS(AddLeadsResult::Skipped, field("alreadyInCampaign", &Self::alreadyInCampaign),
                  field("inOtherCampaign", &Self::inOtherCampaign), field("inList", &Self::inList),
                  field("suppressed", &Self::suppressed), field("invalid", &Self::invalid),
                  field("duplicateInFile", &Self::duplicateInFile));

VTO_RECORD_FIELDS(AddLeadsResult, field("added", &Self::added), field("skipped", &Self::skipped),
                  field("total", &Self::total), field("columns", &Self::columns));

// "skipped" is a single number here and in MoveResult, not the object of reasons that
// AddLeadsResult has.
VTO_RECORD_FIELDS(BulkResult, field("changed", &Self::changed), field("skipped", &Self::skipped));

VTO_RECORD_FIELDS(MoveResult, field("moved", &Self::moved), field("skipped", &Self::skipped));

VTO_RECORD_FIELDS(RestoredResult, field("restored", &Self::restored));

} // namespace vto
