#pragma once

#include "campaigns/DraftStep.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace vto {

// The sequence tab's changes to the list of draft steps, as plain functions of the list: adding
// a step, removing one and putting it back, and the waits that keep the first step at once and
// every later one after a wait. The tab hands the list they leave to the store.
namespace SequenceSteps {

// A sequence holds at most this many steps.
inline constexpr int maxSteps = 20;
// The wait given a later step that has none: two days.
inline constexpr qint64 defaultDelay = 2880;

// The step shown: the smaller of `selected` and the last position; -1 without steps.
int currentIndex(int selected, qsizetype count);

// The first step goes out at once; a later step without a wait gets two days.
void normalizeDelays(QList<DraftStep> &steps);

// Puts a new blank step at `at` (0 … size) and normalises the waits; false when the list is
// already full or `at` lies outside it.
bool insert(QList<DraftStep> &steps, int at);

// What a removal keeps for its Undo.
struct Removal {
  DraftStep step;
  // The key of the step before it; none for the first.
  std::optional<QUuid> previousKey;
  // The step after it as it was before the removal; none for the last.
  std::optional<DraftStep> next;
};

// Removes the step at `at` and normalises the waits. None, and the list unchanged, unless `at`
// lies in the list and it holds more than one step.
std::optional<Removal> remove(QList<DraftStep> &steps, int at);

// The selection after the step at `removed` went, on the shortened list: c is the smaller of
// `selected` and the new last position; c - 1 when the removed step stood before c, else c.
// So the shown step gives way to the one after it, or to the new last.
int selectionAfterRemoval(int selected, int removed, qsizetype newCount);

// Puts a removed step back as it was (key, ids, wait, thread, variants, the variant shown):
// after the step that stood before it, else where the one after it stands, else at the end.
// The step after it, when still there, gets back the wait it had before the removal.
void restore(QList<DraftStep> &steps, const Removal &removal);

// The width of the flow column for the width of both columns.
int flowWidth(double available);

} // namespace SequenceSteps

} // namespace vto
