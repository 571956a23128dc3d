/*
 * Turns a campaign's counts into comma-separated text and its name into a file name. Each variant
 * row and the total row get their four counts and the rate from countCells, then pass through
 * csvLine, which escapes and joins the cells. The functions share no state and write no file; the
 * caller gets strings. The rate text also serves the campaign tables, so a change to its rounding
 * shows there too.
 */
#include "campaigns/list/AnalyticsCSV.h"

#include "api/CSVCell.h"
#include "models/campaigns/Campaign.h"

#include <cmath>

namespace vto {

namespace {

// Takes raw cell texts and passes each one through csvCell once, so callers must not quote or
// escape beforehand.
QString csvLine(const QStringList &cells) {
  QStringList written;
  written.reserve(cells.size());
  for (const QString &cell : cells) {
    written << csvCell(cell);
  }
  return written.join(QLatin1Char(',')) + QLatin1Char('\n');
}

// These five cells fill the last five header columns, so their order must follow the header's.
QStringList countCells(qint64 sent, qint64 replied, qint64 positive, qint64 bounced) {
  return {QString::number(sent), QString::number(replied), QString::number(positive),
          QString::number(bounced), replyRateText(replied, sent)};
}

} // namespace

QString replyRateText(qint64 replied, qint64 sent) {
  // Keeps the division below from running on zero, and treats a negative count the same way.
  if (sent < 1) {
    return QStringLiteral("0%");
  }
  // std::round goes half away from zero; the value stays a double, so a share far above 100
  // never wraps.
  const double percent = std::round(double(replied) / double(sent) * 100.0);
  // The value is whole by now, and 'f' keeps large ones out of exponent form. 1 of 8 is 12.5,
  // which becomes "13%".
  return QString::number(percent, 'f', 0) + QLatin1Char('%');
}

// Collects runs of kept characters and joins them at the end, so separators never double up or
// stand at either edge: "Q1: New / EU" gives "q1-new-eu".
QString csvFileSlug(const QString &name) {
  QStringList pieces;
  QString piece;
  const QString lower = name.toLower();
  for (auto it = lower.cbegin(); it != lower.cend(); ++it) {
    // Whole code points, so that letters outside the basic plane count as letters.
    char32_t code = it->unicode();
    if (it->isHighSurrogate() && it + 1 != lower.cend() && (it + 1)->isLowSurrogate()) {
      code = QChar::surrogateToUcs4(*it, *(it + 1));
    }
    // Combining marks are kept so that an accent stored as its own code point does not split a
    // word in two.
    const bool keep = QChar::isLetterOrNumber(code) ||
                      QChar::category(code) == QChar::Mark_NonSpacing ||
                      QChar::category(code) == QChar::Mark_SpacingCombining;
    if (keep) {
      piece += QString::fromUcs4(&code, 1);
    } else if (!piece.isEmpty()) {
      pieces << piece;
      piece.clear();
    }
    // Only a joined surrogate pair gets above 0xFFFF, and it fills two places in the string; this
    // skips the second. A lone surrogate stays below and acts as a separator.
    if (code > 0xFFFF) {
      ++it;
    }
  }
  // A name that ends in a kept character has no separator after it to close the last piece.
  if (!piece.isEmpty()) {
    pieces << piece;
  }
  return pieces.isEmpty() ? QStringLiteral("campaign") : pieces.join(QLatin1Char('-'));
}

QString csvFileName(const QString &name) {
  return csvFileSlug(name) + QStringLiteral("-analytics.csv");
}

QString campaignAnalyticsCsv(const Campaign &campaign) {
  QString text =
      csvLine({QStringLiteral("Step"), QStringLiteral("Variant"), QStringLiteral("Subject"),
               QStringLiteral("Sent"), QStringLiteral("Replied"), QStringLiteral("Positive"),
               QStringLiteral("Bounced"), QStringLiteral("Reply rate")});
  for (const CampaignStep &step : campaign.stepList()) {
    for (const CampaignVariant &variant : step.variants) {
      // A variant without statistics still gets its row, with zero counts and "0%".
      const Stats4 stats = variant.stats.value_or(Stats4::zero);
      text += csvLine(QStringList{QString::number(step.position), variant.label, variant.subject} +
                      countCells(stats.sent, stats.replied, stats.positive, stats.bounced));
    }
  }
  const CampaignStats total = campaign.stats.value_or(CampaignStats{});
  // The two empty cells stand in for variant and subject, so the counts stay under their headers.
  text += csvLine(QStringList{QStringLiteral("Total"), QString(), QString()} +
                  countCells(total.sent, total.replied, total.positive, total.bounced));
  return text;
}

} // namespace vto
