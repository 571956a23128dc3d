/*
 * Works out the rows of a facet list from plain fields, with no widgets and no stored results.
 * allRows puts the chosen values before the rest, visibleRows cuts that list to length, and addRow
 * and moreText are then asked about the cut list. submit runs the same steps itself, so Return
 * acts on the rows that are on show.
 */
#include "leads/filters/FacetRows.h"

#include "leads/filters/ChoiceList.h"

#include "api/Format.h"

#include <QSet>

#include <algorithm>

namespace vto {

namespace {

bool facetRowsBlank(QChar c) {
  return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

// Text made up of blanks alone ends with begin equal to end and gives an empty string.
QString FacetRows::trimmed(const QString &text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && facetRowsBlank(text[begin])) {
    ++begin;
  }
  while (end > begin && facetRowsBlank(text[end - 1])) {
    --end;
  }
  return text.mid(begin, end - begin);
}

std::optional<QString> FacetRows::activeQuery() const {
  QString q = trimmed(query);
  return q.isEmpty() ? std::nullopt : std::optional(std::move(q));
}

FacetPage::Item FacetRows::chosenItem(const QString &value) const {
  for (const FacetPage::Item &item : items) {
    if (item.value == value) {
      return item;
    }
  }
  for (const LeadWords::Option &option : options) {
    if (option.key == value) {
      return {value, option.label, 0};
    }
  }
  return {value, value, 0};
}

// Chosen values skip the query filter, so they stay on show while the user types.
QList<FacetPage::Item> FacetRows::allRows() const {
  QList<FacetPage::Item> out;
  out.reserve(values.size() + items.size());
  for (const QString &value : values) {
    out.append(chosenItem(value));
  }
  const QSet<QString> chosen(values.cbegin(), values.cend());
  const std::optional<QString> q = hasLoader ? std::nullopt : activeQuery();
  const QString needle = q ? q->toLower() : QString();
  for (const FacetPage::Item &item : items) {
    if (chosen.contains(item.value)) {
      continue;
    }
    if (q && !item.label.toLower().contains(needle)) {
      continue;
    }
    out.append(item);
  }
  return out;
}

// Collapsed, the list never hides a chosen value: with `initial` 5 and 20 rows, 2 chosen values
// show 5 rows and 8 chosen show 8. A query lifts that cut as expanding does.
QList<FacetPage::Item> FacetRows::visibleRows(const QList<FacetPage::Item> &all) const {
  if (!expanded && !activeQuery()) {
    return all.first(std::min(all.size(), std::max(initial, values.size())));
  }
  return all.first(std::min(all.size(), atMost));
}

bool FacetRows::showsSearch() const {
  return hasLoader || allowCustom || initial < options.size();
}

std::optional<QString> FacetRows::addRow(const QList<FacetPage::Item> &visible) const {
  const std::optional<QString> q = activeQuery();
  if (!allowCustom || !q) {
    return std::nullopt;
  }
  const QString lower = q->toLower();
  const bool shown = std::any_of(visible.cbegin(), visible.cend(), [&lower](const auto &row) {
    return row.value.toLower() == lower;
  });
  return shown ? std::nullopt : q;
}

// With 12 rows and 5 visible the text is "Show 7 more".
std::optional<QString> FacetRows::moreText(qsizetype all, qsizetype visible) const {
  if (expanded) {
    return QStringLiteral("Show fewer");
  }
  if (activeQuery() || visible >= all) {
    return std::nullopt;
  }
  return QStringLiteral("Show ") + Format::num(std::max<qsizetype>(0, all - visible)) +
         QStringLiteral(" more");
}

FacetRows::Submit FacetRows::submit() const {
  const std::optional<QString> q = activeQuery();
  if (!q) {
    return {};
  }
  if (allowCustom) {
    const QString lower = q->toLower();
    const bool chosen = std::any_of(values.cbegin(), values.cend(),
                                    [&lower](const QString &v) { return v.toLower() == lower; });
    // Already chosen in some other case: nothing changes, but the box still empties.
    if (chosen) {
      return {std::nullopt, true};
    }
    QList<QString> out = values;
    out.append(*q);
    return {out, true};
  }
  // Without custom values Return takes the first visible row that is not chosen yet. If there is
  // none, the query stays in the box.
  const QSet<QString> chosen(values.cbegin(), values.cend());
  for (const FacetPage::Item &row : visibleRows()) {
    if (!chosen.contains(row.value)) {
      return {ChoiceList::toggle(values, row.value), true};
    }
  }
  return {};
}

} // namespace vto
