#pragma once

#include "design/foundation/Tokens.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace vto {

struct MetricDay;

// One of the four plotted counts of a day. Their order is the order of the legend, the
// visibility test and the details rows.
class Series {
public:
  enum Case : quint8 { sent, opens, replies, clicks };

  constexpr Series(Case c) : case_(c) {}
  // Compares, switches and orders as its case.
  constexpr operator Case() const { return case_; }

  static constexpr std::array<Case, 4> allCases{sent, opens, replies, clicks};

  // Exactly "sent", "opens", "replies" or "clicks" (case-sensitive); nothing else.
  static std::optional<Series> fromRawValue(QStringView raw);
  QString rawValue() const;
  QString id() const { return rawValue(); }
  // "Sent", "Unique opens", "Unique replies", "Unique clicks".
  QString label() const;
  ThemedColor color() const;
  // The day's count of this series; an absent count is 0.
  qint64 value(const MetricDay &day) const;

private:
  Case case_;
};

// Equal series hash alike, by their raw value.
size_t qHash(Series series, size_t seed = 0) noexcept;

} // namespace vto
