// The rows as typed: a draft's stage and label, reading whole numbers strictly and leniently,
// the first thing wrong with the rows, what a number or name field keeps of new text, and the
// totals line under the chart.
#include "rampup/roadmaps/RoadmapEditor.h"

#include "api/Format.h"
#include "design/controls/NumberBox.h"
#include "overlays/images/Graphemes.h"

#include <algorithm>

namespace vto {

namespace {

// Strips spaces and tabs only; other white space stays. " \tWarm up " gives from = 2 and to = 9,
// so seven characters are kept. A name of blanks alone ends with from equal to to and comes back
// empty.
QString editorTrimmed(const QString &name) {
  qsizetype from = 0;
  qsizetype to = name.size();
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (from < to && blank(name[from])) {
    ++from;
  }
  while (to > from && blank(name[to - 1])) {
    --to;
  }
  return name.mid(from, to - from);
}

// Counts user-perceived characters but stops one past the limit: a name of 200 gives 61, which is
// enough to tell that it is too long.
qsizetype editorLength(const QString &text) {
  return Graphemes::first(text, int(RoadmapEditor::maxNameLength) + 1).size();
}

// Only this editor's modal, when it is the one on screen.
} // namespace

// The key is carried along unchanged, as no field edits it; stage() puts it back.
RoadmapEditor::StageDraft RoadmapEditor::StageDraft::of(const RoadmapStage &stage) {
  return StageDraft{stage.key,
                    stage.name,
                    QString::number(stage.days),
                    QString::number(stage.warmup.from),
                    QString::number(stage.warmup.to),
                    QString::number(stage.campaign.from),
                    QString::number(stage.campaign.to)};
}

// For a known key the label does not depend on the typed name, so a message can still name the row
// after its name was cleared.
QString RoadmapEditor::StageDraft::label() const {
  return Roadmap::stageNames().value(key, name);
}

// All five numbers must read, or the whole stage is refused. Ranges are not looked at here;
// draftProblem() tests them before a save.
std::optional<RoadmapStage> RoadmapEditor::StageDraft::stage() const {
  const auto d = Format::wholeNumber(days);
  const auto wf = Format::wholeNumber(wFrom);
  const auto wt = Format::wholeNumber(wTo);
  const auto cf = Format::wholeNumber(cFrom);
  const auto ct = Format::wholeNumber(cTo);
  if (!d || !wf || !wt || !cf || !ct) {
    return std::nullopt;
  }
  RoadmapStage stage;
  stage.key = key;
  stage.name = editorTrimmed(name);
  stage.days = *d;
  stage.warmup = {*wf, *wt};
  stage.campaign = {*cf, *ct};
  return stage;
}

// With max = 100, "250" gives 100 and text that does not read gives 0, so the chart gets a usable
// number for whatever is typed.
qint64 RoadmapEditor::lenientNumber(const QString &text, qint64 max) {
  return std::clamp<qint64>(Format::wholeNumber(text).value_or(0), 0, max);
}

// Unlike stage(), this drops no row, so the result has one stage per draft in the same order.
QList<RoadmapStage> RoadmapEditor::previewStages(const QList<StageDraft> &drafts) {
  QList<RoadmapStage> stages;
  stages.reserve(drafts.size());
  for (const StageDraft &draft : drafts) {
    RoadmapStage stage;
    stage.key = draft.key;
    stage.name = draft.name;
    stage.days = lenientNumber(draft.days, Roadmap::maxStageDays);
    stage.warmup = {lenientNumber(draft.wFrom, Roadmap::maxVolume),
                    lenientNumber(draft.wTo, Roadmap::maxVolume)};
    stage.campaign = {lenientNumber(draft.cFrom, Roadmap::maxVolume),
                      lenientNumber(draft.cTo, Roadmap::maxVolume)};
    stages.append(stage);
  }
  return stages;
}

// Goes row by row and, within a row, from name to days to volumes, so the message is about the
// topmost wrong row. The total length is tested last, when every number is known to read and lie
// in range.
std::optional<QString> RoadmapEditor::draftProblem(const QList<StageDraft> &drafts) {
  for (qsizetype i = 0; i < drafts.size(); ++i) {
    const StageDraft &draft = drafts[i];
    const QString label = draft.label();
    const QString name = editorTrimmed(draft.name);
    if (name.isEmpty() || editorLength(name) > maxNameLength) {
      return label + QStringLiteral(": give the stage a name (up to 60 characters)");
    }
    const auto days = Format::wholeNumber(draft.days);
    if (!days || *days < 1 || *days > Roadmap::maxStageDays) {
      return label + QStringLiteral(": days is a whole number from 1 to ") +
             QString::number(Roadmap::maxStageDays);
    }
    for (const QString *volume : {&draft.wFrom, &draft.wTo, &draft.cFrom, &draft.cTo}) {
      const auto value = Format::wholeNumber(*volume);
      if (!value || *value < 0 || *value > Roadmap::maxVolume) {
        return label + QStringLiteral(": volumes are whole numbers up to ") +
               QString::number(Roadmap::maxVolume) + QStringLiteral(" a day");
      }
    }
    // Both volumes have already been read in the loop above, so the comparison with 0 is on real
    // numbers here, not on an empty optional.
    if (i == 0 && (Format::wholeNumber(draft.cFrom) != 0 || Format::wholeNumber(draft.cTo) != 0)) {
      return label + QStringLiteral(": the first stage is warm-up only, so campaign starts at 0");
    }
  }
  // The lenient stages equal the typed ones at this point, since the values that would have been
  // clamped were refused above.
  if (Roadmap::length(previewStages(drafts)) > Roadmap::maxDays) {
    return QStringLiteral("A roadmap is at most ") + QString::number(Roadmap::maxDays) +
           QStringLiteral(" days long");
  }
  return std::nullopt;
}

QString RoadmapEditor::numberInput(const QString &typed, qint64 max) {
  // The digit limit applies before the maximum: "12345" is cut to 1234, and a max of 1000 then
  // lowers it to 1000.
  return NumberBox::clean(typed, max, maxDigits);
}

QString RoadmapEditor::nameInput(const QString &typed) {
  // Cutting by graphemes keeps an emoji or a letter with combining marks whole, which a cut by
  // QChar could split.
  return Graphemes::first(typed, int(maxNameLength)).join(QString());
}

// refresh() passes the lenient stages, so the line still shows numbers while a row is wrong; only
// its colour changes then.
QString RoadmapEditor::totalsText(const QList<RoadmapStage> &stages) {
  const Roadmap::Volumes end = Roadmap::finalValues(stages);
  return QString::number(Roadmap::length(stages)) + QStringLiteral(" days \u00b7 ends at ") +
         Format::num(end.warmup) + QStringLiteral(" warm-up and ") + Format::num(end.campaign) +
         QStringLiteral(" campaign a day");
}

} // namespace vto
