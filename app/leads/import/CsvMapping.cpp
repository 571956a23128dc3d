// The column mapping of a CSV import: the lead fields, the header aliases and the guess.

#include "leads/import/CsvImportForm.h"

#include "api/Words.h"

#include <algorithm>

namespace vto {

// The order here is the order of the target menu, which csvTargetItems builds by walking this
// list. Each key in aliases() has its entry here, and label() looks names up here, so a key added
// only to the aliases would be guessed but shown as the bare key. A field added here without an
// alias can still be picked by hand. The list is built on the first call and shared by reference
// afterwards.
const QList<CsvField> &CsvImportForm::fields() {
  static const QList<CsvField> fields{
      {QStringLiteral("email"), QStringLiteral("Email")},
      {QStringLiteral("first_name"), QStringLiteral("First name")},
      {QStringLiteral("last_name"), QStringLiteral("Last name")},
      {QStringLiteral("full_name"), QStringLiteral("Full name")},
      {QStringLiteral("title"), QStringLiteral("Job title")},
      {QStringLiteral("company"), QStringLiteral("Company")},
      {QStringLiteral("website"), QStringLiteral("Website")},
      {QStringLiteral("industry"), QStringLiteral("Industry")},
      {QStringLiteral("niche"), QStringLiteral("Niche")},
      {QStringLiteral("employees"), QStringLiteral("Employees")},
      {QStringLiteral("annual_revenue"), QStringLiteral("Annual revenue")},
      {QStringLiteral("country"), QStringLiteral("Country")},
      {QStringLiteral("state"), QStringLiteral("State")},
      {QStringLiteral("city"), QStringLiteral("City")},
      {QStringLiteral("phone"), QStringLiteral("Phone")},
      {QStringLiteral("linkedin_url"), QStringLiteral("LinkedIn URL")},
      {QStringLiteral("instagram_url"), QStringLiteral("Instagram URL")},
      {QStringLiteral("instagram_username"), QStringLiteral("Instagram username")},
      {QStringLiteral("followers"), QStringLiteral("Followers")},
      {QStringLiteral("keywords"), QStringLiteral("Keywords")},
      {QStringLiteral("technologies"), QStringLiteral("Technologies")},
      {QStringLiteral("esp"), QStringLiteral("Email provider")},
      {QStringLiteral("verification"), QStringLiteral("Email status")},
      {QStringLiteral("icp_tier"), QStringLiteral("ICP tier")},
      {QStringLiteral("lead_source"), QStringLiteral("Lead source")},
      {QStringLiteral("list_code"), QStringLiteral("List code")},
      {QStringLiteral("batch_id"), QStringLiteral("Batch ID")},
      {QStringLiteral("date_scraped"), QStringLiteral("Date scraped")},
      {QStringLiteral("date_verified"), QStringLiteral("Date verified")},
  };
  return fields;
}

// Inverts the groups below into a table from header to field key, once, on the first call.
// Spellings must be written as normalisedHeader() returns them, lower case with single spaces,
// because guessMapping() looks up exactly that form: "Work Email" is found through "work email".
const QHash<QString, QString> &CsvImportForm::aliases() {
  static const QHash<QString, QString> aliases = [] {
    const std::pair<const char *, QList<const char *>> groups[] = {
        {"email", {"email", "email address", "work email"}},
        {"first_name", {"first name", "firstname"}},
        {"last_name", {"last name", "lastname"}},
        {"full_name", {"full name", "name"}},
        {"title", {"title", "job title"}},
        {"company", {"company", "company name", "company name for emails"}},
        {"website", {"website", "company website", "domain"}},
        {"industry", {"industry", "apollo industry", "industry (apollo)"}},
        {"niche", {"niche", "niche (vantoro)"}},
        {"employees", {"employees", "# employees", "company size"}},
        {"annual_revenue", {"annual revenue"}},
        {"country", {"country", "company country"}},
        {"state", {"state", "company state"}},
        {"city", {"city", "company city"}},
        {"linkedin_url",
         {"linkedin url", "person linkedin url", "linkedin profile link", "linkedin"}},
        {"instagram_url", {"instagram profile link"}},
        {"instagram_username", {"instagram username", "username"}},
        {"followers", {"followers"}},
        {"phone",
         {"phone", "phone number", "mobile phone", "work direct phone", "corporate phone"}},
        {"icp_tier", {"icp tier"}},
        {"keywords", {"keywords", "company keywords", "company keywords/description"}},
        {"technologies", {"technologies"}},
        {"lead_source", {"lead source"}},
        {"list_code", {"list code"}},
        {"batch_id", {"batch id"}},
        {"date_scraped", {"date scraped"}},
        {"date_verified", {"date verified"}},
        {"esp", {"email service provider", "email provider", "esp"}},
        {"verification", {"verification status", "verification", "email status", "result"}},
    };
    QHash<QString, QString> table;
    // Each spelling may stand in one group only: insert() replaces an earlier entry, so a repeated
    // one would silently go to the later group.
    for (const auto &[key, names] : groups) {
      for (const char *name : names)
        table.insert(QString::fromUtf8(name), QString::fromUtf8(key));
    }
    return table;
  }();
  return aliases;
}

QString CsvImportForm::normalisedHeader(const QString &header) {
  // A byte order mark can still lead the first header, since CsvText::fromUtf8 keeps it as U+FEFF.
  // Left in place, it would make "Email" miss its alias. The view avoids a copy and is read while
  // `header` is alive.
  const QStringView text =
      header.startsWith(QChar(0xFEFF)) ? QStringView(header).sliced(1) : QStringView(header);
  return splitWords(text).join(u' ').toLower();
}

// Gives one entry per header, in order, so an index into the result is a column index. The
// leftmost column to name a field gets it: "Email", "Work Email", "Notes" become email, extra,
// extra, the second because email is claimed and the third because no alias matches. The guess
// never yields skip.
QStringList CsvImportForm::guessMapping(const QStringList &headers) {
  const QHash<QString, QString> &table = aliases();
  QSet<QString> claimed;
  QStringList mapping;
  mapping.reserve(headers.size());
  for (const QString &header : headers) {
    const auto found = table.constFind(normalisedHeader(header));
    if (found == table.cend() || claimed.contains(*found)) {
      mapping.append(extra);
      continue;
    }
    claimed.insert(*found);
    mapping.append(*found);
  }
  return mapping;
}

// Keeps each lead field on at most one column: giving column 2 the field held by column 0 sends
// column 0 back to extra. The extra and skip targets may repeat, so they displace nothing. An
// index outside the mapping is ignored.
void CsvImportForm::setMapping(qsizetype index, const QString &key) {
  if (index < 0 || index >= m_mapping.size())
    return;
  QStringList mapping = m_mapping;
  const bool exclusive = key != extra && key != skip;
  for (qsizetype j = 0; j < mapping.size(); ++j) {
    if (j == index)
      mapping[j] = key;
    else if (exclusive && mapping[j] == key)
      mapping[j] = extra;
  }
  // Picking the target a column already has emits nothing; listeners hear changed() only after the
  // new mapping is in place.
  if (mapping == m_mapping)
    return;
  m_mapping = std::move(mapping);
  emit changed();
}

// Counts columns that feed a lead field; extra and skip are left out.
qsizetype CsvImportForm::matchedCount() const {
  return std::ranges::count_if(m_mapping,
                               [](const QString &key) { return key != extra && key != skip; });
}

QString CsvImportForm::label(const QString &key) {
  if (key == extra)
    return QStringLiteral("Extra data");
  if (key == skip)
    return QStringLiteral("Don’t import");
  for (const CsvField &field : fields()) {
    if (field.key == key)
      return field.label;
  }
  // A key that no field carries is shown as it is.
  return key;
}

} // namespace vto
