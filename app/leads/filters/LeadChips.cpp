/*
 * Turns a search into a flat list of chips and gives each chip the data to undo itself. chips
 * walks the requested keys in order: keys with their own wording are handled one by one, and the
 * rest fall to a last branch that splits the stored text into values and labels each through
 * LeadChipsLabeller. A chip's Removal later edits whichever search it is called with, either
 * dropping whole keys or filtering one list. Nothing here changes a search except Removal and
 * remove, and the two lookup tables are built on first use.
 */
#include "leads/filters/LeadChips.h"

#include "api/Format.h"
#include "models/leads/LeadSearch.h"
#include "models/leads/LeadWords.h"

namespace vto {

namespace {

QString leadChipsQuoted(const QString &text) {
  return QStringLiteral("\u201C") + text + QStringLiteral("\u201D");
}

// Expects the key without its leading "x". Null means the key has no fixed vocabulary, and the
// labeller then falls back to title case or to the raw value.
const LeadWords::Table *leadChipsTable(const QString &key) {
  if (key == QLatin1String("band")) {
    return &LeadWords::band();
  }
  if (key == QLatin1String("esp")) {
    return &LeadWords::esp();
  }
  if (key == QLatin1String("verification")) {
    return &LeadWords::verification();
  }
  if (key == QLatin1String("revenue")) {
    return &LeadWords::revenue();
  }
  if (key == QLatin1String("funding")) {
    return &LeadWords::funding();
  }
  if (key == QLatin1String("seniority")) {
    return &LeadWords::seniority();
  }
  if (key == QLatin1String("department")) {
    return &LeadWords::department();
  }
  return nullptr;
}

// Both bounds give the minimum with a plus sign, "to" and the maximum, joined by single spaces. A
// minimum alone ends at the plus sign, and a maximum alone starts with "up to". With neither the
// text would be empty, which chips rules out before calling.
QString leadChipsFollowersText(std::optional<qint64> min, std::optional<qint64> max) {
  QStringList parts;
  if (min) {
    parts << Format::value(*min) + QLatin1Char('+');
  }
  if (min && max) {
    parts << QStringLiteral("to");
  }
  if (max) {
    parts << (min ? QString() : QStringLiteral("up to ")) + Format::value(*max);
  }
  return parts.join(QLatin1Char(' '));
}

// Fills only the whole-key half of the Removal. The empty list key is what tells Removal to leave
// the list step out.
LeadChips::Chip leadChipsSingle(const QString &id, std::optional<QString> prefix,
                                const QString &text, bool isNot, QList<QString> removes) {
  return {id, std::move(prefix), text, isNot, {std::move(removes), {}, {}}};
}

} // namespace

// Covers the keys that reach the last branch of chips. The labels of "q", "xq", "domain" and the
// followers are set in chips itself, so changing one of those here would have no effect.
const QHash<QString, QString> &LeadChips::prefixes() {
  // A function-local static: its one initialisation is serialised by the language.
  static const QHash<QString, QString> table = [] {
    const char *rows[][2] = {
        {"title", "Title:"},         {"xtitle", "Not title:"},
        {"company", "Company:"},     {"xcompany", "Not company:"},
        {"industry", "Industry:"},   {"xindustry", "Not industry:"},
        {"niche", "Niche:"},         {"xniche", "Not niche:"},
        {"country", "Country:"},     {"xcountry", "Not country:"},
        {"state", "State:"},         {"xstate", "Not state:"},
        {"city", "City:"},           {"xcity", "Not city:"},
        {"band", "Size:"},           {"xband", "Not size:"},
        {"esp", "Provider:"},        {"xesp", "Not provider:"},
        {"verification", "Email:"},  {"xverification", "Not email:"},
        {"tech", "Tech:"},           {"xtech", "Not tech:"},
        {"revenue", "Revenue:"},     {"funding", "Funding:"},
        {"seniority", "Seniority:"}, {"department", "Department:"},
    };
    QHash<QString, QString> out;
    for (const auto &row : rows) {
      out.insert(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));
    }
    return out;
  }();
  return table;
}

