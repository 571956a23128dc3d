/*
 * Builds the error for a value outside a closed enumeration, leaving its path empty.
 */
#include "api/ClosedEnum.h"

#include "api/JSONReader.h"

#include <QStringList>

namespace vto {

DecodeError closedEnumMismatch(const JSONNode &value, const char *const *rawValues,
                               std::size_t count) {
  QStringList quoted;
  for (std::size_t i = 0; i < count; ++i)
    quoted << u'"' + QLatin1String(rawValues[i]) + u'"';
  // A string is shown in quotes like the allowed values, so a difference in case or spacing stands
  // out.
  const QString found =
      value.isString() ? u'"' + value.toString() + u'"' : detail::describeJson(value);
  return DecodeError{{},
                     QStringLiteral("expected one of %1, found %2").arg(quoted.join(u", "), found)};
}

} // namespace vto
