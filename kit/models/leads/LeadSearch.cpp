/*
 * Keeps a lead search as one text per filter key plus an optional pool, and turns it into a typed
 * request body, query items or a saved map. Several values of a key share one text: set() joins
 * them and list() reads them back. The key tables drive counting, clearing, saving and query
 * items, but body() names its keys by hand, so a new filter key has to be added in both places.
 * LeadTarget wraps either picked ids or such a search and words the choice.
 */
#include "models/leads/LeadSearch.h"

#include "api/APIRequest.h"
#include "api/Format.h"
#include "api/RecordFields.h"

#include <limits>

namespace vto {

namespace {

QString word(const char *latin1) {
  return QString::fromLatin1(latin1);
}

// Tabs and the Unicode space separators; line breaks are not blanks here.
bool isBlank(QChar c) {
  return c == u'\t' || c.category() == QChar::Separator_Space;
}

// An optional "+" or "-" and one or more ASCII digits, nothing else, within 64 bits.
std::optional<qint64> decimalInteger(QStringView text) {
  bool negative = false;
  // One sign at most is taken: "+-5" leaves "-5", whose "-" then fails the digit test.
  if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text = text.sliced(1);
  }
  // Catches a lone sign as well as an empty text.
  if (text.isEmpty())
    return std::nullopt;
  // Accumulated negatively: the negative range is one larger than the positive one.
  qint64 value = 0;
  for (const QChar c : text) {
    // The plain range test admits ASCII digits only; QChar::isDigit would also take digits of
    // other scripts.
    if (c < u'0' || c > u'9')
      return std::nullopt;
    // "42" runs through 0, -4 and -42. The builtins report overflow, where plain signed arithmetic
    // would be undefined.
    if (__builtin_mul_overflow(value, qint64(10), &value) ||
        __builtin_sub_overflow(value, qint64(c.unicode() - u'0'), &value))
      return std::nullopt;
  }
  if (negative)
    return value;
  // The lowest 64-bit value has no positive counterpart: "-9223372036854775808" is accepted above,
  // the same digits without the minus are refused here.
  if (value == std::numeric_limits<qint64>::min())
    return std::nullopt;
  return -value;
}

// Turns a list without values into an absent field.
std::optional<QList<QString>> nonEmpty(QList<QString> values) {
  if (values.isEmpty())
    return std::nullopt;
  return values;
}

} // namespace

VTO_BODY_FIELDS(LeadFilterBody, field("q", &Self::q), field("qin", &Self::qin),
                field("title", &Self::title), field("company", &Self::company),
                field("industry", &Self::industry), field("niche", &Self::niche),
                field("country", &Self::country), field("state", &Self::state),
                field("city", &Self::city), field("esp", &Self::esp),
                field("verification", &Self::verification), field("source", &Self::source),
                field("band", &Self::band), field("domain", &Self::domain),
                field("hasPhone", &Self::hasPhone), field("followersMin", &Self::followersMin),
                field("followersMax", &Self::followersMax), field("list", &Self::list),
                field("campaign", &Self::campaign), field("only", &Self::only),
                field("xq", &Self::xq), field("xtitle", &Self::xtitle),
                field("xcompany", &Self::xcompany), field("xindustry", &Self::xindustry),
                field("xniche", &Self::xniche), field("xcountry", &Self::xcountry),
                field("xstate", &Self::xstate), field("xcity", &Self::xcity),
                field("xesp", &Self::xesp), field("xverification", &Self::xverification),
                field("xband", &Self::xband), field("tech", &Self::tech),
                field("xtech", &Self::xtech), field("revenue", &Self::revenue),
                field("funding", &Self::funding), field("seniority", &Self::seniority),
                field("department", &Self::department));
VTO_RECORD_HASH(LeadFilterBody)

// --- Tables ----------------------------------------------------------------------------------

const QString &LeadSearch::separator() {
  static const QString bar = QStringLiteral("|");
  return bar;
}

const QList<QString> &LeadSearch::excludeKeys() {
  static const QList<QString> keys{
      word("xq"),     word("xtitle"),        word("xcompany"), word("xindustry"),
      word("xniche"), word("xcountry"),      word("xstate"),   word("xcity"),
      word("xesp"),   word("xverification"), word("xband"),    word("xtech"),
  };
  return keys;
}

