/*
 * Turns lead data and filter values into the words and badge tones a reader sees: labels for
 * stored keys, revenue and team size wording, tags, result messages and bare host names. The
 * functions keep no state apart from the constant tables, which are function-local statics built
 * at the first call and handed out by reference. Optional text that cannot be read comes back as
 * nothing instead of as an error. The revenue wordings all go through revenueAmount(), so they
 * agree on which texts count as an amount. Whole numbers are written by Format::num, with a
 * hand-made grouping for amounts too large for 64 bits.
 */
#include "models/leads/LeadWords.h"

#include "api/Format.h"
#include "models/leads/LeadList.h"
#include "models/leads/UnlockUsage.h"

#include <QDate>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vto {

namespace {

using Table = LeadWords::Table;

QString dot() {
  return QStringLiteral(" \u00B7 ");
}

// Line breaks and no-break spaces do not count, which is the trimming rule LeadSearch::list()
// documents for stored values.
bool isSpaceOrTab(QChar c) {
  return c == u' ' || c == u'\t';
}

// The result is a view into the caller's text and lasts no longer than that text does.
QStringView trimmedOfSpacesAndTabs(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isSpaceOrTab(text[begin]))
    ++begin;
  // The bound is `begin`, not zero: for a text of blanks alone the first loop has already reached
  // `end`, so this one stops at once and the length below is 0, not negative.
  while (end > begin && isSpaceOrTab(text[end - 1]))
    --end;
  return text.sliced(begin, end - begin);
}

// How many characters a reader sees (grapheme clusters, so an accent or an emoji is one).
qsizetype characterCount(QStringView text) {
  // The finder keeps its own QString, so the temporary made here may go away. It starts at
  // position 0 and each successful step passes one cluster: "e" followed by a combining accent
  // takes one step and counts 1, and an empty text counts 0.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
  qsizetype count = 0;
  while (finder.toNextBoundary() != -1)
    ++count;
  return count;
}

// The length of the first character of a non-empty text (a surrogate pair counts as one).
qsizetype firstLength(QStringView text) {
  // The size is tested first so that text[1] exists when it is read. An unpaired high surrogate
  // counts as a character of length 1.
  return text.size() > 1 && text.front().isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
}

QString leadCount(qint64 n) {
  return Format::num(n) + (n == 1 ? QStringLiteral(" lead") : QStringLiteral(" leads"));
}

// "2.5" from 2.5, "1" from 1.0: one decimal, a point whatever the locale, no ".0".
QString oneDecimal(double value) {
  // QString::number ignores the locale, which is why the test for ".0" below can rely on a point.
  // 12.04 becomes "12.0" and then "12".
  QString text = QString::number(value, 'f', 1);
  if (text.endsWith(QLatin1String(".0")))
    text.chop(2);
  return text;
}

