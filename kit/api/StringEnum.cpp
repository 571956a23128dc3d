#include "api/StringEnum.h"

#include "api/JSONReader.h"

namespace vto {

QString stringEnumTitle(const QString &rawValue) {
  QString spaced = rawValue;
  spaced.replace(u'_', u' ');
  if (spaced.isEmpty())
    return spaced;
  // The first character may be a surrogate pair; upper-case it as a whole.
  const qsizetype firstLength =
      spaced.size() > 1 && spaced.at(0).isHighSurrogate() && spaced.at(1).isLowSurrogate() ? 2 : 1;
  return spaced.left(firstLength).toUpper() + spaced.mid(firstLength);
}

DecodeError stringEnumMismatch(const JSONNode &value) {
  return detail::typeMismatch("a string", value);
}

} // namespace vto