// The order here is the order of the query items. The pool is not a key of this table; it lives in
// `only`, and saved(), fromSaved() and queryItems() handle it apart.
const QList<QString> &LeadSearch::filterKeys() {
  static const QList<QString> keys = [] {
    QList<QString> all{
        word("q"),
        word("qin"),
        word("title"),
        word("company"),
        word("industry"),
        word("niche"),
        word("country"),
        word("state"),
        word("city"),
        word("esp"),
        word("verification"),
        word("band"),
        word("source"),
        word("domain"),
        word("hasPhone"),
        word("followersMin"),
        word("followersMax"),
        word("list"),
        word("campaign"),
        word("tech"),
        word("revenue"),
        word("funding"),
        word("seniority"),
        word("department"),
    };
    // The other table is built inside its own function on first use, so it is ready whenever this
    // runs.
    all.append(excludeKeys());
    return all;
  }();
  return keys;
}

// Filters that make sense in one database only; pick() removes them on a change. A key listed
// under neither, such as "country", survives the change.
const QMap<QString, QList<QString>> &LeadSearch::onlyIn() {
  static const QMap<QString, QList<QString>> keys{
      {word("linkedin"),
       {word("title"), word("company"), word("band"), word("state"), word("niche"), word("xtitle"),
        word("xcompany"), word("xband"), word("xstate"), word("xniche"), word("tech"),
        word("xtech"), word("revenue"), word("funding"), word("seniority"), word("department")}},
      {word("instagram"),
       {word("followersMin"), word("followersMax"), word("city"), word("xcity")}},
  };
  return keys;
}

// Source and list say where the search looks, so clearing the filters leaves them alone.
const QList<QString> &LeadSearch::clearable() {
  static const QList<QString> keys = [] {
    QList<QString> all = filterKeys();
    all.removeOne(word("source"));
    all.removeOne(word("list"));
    return all;
  }();
  return keys;
}

// filterCount() counts each of these as one filter whatever its text holds, so a bar typed into
// "q" does not make two.
const QSet<QString> &LeadSearch::singleValued() {
  static const QSet<QString> keys{
      word("q"),        word("xq"),       word("qin"),          word("domain"),
      word("hasPhone"), word("campaign"), word("followersMin"), word("followersMax"),
      word("list"),     word("source"),
  };
  return keys;
}

// --- Values ----------------------------------------------------------------------------------

std::optional<QString> LeadSearch::operator[](const QString &key) const {
  const auto it = values.constFind(key);
  if (it == values.cend())
    return std::nullopt;
  return *it;
}

// Null and empty text both remove the key. Other text is stored as given, untrimmed. Empty texts
// can still enter through set() or fromSaved(), which is why the readers test for emptiness and
// not just for the key.
void LeadSearch::setValue(const QString &key, const std::optional<QString> &text) {
  if (!text || text->isEmpty())
    values.remove(key);
  else
    values.insert(key, *text);
}

// The result is a view into `piece` and must not outlive its text. For a text of blanks the first
// loop runs to the end, the second does nothing, and the view is empty.
QStringView LeadSearch::trimmedValue(QStringView piece) {
  qsizetype begin = 0;
  qsizetype end = piece.size();
  while (begin < end && isBlank(piece[begin]))
    ++begin;
  while (end > begin && isBlank(piece[end - 1]))
    --end;
  return piece.sliced(begin, end - begin);
}

QList<QString> LeadSearch::list(const QString &key) const {
  QList<QString> out;
  // Each view is copied into a string of its own, so the list does not depend on the stored text.
  forEachValue(key, [&out](QStringView value) { out.append(value.toString()); });
  return out;
}

// "CEO" and "CTO" are stored as "CEO|CTO". Nothing is escaped, so a value must not contain the
// separator.
void LeadSearch::set(const QString &key, const QList<QString> &newValues) {
  if (newValues.isEmpty())
    values.remove(key);
  else
    values.insert(key, newValues.join(separator()));
}

void LeadSearch::toggle(const QString &key, const QString &value) {
  QList<QString> current = list(key);
  // removeOne() both tests and removes. Once the last value is gone, set() receives an empty list
  // and drops the key; a new value goes to the end.
  if (!current.removeOne(value))
    current.append(value);
  set(key, current);
}

// --- Database and pool -----------------------------------------------------------------------

