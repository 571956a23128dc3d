/*
 * Edits a list of draft steps in place and works out positions and the flow column's width,
 * keeping no state of its own. Inserting and removing both end by normalising the waits; restoring
 * puts back the waits saved at the removal instead.
 */
#include "campaigns/sequence/SequenceSteps.h"

#include <algorithm>

namespace vto::SequenceSteps {

namespace {

// Steps are found by key because positions shift with each insertion or removal.
qsizetype indexOfKey(const QList<DraftStep> &steps, const QUuid &key) {
  const auto found = std::find_if(steps.begin(), steps.end(),
                                  [&key](const DraftStep &step) { return step.key == key; });
  return found == steps.end() ? -1 : found - steps.begin();
}

// Flow column widths: the base below and from the breakpoint, the room left to the editor and
// the widest the column gets.
constexpr double flowBreakpoint = 780;
constexpr int flowNarrow = 300;
constexpr int flowWide = 340;
constexpr double editorRoom = 500;
constexpr int flowWidest = 440;

} // namespace

int currentIndex(int selected, qsizetype count) {
  if (count <= 0) {
    return -1;
  }
  // With 3 steps, a selection of 5 gives 2 and a negative one gives 0.
  return std::max(0, std::min(selected, int(count) - 1));
}

// Waits of 60, 0, 1440 become 0, 2880, 1440: a later wait that is already set stays.
void normalizeDelays(QList<DraftStep> &steps) {
  for (qsizetype i = 0; i < steps.size(); ++i) {
    if (i == 0) {
      steps[i].delayMinutes = 0;
    } else if (steps[i].delayMinutes == 0) {
      steps[i].delayMinutes = defaultDelay;
    }
  }
}

bool insert(QList<DraftStep> &steps, int at) {
  if (steps.size() >= maxSteps || at < 0 || at > steps.size()) {
    return false;
  }
  DraftStep step = DraftStep::blank();
  step.delayMinutes = at == 0 ? 0 : defaultDelay;
  steps.insert(at, std::move(step));
  normalizeDelays(steps);
  return true;
}

std::optional<Removal> remove(QList<DraftStep> &steps, int at) {
  if (at < 0 || at >= steps.size() || steps.size() < 2) {
    return std::nullopt;
  }
  Removal removal;
  removal.step = steps[at];
  if (at > 0) {
    removal.previousKey = steps[at - 1].key;
  }
  if (at + 1 < steps.size()) {
    // Copied before the removal, since normalising sets this step's wait to 0 if it becomes the
    // first.
    removal.next = steps[at + 1];
  }
  steps.removeAt(at);
  normalizeDelays(steps);
  return removal;
}

int selectionAfterRemoval(int selected, int removed, qsizetype newCount) {
  const int current = std::min(selected, int(newCount) - 1);
  return removed < current ? current - 1 : current;
}

void restore(QList<DraftStep> &steps, const Removal &removal) {
  qsizetype at = steps.size();
  const qsizetype previous = removal.previousKey ? indexOfKey(steps, *removal.previousKey) : -1;
  const qsizetype next = removal.next ? indexOfKey(steps, removal.next->key) : -1;
  // The list may have changed since the removal, so the neighbours are looked up afresh.
  if (previous >= 0) {
    at = previous + 1;
  } else if (next >= 0) {
    at = next;
  }
  steps.insert(at, removal.step);
  // Undoes the removal's normalisation, as when the first step was removed.
  if (removal.next) {
    if (const qsizetype following = indexOfKey(steps, removal.next->key); following >= 0) {
      steps[following].delayMinutes = removal.next->delayMinutes;
    }
  }
}

int flowWidth(double available) {
  const int base = available < flowBreakpoint ? flowNarrow : flowWide;
  // 700 gives 300, 900 gives 400, and 1000 would give 500 but is held at 440.
  return std::min(flowWidest, std::max(base, int(available - editorRoom)));
}

} // namespace vto::SequenceSteps
