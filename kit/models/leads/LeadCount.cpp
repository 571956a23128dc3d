/*
 * Words lead counts, looks up database totals and binds the count records to their wire keys.
 */
#include "models/leads/LeadCount.h"

#include "api/Format.h"
#include "api/RecordFields.h"

namespace vto {

// A default-made count is not exact, so it reads as an estimate.
QString LeadCount::label() const {
  if (exact)
    return Format::num(value);
  return QStringLiteral("About ") + Format::value(value);
}

VTO_RECORD_FIELDS(LeadCount, field("value", &Self::value), field("exact", &Self::exact),
                  field("by", &Self::by));

// `new` is a C++ keyword, so the member has another name.
VTO_RECORD_FIELDS(LeadPools, field("all", &Self::all), field("new", &Self::fresh),
                  field("used", &Self::used));

// "all" is tested before the map is consulted.
qint64 LeadTotals::size(const QString &of) const {
  if (of == QLatin1String("all"))
    return all;
  return bySource.value(of, 0);
}

VTO_RECORD_FIELDS(LeadTotals, field("all", &Self::all), field("bySource", &Self::bySource),
                  field("refreshedAt", &Self::refreshedAt));

VTO_RECORD_FIELDS(FacetPage::Item, field("value", &Self::value), field("label", &Self::label),
                  field("n", &Self::n));

VTO_RECORD_FIELDS(FacetPage, field("items", &Self::items));

} // namespace vto