// The digits of a whole amount beyond the 64-bit range, written from the double itself and
// grouped the way Format::num groups the user's locale: its digits, separator and group
// sizes are read off the text of a 19-digit number.
QString groupedLikeCounts(double whole) {
  // `whole` must be finite and not negative: each character of `digits` is later used as an index
  // into `glyphs`, and a minus sign would fall outside it. revenueFull() passes amounts from 2^63
  // up.
  const QString digits = QString::number(whole, 'f', 0);
  static constexpr char sampleDigits[] = "1234567890123456789";
  // This number and `sampleDigits` must spell the same digits in the same order, because the loop
  // below pairs them by position. Every digit from 0 to 9 occurs, so a complete pass fills all of
  // `glyphs`.
  const QString sample = Format::num(1234567890123456789);

  QList<qsizetype> runs;
  QString separator;
  QString glyphs[10];
  qsizetype digitIndex = 0;
  for (qsizetype i = 0; i < sample.size();) {
    // The pass alternates between runs of digits and what stands between them.
    // "1,234,567,890,123,456,789" gives the runs 1, 3, 3, 3, 3, 3, 3 and the separator ",".
    if (sample[i].isDigit()) {
      qsizetype length = 0;
      for (; i < sample.size() && sample[i].isDigit(); ++i, ++length) {
        if (digitIndex < qsizetype(sizeof sampleDigits - 1))
          glyphs[sampleDigits[digitIndex] - '0'] = sample[i];
        ++digitIndex;
      }
      runs.append(length);
    } else {
      const qsizetype start = i;
      while (i < sample.size() && !sample[i].isDigit())
        ++i;
      // Text before the first digit or after the last one is no separator and is passed over.
      if (start > 0 && i < sample.size())
        separator = sample.sliced(start, i - start);
    }
  }
  // Unless exactly 19 digits were recognised, `glyphs` may have gaps, so the plain ungrouped
  // digits are returned. This happens for digits written as surrogate pairs, which QChar::isDigit
  // does not accept one half at a time.
  if (digitIndex != qsizetype(sizeof sampleDigits - 1))
    return digits;

  // The last run is the group nearest the units. A single run means no grouping, marked by 0. The
  // first run may be a partial group, so with two runs it is not used as a size.
  const qsizetype primary = runs.size() > 1 ? runs.constLast() : 0;
  // Some locales use a different size further left: "12,34,56,78,90,12,34,56,789" gives 3 for the
  // last group and 2 for the groups before it.
  const qsizetype secondary = runs.size() > 2 ? runs.at(runs.size() - 2) : primary;
  QString out;
  qsizetype inGroup = 0;
  qsizetype groupSize = primary;
  for (qsizetype i = digits.size() - 1; i >= 0; --i) {
    // Built from the units leftwards. The separator goes in when one more digit is about to follow
    // a full group, so the result never starts with one: 999 stays whole, and a fourth digit
    // brings the first separator.
    if (groupSize > 0 && inGroup == groupSize) {
      out.prepend(separator);
      inGroup = 0;
      groupSize = secondary;
    }
    out.prepend(glyphs[digits[i].unicode() - u'0']);
    ++inGroup;
  }
  return out;
}

} // namespace

// --- Tables ----------------------------------------------------------------------------------

const Table &LeadWords::databases() {
  // Built once, at the first call; the reference stays valid for later callers. The keys are the
  // values LeadSearch::database() can return.
  static const Table table{
      {QStringLiteral("all"), QStringLiteral("All")},
      {QStringLiteral("linkedin"), QStringLiteral("LinkedIn")},
      {QStringLiteral("instagram"), QStringLiteral("Instagram")},
  };
  return table;
}

const Table &LeadWords::esp() {
  static const Table table{
      {QStringLiteral("google"), QStringLiteral("Google")},
      {QStringLiteral("microsoft"), QStringLiteral("Microsoft")},
      {QStringLiteral("yahoo"), QStringLiteral("Yahoo")},
      {QStringLiteral("other"), QStringLiteral("Other")},
      {QStringLiteral("unknown"), QStringLiteral("Unknown")},
  };
  return table;
}

const Table &LeadWords::verification() {
  // verificationHint() and verificationTone() test these same keys, so a new status needs a look
  // at all three. "unknown" means a check without a clear answer, "unverified" means no check yet.
  static const Table table{
      {QStringLiteral("ok"), QStringLiteral("Verified")},
      {QStringLiteral("invalid"), QStringLiteral("Invalid")},
      {QStringLiteral("catch_all"), QStringLiteral("Catch-all")},
      {QStringLiteral("unknown"), QStringLiteral("Unknown")},
      {QStringLiteral("unverified"), QStringLiteral("Unverified")},
  };
  return table;
}

const Table &LeadWords::source() {
  // Wider than databases(): leads can also come from "csv" and "manual", which are not databases
  // to pick.
  static const Table table{
      {QStringLiteral("linkedin"), QStringLiteral("LinkedIn")},
      {QStringLiteral("instagram"), QStringLiteral("Instagram")},
      {QStringLiteral("csv"), QStringLiteral("CSV")},
      {QStringLiteral("manual"), QStringLiteral("Manual")},
  };
  return table;
}