QString LeadSearch::database() const {
  const QString source = values.value(word("source"));
  // Any other stored text, several sources joined by the bar included, counts as the whole
  // database.
  if (source == QLatin1String("linkedin") || source == QLatin1String("instagram"))
    return source;
  return word("all");
}

void LeadSearch::pick(const QString &database) {
  // Picking the current database again must not cost the user any filters.
  if (database == this->database())
    return;
  // The whole database is stored as the absence of a source.
  if (database == QLatin1String("all"))
    values.remove(word("source"));
  else
    values.insert(word("source"), database);
  for (auto it = onlyIn().cbegin(); it != onlyIn().cend(); ++it) {
    // From "linkedin" to "instagram", "title" and "tech" go while "city" stays. "all" matches no
    // entry, so the special filters of both databases go.
    if (it.key() == database)
      continue;
    for (const QString &key : it.value())
      values.remove(key);
  }
}

QString LeadSearch::use() const {
  // Inside a list the pool does not apply. `only` is left untouched and counts again once the list
  // is gone.
  if (!values.value(word("list")).isEmpty())
    return word("all");
  return only.value_or(word("new"));
}

// --- Counting and clearing -------------------------------------------------------------------

bool LeadSearch::hasFilters() const {
  for (const QString &key : clearable())
    if (key != QLatin1String("qin") && !values.value(key).isEmpty())
      return true;
  return false;
}

qint64 LeadSearch::filterCount() const {
  qint64 count = 0;
  for (const QString &key : clearable()) {
    if (key == QLatin1String("qin") || values.value(key).isEmpty())
      continue;
    // Titles "CEO|CTO" together with "hasPhone" count as three.
    count += singleValued().contains(key) ? 1 : list(key).size();
  }
  return count;
}

// Also removes "qin", which the counting skips; the source, the list and the pool stay.
void LeadSearch::clearFilters() {
  for (const QString &key : clearable())
    values.remove(key);
}

// --- Wire forms ------------------------------------------------------------------------------

LeadFilterBody LeadSearch::body() const {
  // Takes the stored text whole, without splitting it, and treats empty as absent.
  const auto textOf = [this](const char *key) -> std::optional<QString> {
    const QString stored = values.value(word(key));
    if (stored.isEmpty())
      return std::nullopt;
    return stored;
  };
  const auto textsOf = [this](const char *key) { return nonEmpty(list(word(key))); };
  const auto integersOf = [this](const char *key) -> std::optional<QList<qint64>> {
    QList<qint64> numbers;
    // Values that are no integers are dropped one by one: "1|x|3" gives 1 and 3. If none is left
    // the field is absent, not an empty list.
    for (const QString &value : list(word(key)))
      if (const auto number = decimalInteger(value))
        numbers.append(*number);
    if (numbers.isEmpty())
      return std::nullopt;
    return numbers;
  };
  // A text such as "10k" is no integer, so it leaves the bound unset.
  const auto integerOf = [&textOf](const char *key) -> std::optional<qint64> {
    const auto stored = textOf(key);
    return stored ? decimalInteger(*stored) : std::nullopt;
  };

  LeadFilterBody body;
  body.q = textOf("q");
  body.xq = textOf("xq");
  // "qin" goes along only with a text to search for or to exclude, and its value "any" is
  // expressed by leaving the field out.
  if (body.q || body.xq) {
    body.qin = textOf("qin");
    if (body.qin == QLatin1String("any"))
      body.qin.reset();
  }
  body.title = textsOf("title");
  body.company = textsOf("company");
  body.industry = textsOf("industry");
  body.niche = textsOf("niche");
  body.country = textsOf("country");
  body.state = textsOf("state");
  body.city = textsOf("city");
  body.esp = textsOf("esp");
  body.verification = textsOf("verification");
  body.source = textsOf("source");
  body.band = integersOf("band");
  body.domain = textOf("domain");
  // Any non-empty text means true; the body never carries false.
  if (textOf("hasPhone"))
    body.hasPhone = true;
  body.followersMin = integerOf("followersMin");
  body.followersMax = integerOf("followersMax");
  body.list = textOf("list");
  body.campaign = textOf("campaign");
  // The pool is sent only when it narrows the search. A search inside a list therefore carries
  // none, even if `only` is set.
  if (const QString pool = use(); pool != QLatin1String("all"))
    body.only = pool;
  body.xtitle = textsOf("xtitle");
  body.xcompany = textsOf("xcompany");
  body.xindustry = textsOf("xindustry");
  body.xniche = textsOf("xniche");
  body.xcountry = textsOf("xcountry");
  body.xstate = textsOf("xstate");
  body.xcity = textsOf("xcity");
  body.xesp = textsOf("xesp");
  body.xverification = textsOf("xverification");
  body.xband = integersOf("xband");
  body.tech = textsOf("tech");
  body.xtech = textsOf("xtech");
  body.revenue = integersOf("revenue");
  body.funding = textsOf("funding");
  body.seniority = textsOf("seniority");
  body.department = textsOf("department");
  return body;
}

