/*
 * Builds a tick row for each option and matches the ticks to a list of keys. A click works out a
 * new list with toggle and passes it to the callback; values_ itself changes only in setValues,
 * which then sets the rows again.
 */
#include "leads/filters/ChoiceList.h"

#include "leads/filters/TickRow.h"

#include <QVBoxLayout>

namespace vto {

ChoiceList::ChoiceList(const LeadWords::Table &options, const QList<QString> &values,
                       OnChange onChange, QWidget *parent)
    : QWidget(parent), options_(options), values_(values), onChange_(std::move(onChange)) {
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  for (const LeadWords::Option &option : options_) {
    auto *row = new TickRow(option.label, std::nullopt, values_.contains(option.key), this);
    // The object name carries the option's key, and setValues reads it back to find the row's
    // state.
    row->setObjectName(option.key);
    stack->addWidget(row);
    rows_.append(row);
    const QString key = option.key;
    connect(row, &QAbstractButton::clicked, this, [this, key] {
      if (onChange_) {
        // A copy: the owner's write may come back through setValues before this returns.
        const OnChange change = onChange_;
        change(toggle(values_, key));
      }
    });
  }
}

void ChoiceList::setValues(const QList<QString> &values) {
  values_ = values;
  for (TickRow *row : rows_) {
    row->setOn(values_.contains(row->objectName()));
  }
}

QList<QString> ChoiceList::toggle(const QList<QString> &values, const QString &key) {
  QList<QString> out = values;
  if (out.contains(key)) {
    // Duplicates go too: toggling a in [a, b, a] gives [b], while toggling c in [a, b] gives [a,
    // b, c].
    out.removeAll(key);
  } else {
    out.append(key);
  }
  return out;
}

} // namespace vto