const Table &LeadWords::band() {
  // The keys are whole numbers written as text, since LeadSearch stores text while LeadFilterBody
  // carries `band` as integers. The commas in the labels are fixed and do not follow the locale.
  static const Table table{
      {QStringLiteral("1"), QStringLiteral("1-10")},
      {QStringLiteral("2"), QStringLiteral("11-50")},
      {QStringLiteral("3"), QStringLiteral("51-200")},
      {QStringLiteral("4"), QStringLiteral("201-500")},
      {QStringLiteral("5"), QStringLiteral("501-1,000")},
      {QStringLiteral("6"), QStringLiteral("1,001-5,000")},
      {QStringLiteral("7"), QStringLiteral("5,001-10,000")},
      {QStringLiteral("8"), QStringLiteral("10,000+")},
  };
  return table;
}

const Table &LeadWords::revenue() {
  // Whole-number keys, as in band(). These are filter choices and do not line up one to one with
  // revenueBand(): its "Mid-market" runs from $50M to below $1B and so spans keys 4 and 5.
  static const Table table{
      {QStringLiteral("1"), QStringLiteral("Under $1M")},
      {QStringLiteral("2"), QStringLiteral("$1M\u2013$10M")},
      {QStringLiteral("3"), QStringLiteral("$10M\u2013$50M")},
      {QStringLiteral("4"), QStringLiteral("$50M\u2013$100M")},
      {QStringLiteral("5"), QStringLiteral("$100M\u2013$1B")},
      {QStringLiteral("6"), QStringLiteral("$1B+")},
  };
  return table;
}

const Table &LeadWords::funding() {
  static const Table table{
      {QStringLiteral("pre_seed"), QStringLiteral("Pre-seed")},
      {QStringLiteral("seed"), QStringLiteral("Seed")},
      {QStringLiteral("series_a"), QStringLiteral("Series A")},
      {QStringLiteral("series_b"), QStringLiteral("Series B")},
      {QStringLiteral("series_c"), QStringLiteral("Series C")},
      {QStringLiteral("series_d"), QStringLiteral("Series D+")},
      {QStringLiteral("initial_public_offering"), QStringLiteral("IPO")},
      {QStringLiteral("post_ipo_equity"), QStringLiteral("Post-IPO equity")},
      {QStringLiteral("post_ipo_debt"), QStringLiteral("Post-IPO debt")},
      {QStringLiteral("private_equity"), QStringLiteral("Private equity")},
      {QStringLiteral("debt_financing"), QStringLiteral("Debt financing")},
      {QStringLiteral("convertible_note"), QStringLiteral("Convertible note")},
      {QStringLiteral("corporate_round"), QStringLiteral("Corporate round")},
      {QStringLiteral("grant"), QStringLiteral("Grant")},
      {QStringLiteral("equity_crowdfunding"), QStringLiteral("Crowdfunding")},
      {QStringLiteral("secondary_market"), QStringLiteral("Secondary market")},
      {QStringLiteral("undisclosed"), QStringLiteral("Undisclosed")},
  };
  return table;
}

const Table &LeadWords::seniority() {
  static const Table table{
      {QStringLiteral("owner"), QStringLiteral("Owner / Founder")},
      {QStringLiteral("c_suite"), QStringLiteral("C-suite")},
      {QStringLiteral("vp"), QStringLiteral("VP")},
      {QStringLiteral("head"), QStringLiteral("Head of")},
      {QStringLiteral("director"), QStringLiteral("Director")},
      {QStringLiteral("manager"), QStringLiteral("Manager")},
      {QStringLiteral("senior"), QStringLiteral("Senior")},
      {QStringLiteral("entry"), QStringLiteral("Entry")},
  };
  return table;
}

const Table &LeadWords::department() {
  static const Table table{
      {QStringLiteral("sales"), QStringLiteral("Sales")},
      {QStringLiteral("marketing"), QStringLiteral("Marketing")},
      {QStringLiteral("engineering"), QStringLiteral("Engineering")},
      {QStringLiteral("product"), QStringLiteral("Product")},
      {QStringLiteral("design"), QStringLiteral("Design")},
      {QStringLiteral("it"), QStringLiteral("IT")},
      {QStringLiteral("finance"), QStringLiteral("Finance")},
      {QStringLiteral("operations"), QStringLiteral("Operations")},
      {QStringLiteral("hr"), QStringLiteral("HR / People")},
      {QStringLiteral("customer"), QStringLiteral("Customer success")},
      {QStringLiteral("legal"), QStringLiteral("Legal")},
  };
  return table;
}