// "followersMax" and "qin" are left out on purpose of the order: chips reads the upper bound when
// it meets "followersMin" and the scope when it meets "q", so neither needs a place of its own.
const QList<QString> &LeadChips::resultsOrder() {
  static const QList<QString> keys = [] {
    QList<QString> out;
    for (const char *key :
         {"title",    "company",     "industry",  "niche",         "country",  "state",
          "city",     "band",        "esp",       "verification",  "q",        "xq",
          "xtitle",   "xcompany",    "xindustry", "xniche",        "xcountry", "xstate",
          "xcity",    "xband",       "xesp",      "xverification", "tech",     "xtech",
          "revenue",  "funding",     "seniority", "department",    "hasPhone", "domain",
          "campaign", "followersMin"}) {
      out.append(QString::fromLatin1(key));
    }
    return out;
  }();
  return keys;
}

std::optional<qint64> LeadChips::followerBound(const std::optional<QString> &text) {
  // A bound that does not fit 64 bits is no bound rather than a wrapped one.
  return text ? Format::wholeNumber(*text) : std::nullopt;
}

namespace {

// How the values of one key read on their chips, worked out once for all of the key's values.
struct LeadChipsLabeller {
  // An excluded key reads like its plain twin: "xband" becomes "band" and uses the same table, and
  // "xcity" becomes "city" and is title-cased. "xq" is a key in its own right, so its "x" stays.
  explicit LeadChipsLabeller(const QString &key) {
    QString base = key;
    if (base.startsWith(QLatin1Char('x')) && base != QLatin1String("xq")) {
      base.remove(0, 1);
    }
    table = leadChipsTable(base);
    titleCased =
        table == nullptr && (base == QLatin1String("industry") || base == QLatin1String("niche") ||
                             base == QLatin1String("city"));
  }

  // The table wins over title case. A value of a key with neither, such as "title", is shown
  // exactly as stored.
  QString operator()(const QString &value) const {
    if (table != nullptr) {
      return LeadWords::label(*table, value);
    }
    return titleCased ? LeadWords::titleCase(value) : value;
  }

  const LeadWords::Table *table = nullptr;
  bool titleCased = false;
};

} // namespace

QString LeadChips::valueLabel(const QString &key, const QString &value) {
  return LeadChipsLabeller(key)(value);
}

// A single chip fills the keys and a list chip fills the list key and value, so one call normally
// does one of the two steps. The search passed in need not be the one the chip was made from.
void LeadChips::Removal::operator()(LeadSearch &search) const {
  for (const QString &key : keys) {
    search.values.remove(key);
  }
  if (!listKey.isEmpty()) {
    LeadChips::remove(listKey, value, search);
  }
}

// Filters a copy of the list and stores it back. With a, b, a stored, removing a leaves b alone,
// so duplicates go together; a value that is not there leaves the list as it was.
void LeadChips::remove(const QString &key, const QString &value, LeadSearch &search) {
  QList<QString> kept = search.list(key);
  kept.removeAll(value);
  search.set(key, kept);
}

