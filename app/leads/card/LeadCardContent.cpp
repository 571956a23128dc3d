// What the card's sections show, derived from one record: pure functions, no widgets.
#include "leads/card/LeadCard.h"

#include "leads/LeadLinks.h"

#include "api/Format.h"
#include "design/foundation/Icons.h"
#include "models/leads/LeadWords.h"

#include <algorithm>

namespace vto {

namespace {

// The one source value that switches the card's wording. Facts, the fields heading, the industry
// label and the about heading compare against it, and every other source takes the company
// wording.
const QString leadCardInstagram = QStringLiteral("instagram");

// Unit, hint and tooltip stay unset for the caller to fill in. Without a value the fact still
// makes a tile.
LeadCard::Fact factOf(const QString &label, std::optional<QString> value = std::nullopt) {
  LeadCard::Fact fact;
  fact.label = label;
  fact.value = std::move(value);
  return fact;
}

// An unset optional and an empty string count the same here, so callers need not tell them apart.
bool leadCardFilled(const std::optional<QString> &text) {
  return text && !text->isEmpty();
}

// Rows without text are dropped rather than shown blank, so a section holds only what the record
// knows.
void leadCardAdd(QList<LeadCard::Field> &fields, const QString &label,
                 const std::optional<QString> &value) {
  if (leadCardFilled(value)) {
    fields.append({label, *value});
  }
}

// Code-point order over UTF-16: a surrogate (a character past U+FFFF) sorts after every
// character of the basic plane.
int leadCardCodePointRank(char16_t unit) {
  // Surrogates move up to 0xF800-0xFFFF, the top of the range. The lead unit 0xD83D becomes
  // 0xF83D.
  if (unit >= 0xd800 && unit <= 0xdfff) {
    return unit + 0x2000;
  }
  // Units from 0xE000 slide down into the gap the surrogates left, so ranks never collide. 0xFF5E
  // becomes 0xF75E, now below 0xF83D, although the raw units compare the other way round.
  if (unit >= 0xe000) {
    return unit - 0x800;
  }
  return unit;
}

// Negative, zero or positive as `a` comes before, with or after `b` in code-point order: one
// pass, so a sort over thousands of labels does not compare each pair twice.
int leadCardCodePointOrder(const QString &a, const QString &b) {
  // Only the shared length is compared unit by unit, which keeps both at() calls in range.
  const qsizetype common = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < common; ++i) {
    const char16_t x = a.at(i).unicode();
    const char16_t y = b.at(i).unicode();
    if (x != y) {
      return leadCardCodePointRank(x) < leadCardCodePointRank(y) ? -1 : 1;
    }
  }
  // With no difference in the shared part the shorter string comes first, so "ab" precedes "abc".
  // Zero means the strings are identical, as the sort's tie-break needs.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

double LeadCard::maxHeightFor(double windowHeight) {
  // Leaves 260 of the window's height free, held between 320 and 620. A 700 tall window gives 440,
  // a 500 tall one gives 320 instead of 240, and from 880 upwards the result stays 620.
  return std::min(620.0, std::max(320.0, windowHeight - 260.0));
}

std::optional<QString> LeadCard::description(const Lead &row) {
  // Only absent parts drop out: an empty title beside a company still gives " · Company".
  QStringList parts;
  for (const auto &part : {row.title, row.company}) {
    if (part) {
      parts << *part;
    }
  }
  const QString joined = parts.join(QStringLiteral(" \u00b7 "));
  // Covers a row with neither part as well as one whose only part is empty, so the caller gets no
  // description instead of a blank one.
  if (joined.isEmpty()) {
    return std::nullopt;
  }
  return joined;
}

LeadCard::ProfileLink LeadCard::instagramLink(const QString &url,
                                              const std::optional<QString> &username) {
  return {QString(Icons::instagram),
          username ? QStringLiteral("@") + *username : QStringLiteral("Instagram"), url};
}

LeadCard::ProfileLink LeadCard::websiteLink(const QString &website) {
  // The label is the host alone, or the website text as stored when no host can be read from it.
  // The address is worked out separately, so the label never affects what opens.
  return {QString(Icons::globe), LeadWords::host(website).value_or(website),
          LeadLinks::websiteAddress(website)};
}

// The order of the checks is the order of the buttons.
QList<LeadCard::ProfileLink> LeadCard::links(const LeadRecord &record) {
  const Lead &lead = record.row;
  QList<ProfileLink> out;
  if (lead.linkedinUrl) {
    out.append({QString(Icons::linkedin), QStringLiteral("LinkedIn profile"), *lead.linkedinUrl});
  }
  if (lead.instagramUrl) {
    out.append(instagramLink(*lead.instagramUrl, lead.instagramUsername));
  }
  if (lead.website) {
    out.append(websiteLink(*lead.website));
  }
  return out;
}

void LeadCard::openLink(const QString &address) {
  LeadLinks::open(address);
}

// Gives four facts for any record: followers or employees, then revenue, tier and verification.
// Missing data leaves a value unset but never removes its tile, so the row keeps its shape.
QList<LeadCard::Fact> LeadCard::facts(const LeadRecord &record) {
  const Lead &lead = record.row;
  QList<Fact> out;
  if (lead.source == leadCardInstagram) {
    Fact followers = factOf(QStringLiteral("Followers"));
    if (lead.followers) {
      followers.value = Format::value(*lead.followers);
      followers.hint = Format::num(*lead.followers) + QStringLiteral(" followers");
    }
    out.append(followers);
  } else {
    Fact employees = factOf(QStringLiteral("Employees"));
    if (lead.employees) {
      employees.value = Format::num(*lead.employees);
      employees.unit = *lead.employees == 1 ? QStringLiteral("person") : QStringLiteral("people");
    }
    // Asked for outside the check above, so LeadWords also decides the hint when the number of
    // employees is unknown.
    employees.hint = LeadWords::teamBand(lead.employees);
    out.append(employees);
  }
  Fact revenue =
      factOf(QStringLiteral("Annual revenue"), LeadWords::revenueShort(lead.annualRevenue));
  revenue.hint = LeadWords::revenueBand(lead.annualRevenue);
  // The tooltip is set only when there is a full figure, otherwise it would read " per year" on
  // its own.
  if (const auto full = LeadWords::revenueFull(lead.annualRevenue)) {
    revenue.tooltip = *full + QStringLiteral(" per year");
  }
  out.append(revenue);
  out.append(factOf(QStringLiteral("ICP tier"), lead.icpTier));
  Fact verified = factOf(QStringLiteral("Verified"));
  // Format::day returns a string even for an unset date, and any string counts as a value. The
  // check keeps the fact unset so that its tile shows "-".
  if (lead.dateVerified) {
    verified.value = Format::day(lead.dateVerified);
  }
  out.append(verified);
  return out;
}

QString LeadCard::fieldsHeading(const LeadRecord &record) {
  return record.row.source == leadCardInstagram ? QStringLiteral("Profile")
                                                : QStringLiteral("Company");
}

QList<LeadCard::Field> LeadCard::personFields(const LeadRecord &record) {
  const Lead &lead = record.row;
  QList<Field> out;
  leadCardAdd(out, QStringLiteral("First name"), lead.firstName);
  leadCardAdd(out, QStringLiteral("Last name"), lead.lastName);
  leadCardAdd(out, QStringLiteral("Title"), lead.title);
  // An address that is present wins over the lock. "Locked" stands in only when the address is
  // empty and the lead is locked; an empty address on an unlocked lead gives no row.
  if (!lead.email.isEmpty()) {
    out.append({QStringLiteral("Email"), lead.email});
  } else if (lead.isLocked()) {
    out.append({QStringLiteral("Email"), QStringLiteral("Locked")});
  }
  const QStringList pieces = lead.email.split(u'@', Qt::SkipEmptyParts);
  if (!pieces.isEmpty()) {
    out.append({QStringLiteral("Email domain"), pieces.last()});
  }
  // A phone has two kinds of missing: unset gives no row, while set but empty reads "Locked".
  if (lead.phone) {
    out.append(
        {QStringLiteral("Phone"), lead.phone->isEmpty() ? QStringLiteral("Locked") : *lead.phone});
  }
  leadCardAdd(out, QStringLiteral("City"), lead.city);
  leadCardAdd(out, QStringLiteral("State"), lead.state);
  leadCardAdd(out, QStringLiteral("Country"), lead.country);
  if (lead.followers) {
    out.append({QStringLiteral("Followers"), Format::num(*lead.followers)});
  }
  return out;
}

QList<LeadCard::Field> LeadCard::companyFields(const LeadRecord &record) {
  const Lead &lead = record.row;
  QList<Field> out;
  leadCardAdd(out, QStringLiteral("Company"), lead.company);
  // The check must come first, because the fallback dereferences the website when no host is
  // found.
  if (lead.website) {
    leadCardAdd(out, QStringLiteral("Website"),
                LeadWords::host(lead.website).value_or(*lead.website));
  }
  if (lead.industry) {
    leadCardAdd(out,
                lead.source == leadCardInstagram ? QStringLiteral("Category")
                                                 : QStringLiteral("Industry"),
                LeadWords::titleCase(*lead.industry));
  }
  leadCardAdd(out, QStringLiteral("Niche"), lead.niche);
  if (lead.employees) {
    // Only exactly 1 takes the singular, so 0 reads "0 people". The facts row follows the same
    // rule.
    out.append({QStringLiteral("Employees"),
                Format::num(*lead.employees) + (*lead.employees == 1 ? QStringLiteral(" person")
                                                                     : QStringLiteral(" people"))});
  }
  if (const auto full = LeadWords::revenueFull(lead.annualRevenue)) {
    out.append({QStringLiteral("Annual revenue"), *full + QStringLiteral(" per year")});
  }
  leadCardAdd(out, QStringLiteral("ICP tier"), lead.icpTier);
  return out;
}

std::optional<LeadCard::About> LeadCard::about(const LeadRecord &record, bool loading) {
  const Lead &lead = record.row;
  // Without keywords the loading state decides: placeholder lines while the full record may still
  // bring them, and no block at all once loading is over.
  if (!leadCardFilled(lead.keywords)) {
    if (loading) {
      return About{QStringLiteral("Keywords"), {}, {}, true};
    }
    return std::nullopt;
  }
  About out;
  out.text = *lead.keywords;
  // The full text is kept beside the chips, which stop at the first 60 tags. A shorter list passes
  // through mid() whole.
  if (LeadWords::looksLikeTags(out.text)) {
    out.tags = LeadWords::tags(out.text).mid(0, tagsAtMost);
  }
  // The source is tested before the tags, so an Instagram lead is headed "Bio" even when its text
  // splits into chips. For other sources the heading follows whether any tags came out.
  if (lead.source == leadCardInstagram) {
    out.heading = QStringLiteral("Bio");
  } else if (!out.tags.isEmpty()) {
    out.heading = QStringLiteral("Keywords");
  } else {
    out.heading = QStringLiteral("About the company");
  }
  return out;
}

// Shares the keywords' limit of 60 chips.
QList<QString> LeadCard::technologies(const LeadRecord &record) {
  return LeadWords::tags(record.row.technologies).mid(0, tagsAtMost);
}

QString LeadCard::campaignWhen(const LeadCampaignHistory &entry) {
  QString out;
  // Steps below 1 get no prefix, leaving the day alone.
  if (entry.currentStep >= 1) {
    out = QStringLiteral("step ") + QString::number(entry.currentStep) + QStringLiteral(" \u00b7 ");
  }
  // The latest stage reached gives the day: a reply first, then the last send, then the enrolment,
  // which needs no check as it is not optional.
  const std::optional<QString> when =
      entry.repliedAt ? entry.repliedAt
                      : (entry.lastSentAt ? entry.lastSentAt : std::optional(entry.enrolledAt));
  return out + Format::day(when);
}

std::optional<QString> LeadCard::listsText(const LeadRecord &record) {
  if (record.lists.isEmpty()) {
    return QStringLiteral("None");
  }
  QStringList names;
  names.reserve(record.lists.size());
  for (const LeadRecord::LeadListRef &list : record.lists) {
    names << list.name;
  }
  QString joined = names.join(QStringLiteral(", "));
  // A single list with an empty name joins to nothing. It must not read "None", since the lead is
  // in a list.
  if (joined.isEmpty()) {
    return std::nullopt;
  }
  return joined;
}

QList<LeadCard::Field> LeadCard::provenanceFields(const LeadRecord &record, bool withRaw) {
  QList<Field> out;
  leadCardAdd(out, QStringLiteral("Lead source"), record.leadSource);
  leadCardAdd(out, QStringLiteral("List code"), record.listCode);
  leadCardAdd(out, QStringLiteral("Batch"), record.batchId);
  if (record.dateScraped) {
    out.append({QStringLiteral("Scraped"), Format::day(record.dateScraped)});
  }
  if (record.row.dateVerified) {
    out.append({QStringLiteral("Verified"), Format::day(record.row.dateVerified)});
  }
  // Added and Updated are appended without a check, so the section has at least these two rows.
  out.append({QStringLiteral("Added"), Format::day(record.row.createdAt)});
  out.append({QStringLiteral("Updated"), Format::day(record.updatedAt)});
  if (withRaw) {
    out.append(rawFields(record));
  }
  return out;
}

QList<LeadCard::Field> LeadCard::rawFields(const LeadRecord &record) {
  if (!record.extra) {
    return {};
  }
  // The original key travels with its field because the label loses the difference between "_" and
  // "-", which the sort needs for ties.
  struct Keyed {
    Field field;
    QString key;
  };
  std::vector<Keyed> kept;
  kept.reserve(record.extra->size());
  for (auto it = record.extra->cbegin(); it != record.extra->cend(); ++it) {
    QString text = it.value().text();
    if (text.isEmpty()) {
      continue;
    }
    QString label = it.key();
    // Makes a key readable: "job_title" becomes "job title" and then "Job title".
    label.replace(u'_', u' ').replace(u'-', u' ');
    // An empty key gives an empty label, which has no first character to change.
    if (!label.isEmpty()) {
      label[0] = label.at(0).toUpper();
    }
    kept.push_back({{std::move(label), std::move(text)}, it.key()});
  }
  // Two keys can give one label ("a_b", "a-b"): the key breaks the tie, so the order never
  // depends on the map.
  std::sort(kept.begin(), kept.end(), [](const Keyed &a, const Keyed &b) {
    if (const int order = leadCardCodePointOrder(a.field.label, b.field.label); order != 0) {
      return order < 0;
    }
    return leadCardCodePointOrder(a.key, b.key) < 0;
  });
  QList<Field> out;
  out.reserve(qsizetype(kept.size()));
  // Taken by non-const reference so that the strings are moved out; the keys have done their work
  // and are dropped.
  for (Keyed &entry : kept) {
    out.append(std::move(entry.field));
  }
  return out;
}

} // namespace vto