const Table &LeadWords::campaign() {
  // These are filter choices about being in a campaign at all, not the statuses campaignTone()
  // colours.
  static const Table table{
      {QStringLiteral("any"), QStringLiteral("In a campaign")},
      {QStringLiteral("none"), QStringLiteral("Not in a campaign")},
  };
  return table;
}

const Table &LeadWords::keywordScope() {
  static const Table table{
      {QStringLiteral("any"), QStringLiteral("Anywhere")},
      {QStringLiteral("title"), QStringLiteral("Job title")},
      {QStringLiteral("company"), QStringLiteral("Company name")},
      {QStringLiteral("keywords"), QStringLiteral("Keywords & industry")},
  };
  return table;
}

// Plain names without separate labels, so the spelling is the value itself and rewording one
// changes what is searched for. A name must not contain "|", which LeadSearch uses to join several
// values.
const QList<QString> &LeadWords::techOptions() {
  // "WordPress.org" is the name the service's technology data gives WordPress.
  static const QList<QString> names{
      QStringLiteral("Microsoft Office 365"),
      QStringLiteral("Google Apps"),
      QStringLiteral("WordPress.org"),
      QStringLiteral("Hubspot"),
      QStringLiteral("Salesforce"),
      QStringLiteral("Shopify"),
      QStringLiteral("Squarespace"),
      QStringLiteral("Wix"),
      QStringLiteral("Google Analytics"),
      QStringLiteral("Amazon AWS"),
      QStringLiteral("Cloudflare DNS"),
      QStringLiteral("Hotjar"),
      QStringLiteral("Mailchimp"),
      QStringLiteral("Marketo"),
      QStringLiteral("Zendesk"),
      QStringLiteral("Intercom"),
      QStringLiteral("Stripe"),
      QStringLiteral("Node.js"),
      QStringLiteral("React"),
  };
  return names;
}

// Scans for an exact, case-sensitive match. A key the table lacks is returned as it is, so an
// unfamiliar value still shows as text instead of as a blank.
QString LeadWords::label(const Table &table, const QString &key) {
  for (const Option &option : table)
    if (option.key == key)
      return option.label;
  return key;
}

// --- Verification and campaign status --------------------------------------------------------

QString LeadWords::verificationHint(const QString &status) {
  if (status == QLatin1String("ok"))
    return QStringLiteral("Safe to send");
  if (status == QLatin1String("invalid"))
    return QStringLiteral("Will bounce, skip it");
  if (status == QLatin1String("catch_all"))
    return QStringLiteral("Domain accepts all mail, may bounce");
  // Kept apart from the fallback below, which takes "unverified", an empty status and whatever
  // else is not listed.
  if (status == QLatin1String("unknown"))
    return QStringLiteral("Checked, no clear answer");
  return QStringLiteral("Not checked yet");
}

// "unknown" and "unverified" share the neutral tone; the hint text is what tells them apart.
BadgeTone LeadWords::verificationTone(const QString &status) {
  if (status == QLatin1String("ok"))
    return BadgeTone::success;
  if (status == QLatin1String("invalid"))
    return BadgeTone::danger;
  if (status == QLatin1String("catch_all"))
    return BadgeTone::warning;
  return BadgeTone::neutral;
}

// Exact matches again; a status not listed here, the empty one included, gets the neutral tone.
BadgeTone LeadWords::campaignTone(const QString &status) {
  if (status == QLatin1String("active"))
    return BadgeTone::info;
  if (status == QLatin1String("completed") || status == QLatin1String("replied"))
    return BadgeTone::success;
  if (status == QLatin1String("bounced"))
    return BadgeTone::danger;
  if (status == QLatin1String("unsubscribed") || status == QLatin1String("stopped") ||
      status == QLatin1String("paused"))
    return BadgeTone::warning;
  return BadgeTone::neutral;
}