QMap<QString, QString> LeadSearch::saved() const {
  QMap<QString, QString> form;
  for (const QString &key : filterKeys()) {
    // A saved search is not tied to a list, though fromSaved() would read a "list" entry if the
    // map had one.
    if (key == QLatin1String("list"))
      continue;
    const QString stored = values.value(key);
    if (!stored.isEmpty())
      form.insert(key, stored);
  }
  // "new" is what use() falls back to, so it is left out; reading the map back gives no pool and
  // the same result.
  if (only && *only != QLatin1String("new"))
    form.insert(word("only"), *only);
  return form;
}

LeadSearch LeadSearch::fromSaved(const QMap<QString, QString> &saved) {
  LeadSearch search;
  const auto pool = saved.constFind(word("only"));
  if (pool != saved.cend())
    search.only = *pool;
  // Walking the known keys rather than the map drops entries with unknown names. The texts are
  // taken over unchecked.
  for (const QString &key : filterKeys()) {
    const auto entry = saved.constFind(key);
    if (entry != saved.cend())
      search.values.insert(key, *entry);
  }
  return search;
}

QList<QueryItem> LeadSearch::queryItems() const {
  QList<QueryItem> items;
  for (const QString &key : filterKeys()) {
    const QString stored = values.value(key);
    // A key with several values goes out as one item holding the joined text.
    if (!stored.isEmpty())
      items.append({key, stored});
  }
  // Unlike in body(), the pool is written every time, "all" included.
  items.append({word("only"), use()});
  return items;
}

size_t qHash(const LeadSearch &search, size_t seed) {
  // Hashes the stored state, not use(): an absent pool and an explicit "new" enter as different
  // values.
  return recordHash::fields(seed, search.values, search.only);
}

// --- Target ----------------------------------------------------------------------------------

LeadTarget LeadTarget::ids(QList<QString> ids) {
  return {Ids{std::move(ids)}};
}

LeadTarget LeadTarget::filter(LeadSearch search, std::optional<LeadCount> count,
                              std::optional<qint64> first) {
  return {Filter{std::move(search), std::move(count), first}};
}

QString LeadTarget::words() const {
  if (const auto *picked = std::get_if<Ids>(&value)) {
    const qint64 n = picked->ids.size();
    return Format::num(n) +
           (n == 1 ? QStringLiteral(" selected lead") : QStringLiteral(" selected leads"));
  }
  // Not Ids means Filter, the only other alternative; with a third one std::get would throw here.
  const Filter &matching = std::get<Filter>(value);
  if (matching.first)
    return Format::num(*matching.first) + QStringLiteral(" selected leads");
  // Without a count this gives "all matching leads", with an exact 1200 "1,200 matching leads",
  // and with an estimate of 12,500 "about 12.5K matching leads".
  QString count = QStringLiteral("all");
  if (matching.count)
    count = matching.count->exact ? Format::num(matching.count->value)
                                  : QStringLiteral("about ") + Format::value(matching.count->value);
  return count + QStringLiteral(" matching leads");
}

size_t qHash(const LeadTarget &target, size_t seed) {
  // The index goes in first so that the kind of target takes part in the hash, not just its
  // contents.
  seed = recordHash::field(seed, target.value.index());
  if (const auto *picked = std::get_if<LeadTarget::Ids>(&target.value))
    return recordHash::field(seed, picked->ids);
  const auto &matching = std::get<LeadTarget::Filter>(target.value);
  return recordHash::fields(seed, matching.search, matching.count, matching.first);
}

} // namespace vto
