/*
 * Holds typed keyword text back until the typing pauses, then writes it to the search. schedule
 * puts a task into the slot of its key; the task sleeps on the clock and, if the sleep ran its
 * full length and the store still exists, calls commit. commit trims the text, stops if the search
 * already holds it, and otherwise hands the edit to the store through applySearchEdit.
 */
#include "leads/filters/KeywordCommits.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "models/leads/LeadSearch.h"

#include <chrono>

namespace vto {

void applySearchEdit(LeadsStore *store, const std::function<void(LeadSearch &)> &change) {
  if (store) {
    store->editSearch(std::nullopt, change);
  }
}

Clock::Duration typingPause() {
  return std::chrono::duration_cast<Clock::Duration>(
      std::chrono::duration<double>(KeywordCommits::waitSeconds));
}

KeywordCommits::KeywordCommits(LeadsStore *store, QObject *parent)
    : QObject(parent), store_(store) {}

// Two indexes close in from both ends: a space, a tab, "cto" and a space give begin 2 and end 5,
// so "cto" is left. In all-blank text begin reaches the end and the result is empty.
QString KeywordCommits::trimmed(const QString &text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (begin < end && blank(text[begin])) {
    ++begin;
  }
  while (end > begin && blank(text[end - 1])) {
    --end;
  }
  return text.mid(begin, end - begin);
}

void KeywordCommits::commit(LeadsStore *store, const QString &key, const QString &text) {
  if (!store) {
    return;
  }
  const QString wanted = trimmed(text);
  // A key the search lacks counts as empty, so blanks typed into an unused box cause no edit.
  if (wanted == store->results().search()[key].value_or(QString())) {
    return;
  }
  applySearchEdit(store, [&key, &wanted](LeadSearch &search) {
    search.setValue(key, wanted);
    if (key == QLatin1String("q") && wanted.isEmpty()) {
      search.values.remove(QStringLiteral("qin"));
    }
  });
}

// Every key but "xq" lands in the slot of "q"; isPending has to make the same choice.
TaskHandle &KeywordCommits::slot(const QString &key) {
  return key == QLatin1String("xq") ? xq_ : q_;
}

void KeywordCommits::schedule(const QString &key, const QString &text) {
  if (!store_) {
    return;
  }
  // The task keeps a reference to this clock, so the clock must outlive the wait. The store is
  // held weakly and looked at again after it.
  Clock &clock = store_->session() ? store_->session()->clock() : Clock::system();
  const QPointer<LeadsStore> store = store_;
  slot(key) = TaskHandle::start([store, key, text, &clock](CancelToken cancel) -> QCoro::Task<> {
    if (!co_await clock.sleep(typingPause(), cancel) || !store) {
      co_return;
    }
    commit(store, key, text);
  });
}

void KeywordCommits::cancel(const QString &key) {
  slot(key).cancel();
}

void KeywordCommits::cancelAll() {
  q_.cancel();
  xq_.cancel();
}

bool KeywordCommits::isPending(const QString &key) const {
  return key == QLatin1String("xq") ? xq_.isRunning() : q_.isRunning();
}

} // namespace vto