// Raises the first character of each word and leaves the rest alone: "head of SALES" becomes "Head
// Of SALES". Words end at a space and nothing else, so "co-founder" becomes "Co-founder".
QString LeadWords::titleCase(const QString &text) {
  // One pass over the text, written into one buffer, and only once a first character changes:
  // thousands of chips and rows title-case their values on every rebuild.
  const QStringView all(text);
  QString out;
  bool changed = false;
  // Everything before this index in the source is already in `out`, copied or replaced.
  // Replacements must therefore come in rising order, as the loop below makes them.
  qsizetype copied = 0;
  const auto replace = [&](qsizetype at, qsizetype length, QStringView upper) {
    if (!changed) {
      out.reserve(text.size() + upper.size());
      changed = true;
    }
    out.append(all.sliced(copied, at - copied)).append(upper);
    copied = at + length;
  };
  for (qsizetype at = 0; at < all.size();) {
    // Two spaces in a row give end == at, an empty word that is skipped; this also keeps
    // firstLength() from being handed an empty text.
    qsizetype end = all.indexOf(u' ', at);
    if (end < 0)
      end = all.size();
    if (end > at) {
      const QStringView first = all.sliced(at, firstLength(all.sliced(at, end - at)));
      const char16_t unit = first.front().unicode();
      if (first.size() == 1 && unit < 0x80) {
        // Capitals, digits and punctuation need no change, so they leave the buffer untouched.
        if (unit >= u'a' && unit <= u'z') {
          const QChar upper(unit - (u'a' - u'A'));
          // The view points at a local character; that is enough because replace() appends it
          // before returning.
          replace(at, 1, QStringView(&upper, 1));
        }
      } else if (const QString upper = first.toString().toUpper(); upper != first) {
        // Past ASCII a first letter may change length ("\u00DF" becomes "SS").
        replace(at, first.size(), upper);
      }
    }
    at = end + 1;
  }
  // With nothing to change the original string is returned, sharing its data instead of building a
  // copy.
  if (!changed)
    return text;
  return out.append(all.sliced(copied));
}

// --- Revenue and team size -------------------------------------------------------------------

std::optional<double> LeadWords::revenueAmount(const std::optional<QString> &text) {
  // Reads "$1,250,000" as 1250000 and "1.5e6" as 1500000, while "5M" gives nothing. A returned
  // amount is finite and above zero, which the other revenue functions rely on.
  if (!text)
    return std::nullopt;
  QString cleaned = *text;
  cleaned.remove(u'$').remove(u',').remove(u' ');
  // A plain C-locale number, consumed whole: no blanks, no letters but an exponent, and a
  // comma never stands for a decimal point.
  QByteArray ascii;
  ascii.reserve(cleaned.size());
  for (const QChar c : cleaned) {
    // Must come before the narrowing to char, which would keep just the low byte: U+0131 would
    // turn into 0x31, the digit "1".
    if (c.unicode() > 0x7F)
      return std::nullopt;
    ascii.append(char(c.unicode()));
  }
  const char *begin = ascii.constData();
  const char *end = begin + ascii.size();
  // std::from_chars takes no leading plus, so one is stepped over. With a second sign behind it,
  // or nothing, it is left in place and the parse fails: "+5" is 5, "++5" is nothing.
  if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-' && begin[1] != '+')
    ++begin;
  double amount = 0;
  const auto [stop, error] = std::from_chars(begin, end, amount);
  // Stopping short of the end means trailing text such as the "M" of "5M"; the whole text is then
  // refused instead of being read as 5.
  if (error != std::errc() || stop != end || begin == end)
    return std::nullopt;
  // std::from_chars also accepts words such as "inf" and "nan", hence the finite test.
  if (!std::isfinite(amount) || amount <= 0)
    return std::nullopt;
  return amount;
}

std::optional<QString> LeadWords::revenueShort(const std::optional<QString> &text) {
  const auto amount = revenueAmount(text);
  if (!amount)
    return std::nullopt;
  const double a = *amount;
  // The largest unit is tested first, since a billion also passes the tests below. 12,500,000
  // fails this one, passes the next and gives "$12.5M".
  if (a >= 1e9)
    return u'$' + oneDecimal(a / 1e9) + u'B';
  if (a >= 1e6)
    return u'$' + oneDecimal(a / 1e6) + u'M';
  if (a >= 1e3)
    return u'$' + oneDecimal(a / 1e3) + u'K';
  // Below a thousand: whole dollars, truncated.
  return u'$' + Format::num(qint64(std::trunc(a)));
}

