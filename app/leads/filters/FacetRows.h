#pragma once

#include "models/leads/LeadCount.h"
#include "models/leads/LeadWords.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto {

// What a facet list shows, worked out from its inputs and its state: the chosen values first,
// then the loaded values or fixed options not chosen, cut to what fits while collapsed, the
// add row for a typed value and the show-more switch. A plain value: the list widget holds one
// and redraws from it, so a keystroke changes rows, never widgets.
struct FacetRows {
  // Rows shown at most while expanded or searching, unless more values are chosen.
  static constexpr qsizetype atMost = 60;

  QList<QString> values;
  LeadWords::Table options;
  QList<FacetPage::Item> items;
  bool hasLoader = false;
  bool allowCustom = false;
  qsizetype initial = 0;
  QString query;
  bool expanded = false;

  // Spaces of any kind and tabs at both ends removed (line breaks stay).
  static QString trimmed(const QString &text);
  // The trimmed query, none when that is empty.
  std::optional<QString> activeQuery() const;
  // The loaded item of a chosen value, else its option with no count, else the value itself.
  FacetPage::Item chosenItem(const QString &value) const;
  // Chosen items in stored order, then the items not chosen (filtered by the query when there
  // is no loader: a loader's items answer the query already).
  QList<FacetPage::Item> allRows() const;
  QList<FacetPage::Item> visibleRows(const QList<FacetPage::Item> &all) const;
  QList<FacetPage::Item> visibleRows() const { return visibleRows(allRows()); }
  // Whether the search box shows at all.
  bool showsSearch() const;
  // The add row's query, when it shows: custom values allowed, a query, and no visible row
  // whose value equals it ignoring case.
  std::optional<QString> addRow(const QList<FacetPage::Item> &visible) const;
  // "Show fewer", "Show N more", or none when the switch is hidden.
  std::optional<QString> moreText(qsizetype all, qsizetype visible) const;

  // What Return (or the add row) does: the new value list to hand on, if any, and whether the
  // box empties.
  struct Submit {
    std::optional<QList<QString>> change;
    bool clearsQuery = false;
    friend bool operator==(const Submit &, const Submit &) = default;
  };
  Submit submit() const;
};

} // namespace vto
