/*
 * Maps the pre-launch check to JSON and reads its list of checks by status word. blocker() stops
 * at the first failure, while tips() goes through the whole list; both return copies, so a result
 * can outlive the Qc.
 */
#include "models/campaigns/Qc.h"

#include "api/RecordFields.h"

namespace vto {

std::optional<QcCheck> Qc::blocker() const {
  for (const QcCheck &check : checks) {
    if (check.status == u"fail")
      return check;
  }
  return std::nullopt;
}

QList<QcCheck> Qc::tips() const {
  QList<QcCheck> found;
  for (const QcCheck &check : checks) {
    // The key matters only here: an "external" check that fails is still returned by blocker(),
    // which looks at the status alone.
    if (check.status == u"warn" && check.key != u"external")
      found.append(check);
  }
  return found;
}

VTO_RECORD_FIELDS(QcCheck, field("key", &Self::key), field("label", &Self::label),
                  field("status", &Self::status), field("detail", &Self::detail),
                  field("items", &Self::items));

VTO_RECORD_FIELDS(QcPreview, field("position", &Self::position), field("label", &Self::label),
                  field("subject", &Self::subject), field("body", &Self::body),
                  field("picked", &Self::picked), field("warnings", &Self::warnings));

// This is the "external" object of the answer, separate from the check whose key is "external".
VTO_RECORD_FIELDS(Qc::External, field("count", &Self::count), field("sample", &Self::sample));

VTO_RECORD_FIELDS(Qc, field("checkedAt", &Self::checkedAt), field("passed", &Self::passed),
                  field("current", &Self::current), field("checks", &Self::checks),
                  field("previews", &Self::previews), field("external", &Self::external),
                  field("lead", &Self::lead));

} // namespace vto
