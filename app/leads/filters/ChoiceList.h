#pragma once

#include "models/leads/LeadWords.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace vto {

class TickRow;

// A tick list over a fixed table of options. It never writes the search: each click hands the
// whole new list of keys to `onChange` (the owner's write), and the owner gives the list back
// through `setValues` once stored.
class ChoiceList final : public QWidget {
  Q_OBJECT

public:
  using OnChange = std::function<void(const QList<QString> &)>;

  ChoiceList(const LeadWords::Table &options, const QList<QString> &values, OnChange onChange,
             QWidget *parent = nullptr);

  void setValues(const QList<QString> &values);
  const QList<QString> &values() const { return values_; }
  const QList<TickRow *> &rows() const { return rows_; }

  // `values` without every entry equal to `key` when it holds the key; else with the key
  // appended, so the stored order is the order of ticking.
  static QList<QString> toggle(const QList<QString> &values, const QString &key);

private:
  LeadWords::Table options_;
  QList<QString> values_;
  OnChange onChange_;
  QList<TickRow *> rows_;
};

} // namespace vto
