#pragma once

#include "campaigns/DraftStep.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace vto {

// The step editor's changes to one draft step, as plain functions of the list of steps: the
// wait in whole days, the thread, the variant on show, and variants added, removed and put
// back. Each gives false, and leaves the list as it was, when it changes nothing.
namespace StepEdits {

// The letters a step's variants carry, "A" to "Z".
const QList<QString> &variantLetters();

// The variant on show: `shown` within the variants, 0 without any.
int shownIndex(const DraftStep &step);
// The wait in days the counter shows: the nearest whole day, at least 1.
qint64 waitDays(qint64 delayMinutes);

// The wait of the step at `index` as whole days, 1 to 60.
bool setDays(QList<DraftStep> &steps, int index, qint64 days);
bool toggleThread(QList<DraftStep> &steps, int index);
bool showVariant(QList<DraftStep> &steps, int index, int variant);
// Appends a variant with the first free letter and the subject on show, and shows it.
bool addVariant(QList<DraftStep> &steps, int index);

// What a variant removal keeps for its Undo.
struct VariantRemoval {
  QUuid stepKey;
  DraftVariant variant;
  int position = 0;
};
// Removes the variant on show; the one before it shows (the first when it was the first).
std::optional<VariantRemoval> removeVariant(QList<DraftStep> &steps, int index);
// Puts a removed variant back unchanged (key, id, texts, weight, enabled) into its step, found
// by key, and shows it; refused when the step is gone or its letter was taken since.
bool restoreVariant(QList<DraftStep> &steps, const VariantRemoval &removal);

// Text of the variant on show; empty out of range.
QString variantText(const QList<DraftStep> &steps, int index, bool subject);
// Writes it; nothing out of range.
bool setVariantText(QList<DraftStep> &steps, int index, bool subject, const QString &text);

} // namespace StepEdits

} // namespace vto
