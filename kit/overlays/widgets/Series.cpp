/*
 * Maps each plotted series to its stored name, its display label, its colour and its count in a
 * day's metrics. Parsing and hashing both go through the stored name, so that spelling is kept in
 * one place.
 */
#include "overlays/widgets/Series.h"

#include "design/foundation/Palette.h"
#include "models/analytics/Metrics.h"

#include <QHashFunctions>

namespace vto {

std::optional<Series> Series::fromRawValue(QStringView raw) {
  // Tries each listed case against its own raw value; a case left out of `allCases` would never be
  // parsed back.
  for (Case c : allCases) {
    if (raw == Series(c).rawValue()) {
      return Series(c);
    }
  }
  return std::nullopt;
}

QString Series::rawValue() const {
  switch (case_) {
  case sent:
    return QStringLiteral("sent");
  case opens:
    return QStringLiteral("opens");
  case replies:
    return QStringLiteral("replies");
  case clicks:
    return QStringLiteral("clicks");
  }
  // Reached only when the stored case is none of the enumerators.
  return {};
}

QString Series::label() const {
  switch (case_) {
  case sent:
    return QStringLiteral("Sent");
  case opens:
    return QStringLiteral("Unique opens");
  case replies:
    return QStringLiteral("Unique replies");
  case clicks:
    return QStringLiteral("Unique clicks");
  }
  return {};
}

ThemedColor Series::color() const {
  switch (case_) {
  case sent:
    return Palette::brand;
  case opens:
    return Palette::info;
  case replies:
    return Palette::textPrimary;
  case clicks:
    return Palette::warning;
  }
  return Palette::brand;
}

qint64 Series::value(const MetricDay &day) const {
  switch (case_) {
  case sent:
    return day.sent;
  case opens:
    // Opens and clicks are optional in a day, so a missing count can't be told from a real 0 here.
    return day.opens.value_or(0);
  case replies:
    return day.replies;
  case clicks:
    return day.clicks.value_or(0);
  }
  return 0;
}

size_t qHash(Series series, size_t seed) noexcept {
  return ::qHash(series.rawValue(), seed);
}

} // namespace vto
