#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// The one-click date ranges of the analytics screens, each turned into the first and last day
// key of the range its analytics request carries. Never sent or received as JSON.
class RangePreset {
public:
  // In the order the pickers list them.
  enum Case { last7, last4w, last3m, mtd, qtd, ytd, last12m };

  constexpr RangePreset(Case value) : m_case(value) {}

  static const QList<RangePreset> &allCases();
  // The preset whose raw value is exactly `rawValue` (no trimming, case-sensitive).
  static std::optional<RangePreset> fromRawValue(const QString &rawValue);
  // The analytics page starts with the last four weeks.
  static constexpr RangePreset standard() { return last4w; }

  Case value() const { return m_case; }
  // "7d", "4w", "3m", "mtd", "qtd", "ytd", "12m"; also the preset's identity.
  QString rawValue() const;
  QString id() const { return rawValue(); }
  // "Last 7 days", "Month to date"...
  QString label() const;

  // Both ends inclusive; `to` is always `today` exactly as given.
  struct Range {
    QString from;
    QString to;
    friend bool operator==(const Range &, const Range &) = default;
  };
  // The range ending on `today`, a day key. A `today` that is not three numbers joined by "-",
  // or whose range the calendar cannot build, gives the one-day range (today, today). Reads no
  // clock.
  Range resolve(const QString &today) const;

  friend bool operator==(RangePreset, RangePreset) = default;

private:
  Case m_case;
};

// A preset hashes like its raw value.
size_t qHash(RangePreset preset, size_t seed = 0);

} // namespace vto
