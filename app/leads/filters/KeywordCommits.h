#pragma once

#include "api/Clock.h"
#include "api/TaskHandle.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace vto {

class LeadsStore;
struct LeadSearch;

// The one way a filter view changes the Search tab's search: the change is applied to a copy
// and handed to the store at once; the pools follow when the values changed.
void applySearchEdit(LeadsStore *store, const std::function<void(LeadSearch &)> &change);

// How long typed filter text waits for the typing to pause before the results reload.
Clock::Duration typingPause();

// The pending commits of the typed keyword boxes ("q" and "xq"): each waits 0.35 s on the
// session's clock after the last change of its box, then stores the trimmed text by the search
// edit rule. They belong to the filter panel rather than to the column, so a commit still
// waiting when the column folds into the rail lands; once the store is gone they do nothing.
class KeywordCommits final : public QObject {
  Q_OBJECT

public:
  static constexpr double waitSeconds = 0.35;

  explicit KeywordCommits(LeadsStore *store, QObject *parent = nullptr);

  // Replaces the pending commit of `key` with one for `text`.
  void schedule(const QString &key, const QString &text);
  void cancel(const QString &key);
  void cancelAll();
  bool isPending(const QString &key) const;

  // Spaces and tabs at both ends removed; line breaks stay.
  static QString trimmed(const QString &text);
  // Stores the trimmed `text` under `key` unless the search holds it already; an empty keyword
  // takes its scope with it.
  static void commit(LeadsStore *store, const QString &key, const QString &text);

private:
  TaskHandle &slot(const QString &key);

  QPointer<LeadsStore> store_;
  TaskHandle q_;
  TaskHandle xq_;
};

} // namespace vto
