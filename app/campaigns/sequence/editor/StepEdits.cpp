/*
 * Edits a list of draft steps that the caller owns, in place, and keeps no draft state of its own.
 * The functions that take an index check it before touching the list. Those that read, copy or
 * remove the variant on show go through shownIndex(), since the stored `shown` may lie outside the
 * variants. removeVariant() returns a record that restoreVariant() accepts later; it names the
 * step by key, so it still fits after steps have changed places.
 */
#include "campaigns/sequence/editor/StepEdits.h"

#include <algorithm>
#include <cmath>

namespace vto::StepEdits {

namespace {

constexpr qint64 minutesPerDay = 1440;
constexpr qint64 fewestDays = 1;
constexpr qint64 mostDays = 60;

bool inRange(const QList<DraftStep> &steps, int index) {
  return index >= 0 && index < steps.size();
}

} // namespace

// Built on the first call and kept for the rest of the run, so the returned reference and its
// iterators stay valid.
const QList<QString> &variantLetters() {
  static const QList<QString> letters = [] {
    QList<QString> made;
    for (const QChar letter : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
      made.append(QString(letter));
    }
    return made;
  }();
  return letters;
}

// With three variants, a stored 7 gives 2 and -1 gives 0. Without variants the inner minimum is at
// most -1 and the outer maximum lifts it to 0, so callers must still check for an empty list
// before using the index.
int shownIndex(const DraftStep &step) {
  return std::max(0, std::min(step.shown, int(step.variants.size()) - 1));
}

// 2160 minutes are 1.5 days and give 2; 600 minutes round to 0 and are raised to 1. There is no
// upper limit here, unlike in setDays().
qint64 waitDays(qint64 delayMinutes) {
  return std::max<qint64>(fewestDays,
                          qint64(std::round(double(delayMinutes) / double(minutesPerDay))));
}

bool setDays(QList<DraftStep> &steps, int index, qint64 days) {
  if (!inRange(steps, index)) {
    return false;
  }
  // A request for 0 days stores 1440 minutes, and one for 90 days stores 60 * 1440 = 86400.
  steps[index].delayMinutes = std::clamp(days, fewestDays, mostDays) * minutesPerDay;
  return true;
}

bool toggleThread(QList<DraftStep> &steps, int index) {
  if (!inRange(steps, index)) {
    return false;
  }
  steps[index].sameThread = !steps[index].sameThread;
  return true;
}

bool showVariant(QList<DraftStep> &steps, int index, int variant) {
  if (!inRange(steps, index)) {
    return false;
  }
  // Stored as given, without a range check; shownIndex() brings it within the variants when it is
  // read.
  steps[index].shown = variant;
  return true;
}

bool addVariant(QList<DraftStep> &steps, int index) {
  if (!inRange(steps, index)) {
    return false;
  }
  DraftStep &step = steps[index];
  const auto taken = [&step](const QString &letter) {
    return std::any_of(step.variants.begin(), step.variants.end(),
                       [&letter](const DraftVariant &v) { return v.label == letter; });
  };
  // Takes the first gap, not the letter after the last: with "A" and "C" present the new variant
  // becomes "B". Once all letters are taken, nothing is added.
  const auto free = std::find_if_not(variantLetters().begin(), variantLetters().end(), taken);
  if (free == variantLetters().end()) {
    return false;
  }
  DraftVariant variant;
  variant.key = QUuid::createUuid();
  variant.label = *free;
  // Read before the append and before `shown` moves, while shownIndex() still points at the
  // variant the user was looking at. Only the subject is carried over.
  variant.subject = step.variants.isEmpty() ? QString() : step.variants[shownIndex(step)].subject;
  variant.weight = 1;
  variant.enabled = true;
  step.variants.append(variant);
  step.shown = int(step.variants.size()) - 1;
  return true;
}

std::optional<VariantRemoval> removeVariant(QList<DraftStep> &steps, int index) {
  // The last remaining variant is never removed, so a step that had variants keeps at least one.
  if (!inRange(steps, index) || steps[index].variants.size() < 2) {
    return std::nullopt;
  }
  DraftStep &step = steps[index];
  const int at = shownIndex(step);
  VariantRemoval removal{step.key, step.variants.takeAt(at), at};
  // Removing index 2 shows index 1. Removing index 0 shows 0 again, which is now the former second
  // variant.
  step.shown = std::max(0, at - 1);
  return removal;
}

bool restoreVariant(QList<DraftStep> &steps, const VariantRemoval &removal) {
  const auto step = std::find_if(steps.begin(), steps.end(), [&removal](const DraftStep &s) {
    return s.key == removal.stepKey;
  });
  if (step == steps.end() ||
      std::any_of(step->variants.begin(), step->variants.end(),
                  [&removal](const DraftVariant &v) { return v.label == removal.variant.label; })) {
    return false;
  }
  // The step may have lost more variants since the removal: a position of 3 in a list of one
  // becomes 1, which appends.
  const int at = std::min(int(step->variants.size()), removal.position);
  step->variants.insert(at, removal.variant);
  step->shown = at;
  return true;
}

QString variantText(const QList<DraftStep> &steps, int index, bool subject) {
  if (!inRange(steps, index)) {
    return {};
  }
  const DraftStep &step = steps[index];
  const int shown = shownIndex(step);
  // True only for a step without variants, where shownIndex() still gives 0.
  if (shown >= step.variants.size()) {
    return {};
  }
  return subject ? step.variants[shown].subject : step.variants[shown].body;
}

bool setVariantText(QList<DraftStep> &steps, int index, bool subject, const QString &text) {
  if (!inRange(steps, index)) {
    return false;
  }
  DraftStep &step = steps[index];
  const int shown = shownIndex(step);
  if (shown >= step.variants.size()) {
    return false;
  }
  QString &field = subject ? step.variants[shown].subject : step.variants[shown].body;
  // Writing the same text again counts as no change, so the caller can tell a real edit from a
  // repeat.
  if (field == text) {
    return false;
  }
  field = text;
  return true;
}

} // namespace vto::StepEdits