std::optional<QString> LeadWords::revenueFull(const std::optional<QString> &text) {
  const auto amount = revenueAmount(text);
  if (!amount)
    return std::nullopt;
  // std::round goes half away from zero. A finite amount can be as large as 1e308, far
  // beyond any integer: only one inside the 64-bit range is converted.
  const double whole = std::round(*amount);
  // Written as 2^63 because the largest qint64 has no exact double and would round up to this
  // value. The strict comparison keeps 2^63 itself away from the cast, which would be undefined
  // for it.
  constexpr double beyond64Bits = 9223372036854775808.0; // 2^63
  if (whole < beyond64Bits)
    return u'$' + Format::num(qint64(whole));
  return u'$' + groupedLikeCounts(whole);
}

std::optional<QString> LeadWords::revenueBand(const std::optional<QString> &text) {
  const auto amount = revenueAmount(text);
  if (!amount)
    return std::nullopt;
  const double a = *amount;
  // Each limit belongs to the band above it: exactly 1,000,000 is a "Growing business" and exactly
  // 1,000,000,000 is "Enterprise".
  if (a < 1e6)
    return QStringLiteral("Small business");
  if (a < 1e7)
    return QStringLiteral("Growing business");
  if (a < 5e7)
    return QStringLiteral("Established business");
  if (a < 1e9)
    return QStringLiteral("Mid-market");
  return QStringLiteral("Enterprise");
}

std::optional<QString> LeadWords::teamBand(const std::optional<qint64> &count) {
  if (!count || *count <= 0)
    return std::nullopt;
  const qint64 n = *count;
  // Here the limits are inclusive: 9 is a "Micro team", 10 and 50 are a "Small team", 51 is a
  // "Mid-size team". The steps differ from the ranges in band().
  if (n <= 9)
    return QStringLiteral("Micro team");
  if (n <= 50)
    return QStringLiteral("Small team");
  if (n <= 250)
    return QStringLiteral("Mid-size team");
  if (n <= 1000)
    return QStringLiteral("Large team");
  return QStringLiteral("Enterprise team");
}

// --- Tags ------------------------------------------------------------------------------------

QList<QString> LeadWords::tags(const std::optional<QString> &text) {
  // Tags keep the order of first appearance, and repeats are dropped by exact match: "SaaS,
  // b2b;;SaaS" gives "SaaS" and "b2b".
  QList<QString> out;
  if (!text)
    return out;
  qsizetype start = 0;
  const QStringView all(*text);
  // Runs one step past the last character so that the end of the text closes the final tag as a
  // separator would. The bound test in the condition below must stay first, or that step would
  // read outside the text.
  for (qsizetype i = 0; i <= all.size(); ++i) {
    if (i < all.size() && all[i] != u',' && all[i] != u';' && all[i] != u'|')
      continue;
    const QString tag = trimmedOfSpacesAndTabs(all.sliced(start, i - start)).toString();
    if (!tag.isEmpty() && !out.contains(tag))
      out.append(tag);
    start = i + 1;
  }
  return out;
}

// Guesses whether free text is a comma-separated list: at least three pieces, none longer than 40
// visible characters. A long sentence with a few commas fails on length. Unlike tags(), it does
// not split at ";" or "|".
bool LeadWords::looksLikeTags(const QString &text) {
  const QList<QStringView> pieces = QStringView(text).split(u',', Qt::SkipEmptyParts);
  if (pieces.size() < 3)
    return false;
  for (const QStringView piece : pieces)
    if (characterCount(trimmedOfSpacesAndTabs(piece)) > 40)
      return false;
  return true;
}

// --- Messages --------------------------------------------------------------------------------

