// The service's instants and day keys, through every reader and the texts made from them.
// Input: a byte that picks the user's time zone and locale, eight bytes of a day count (for
// shifts, and for the moment "now" is), then two texts split at the first line break.

#include "FuzzInput.h"

#include "api/Format.h"
#include "api/PlatformDate.h"
#include "models/analytics/RangePreset.h"
#include "models/leads/LeadWords.h"
#include "models/leads/UnlockUsage.h"
#include "models/rampup/Roadmap.h"

#include <QTimeZone>

#include <array>

namespace {

// Fixed offsets need no time-zone database; the named zone, where there is one, brings
// daylight saving in.
QTimeZone zoneOf(std::uint8_t pick) {
  switch (pick % 4) {
  case 0:
    return QTimeZone::utc();
  case 1:
    return QTimeZone(14 * 3600);
  case 2:
    return QTimeZone(-(9 * 3600 + 30 * 60));
  default: {
    const QTimeZone named(QByteArrayLiteral("America/Santiago"));
    return named.isValid() ? named : QTimeZone(-4 * 3600);
  }
  }
}

QLocale localeOf(std::uint8_t pick) {
  static const std::array<QLocale, 4> locales{
      QLocale(QStringLiteral("en_US")), QLocale(QStringLiteral("en_GB")),
      QLocale(QStringLiteral("de_DE")), QLocale(QStringLiteral("ar_EG"))};
  return locales[pick % locales.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vto;
  fuzz::FuzzInput input(data, size);
  const std::uint8_t pick = input.byte();
  const qint64 days = input.integer();
  const QString text = QString::fromUtf8(input.rest());
  const qsizetype split = text.indexOf(u'\n');
  const QString first = split < 0 ? text : text.left(split);
  const QString second = split < 0 ? QStringLiteral("2026-03-05") : text.mid(split + 1);

  const QTimeZone zone = zoneOf(pick);
  const QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc())
                            .addMSecs(days % (400LL * 365 * 86'400'000));
  Format::setEnvironment({localeOf(pick >> 2), zone, [now] { return now; }});

  const auto instant = PlatformDate::parse(first);
  if (instant) {
    (void)PlatformDate::day(*instant, zone);
  }
  (void)PlatformDate::dayDate(first, zone);
  (void)PlatformDate::shiftDay(first, days);

  (void)Format::shortDate(first);
  (void)Format::longDate(first);
  (void)Format::relative(first, now);
  (void)Format::day(first);
  (void)Format::when(first);
  (void)Format::dayLabel(first);
  (void)Format::longDay(first);

  for (const RangePreset preset : RangePreset::allCases())
    (void)preset.resolve(first);

  (void)Roadmap::daysBetween(first, second);
  (void)Roadmap::index(first, days, second);
  (void)Roadmap::addDays(first, days);

  UnlockUsage usage;
  usage.resetsAt = first;
  (void)LeadWords::unlockTip(usage);
  return 0;
}