QList<LeadChips::Chip> LeadChips::chips(const LeadSearch &search, const QList<QString> &keys) {
  // Every chip in one allocation: a stored text holds at most one value more than it has
  // separators, and a key of one value makes at most one chip.
  qsizetype most = 0;
  // Counts separators rather than splitting: a text with two of them counts as three values. Empty
  // texts count as none, matching the way they are skipped below.
  for (const QString &key : keys) {
    const auto found = search.values.constFind(key);
    if (found != search.values.cend() && !found->isEmpty()) {
      most += found->count(LeadSearch::separator()) + 1;
    }
  }
  QList<Chip> out;
  out.reserve(most);
  // A key stored with empty text is treated like a missing key, so it makes no chip.
  const auto stored = [&search](const QString &key) -> std::optional<QString> {
    const QString text = search.values.value(key);
    return text.isEmpty() ? std::nullopt : std::optional(text);
  };
  for (const QString &key : keys) {
    if (key == QLatin1String("q")) {
      const auto q = stored(key);
      if (!q) {
        continue;
      }
      // The scope becomes the prefix of the keyword chip, and no scope and "any" read the same.
      // Since the scope has no chip of its own, removing the keyword chip takes "qin" out too;
      // otherwise it would stay in the search unseen.
      const auto scope = stored(QStringLiteral("qin"));
      const QString prefix =
          !scope || *scope == QLatin1String("any")
              ? QStringLiteral("Keywords:")
              : LeadWords::label(LeadWords::keywordScope(), *scope) + QLatin1Char(':');
      out.append(leadChipsSingle(key, prefix, leadChipsQuoted(*q), false,
                                 {QStringLiteral("q"), QStringLiteral("qin")}));
    } else if (key == QLatin1String("xq")) {
      if (const auto xq = stored(key)) {
        out.append(leadChipsSingle(key, QStringLiteral("Not:"), leadChipsQuoted(*xq), true, {key}));
      }
    } else if (key == QLatin1String("hasPhone")) {
      if (stored(key)) {
        out.append(leadChipsSingle(key, std::nullopt, QStringLiteral("Has phone"), false, {key}));
      }
    } else if (key == QLatin1String("domain")) {
      if (const auto domain = stored(key)) {
        out.append(leadChipsSingle(key, QStringLiteral("Domain:"), *domain, false, {key}));
      }
    } else if (key == QLatin1String("campaign")) {
      if (const auto campaign = stored(key)) {
        out.append(leadChipsSingle(
            key, std::nullopt, LeadWords::label(LeadWords::campaign(), *campaign), false, {key}));
      }
    } else if (key == QLatin1String("followersMin") || key == QLatin1String("followersMax")) {
      // Both bounds share one chip. When both keys are asked for, the chip is made at
      // "followersMin" wherever that stands in the order, and "followersMax" is passed over so the
      // chip does not appear twice.
      if (key == QLatin1String("followersMax") && keys.contains(QStringLiteral("followersMin"))) {
        continue;
      }
      const auto min = followerBound(stored(QStringLiteral("followersMin")));
      const auto max = followerBound(stored(QStringLiteral("followersMax")));
      // Bounds that do not parse count as absent, so a search holding only unreadable ones shows
      // no followers chip.
      if (!min && !max) {
        continue;
      }
      out.append(leadChipsSingle(QStringLiteral("followers"), QStringLiteral("Followers:"),
                                 leadChipsFollowersText(min, max), false,
                                 {QStringLiteral("followersMin"), QStringLiteral("followersMax")}));
    } else {
      const auto found = prefixes().constFind(key);
      const std::optional<QString> prefix =
          found != prefixes().cend() ? std::optional(*found) : std::nullopt;
      // Made once per key, outside the loop over values, so the table lookup is not repeated for
      // each value.
      const LeadChipsLabeller label(key);
      // "xq" has its own branch above, so here a leading "x" marks the exclusion twin of a list
      // key. A new plain key beginning with "x" would be shown as an exclusion.
      const bool isNot = key.startsWith(QLatin1Char('x'));
      // Straight from the stored text: each value costs its own string and its id, no list.
      search.forEachValue(key, [&](QStringView piece) {
        // Copies the piece out of the stored text, so the chip stays valid after the search
        // changes or goes away.
        QString value = piece.toString();
        // The id sized once: "key:value" built by parts would grow its buffer twice.
        QString id;
        id.reserve(key.size() + 1 + piece.size());
        id.append(key).append(QLatin1Char(':')).append(piece);
        QString text = label(value);
        // The value is moved from here, so its label has to be worked out before this step.
        out.append(Chip{std::move(id), prefix, std::move(text), isNot,
                        Removal{{}, key, std::move(value)}});
      });
    }
  }
  return out;
}

} // namespace vto