QString LeadWords::addedMessage(const QString &listName, const ListAddResult &result) {
  // The extra counts in a fixed order, zero ones left out. With 3 added, 1 already there and 2
  // skipped, the message has the parts "3 leads added to" the list, "1 already in it" and "2
  // duplicates skipped", joined by dot().
  QStringList extras;
  if (result.already >= 1)
    extras.append(Format::num(result.already) + QStringLiteral(" already in it"));
  if (result.skipped >= 1)
    extras.append(Format::num(result.skipped) + (result.skipped == 1
                                                     ? QStringLiteral(" duplicate skipped")
                                                     : QStringLiteral(" duplicates skipped")));
  if (result.queued >= 1)
    extras.append(Format::num(result.queued) + QStringLiteral(" more on the way"));

  // Queued leads alone are enough for this form, so a request still being worked on reads "0 leads
  // added to" the list plus "5 more on the way", not as a failure.
  if (result.added != 0 || result.queued != 0)
    return (QStringList{leadCount(result.added) + QStringLiteral(" added to ") + listName} + extras)
        .join(dot());
  // From here on nothing was added or queued, so just `already` and `skipped` decide. The
  // single-cause cases get a sentence of their own and do not use `extras`.
  if (result.already >= 1 && result.skipped == 0)
    return result.already == 1 ? QStringLiteral("That lead is already in ") + listName
                               : QStringLiteral("All ") + leadCount(result.already) +
                                     QStringLiteral(" are already in ") + listName;
  if (result.already == 0 && result.skipped >= 1)
    return QStringLiteral("Nothing added: ") + leadCount(result.skipped) +
           QStringLiteral(" skipped as duplicates");
  if (result.already == 0 && result.skipped == 0)
    return QStringLiteral("No leads to add to ") + listName;
  // Remaining case: some leads were already there and others were skipped, so both counts follow
  // from `extras`.
  return (QStringList{QStringLiteral("Nothing new for ") + listName} + extras).join(dot());
}

QString LeadWords::unlockTip(const UnlockUsage &usage) {
  const QString used = Format::num(usage.used) + QStringLiteral(" of ") + Format::num(usage.limit) +
                       QStringLiteral(" used this month.");
  // The reset day: the first ten characters as a year-month-day date, nothing else.
  const QString day = usage.resetsAt.left(10);
  // The length is tested first because day[4] and day[7] need ten characters. A shorter text, or
  // one with other characters in it, gives an invalid date below.
  const bool shaped = day.size() == 10 && day[4] == u'-' && day[7] == u'-' &&
                      std::all_of(day.begin(), day.end(),
                                  [](QChar c) { return c == u'-' || (c >= u'0' && c <= u'9'); });
  // The shape test lets a month 13 through; fromString() then gives an invalid date, and the tip
  // ends after the usage sentence.
  const QDate date = shaped ? QDate::fromString(day, QStringLiteral("yyyy-MM-dd")) : QDate();
  if (!date.isValid())
    return used;
  return used + QStringLiteral(" More on ") + Format::dayLabel(date.toString(Qt::ISODate)) + u'.';
}

QString LeadWords::unlockNote(const UnlockUsage &usage) {
  // `left` is shown as the usage record states it, not worked out from the limit and the used
  // count.
  return QStringLiteral("Each lead you don\u2019t have yet uses one unlock. ") +
         Format::num(usage.left) + QStringLiteral(" left this month.");
}

// --- Hosts -----------------------------------------------------------------------------------

std::optional<QString> LeadWords::host(const std::optional<QString> &address) {
  // Works on views into `address` and builds a string at the end. No check is made that the result
  // is a well-formed host name.
  if (!address)
    return std::nullopt;
  QStringView text = trimmedOfSpacesAndTabs(*address);
  if (text.isEmpty())
    return std::nullopt;
  if (const qsizetype scheme = text.indexOf(u"://"); scheme >= 0)
    text = text.sliced(scheme + 3);
  if (text.startsWith(u"www.", Qt::CaseInsensitive))
    text = text.sliced(4);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // The host ends at a path, query, fragment or whitespace. A colon does not end it, so a port
    // stays in the result.
    if (c == u'/' || c == u'?' || c == u'#' || c.isSpace()) {
      text = text.first(i);
      break;
    }
  }
  // A second test is needed because the cuts can leave nothing, as with a bare scheme or a text
  // that starts with "/".
  if (text.isEmpty())
    return std::nullopt;
  return text.toString().toLower();
}

} // namespace vto
