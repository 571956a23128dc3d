/*
 * Works out the words on a step's card from the draft alone, with no widget or stored state
 * involved. Subject and body pass through the `FlowTexts` functions first, and their result can
 * then go to `highlightTemplate`, which swaps template marks for short readable words and notes
 * where those landed. `formats` colours them at paint time, so one highlighted text serves both
 * colour schemes.
 */
#include "campaigns/sequence/flow/FlowTexts.h"

#include "campaigns/DraftStep.h"

#include "design/foundation/Palette.h"
#include "models/campaigns/CampaignWords.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double templateTint = 0.16;

QStringView trimSpacesAndTabs(QStringView text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  const auto space = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (from < to && space(text[from])) {
    ++from;
  }
  while (to > from && space(text[to - 1])) {
    --to;
  }
  // A view into the caller's text, not a copy: that text has to outlive it.
  return text.mid(from, to - from);
}

} // namespace

QList<QTextLayout::FormatRange> HighlightedTemplate::formats(ColorScheme scheme) const {
  QList<QTextLayout::FormatRange> ranges;
  ranges.reserve(runs.size());
  for (const Run &run : runs) {
    const ThemedColor &tone = run.kind == Kind::variable ? Palette::info : Palette::warning;
    QTextLayout::FormatRange range;
    // Positions count in the shown `text`, not in the original with its braces, so these ranges
    // fit a layout of that text alone.
    range.start = run.start;
    range.length = run.length;
    range.format.setForeground(tone.resolved(scheme));
    range.format.setBackground(tone.withOpacity(templateTint).resolved(scheme));
    ranges.append(range);
  }
  return ranges;
}

HighlightedTemplate highlightTemplate(const QString &text) {
  // The double-brace form is tried first, so "{{name|there}}" is a variable and not a spintax
  // group. A group may hold no inner braces and needs a bar; "{a}" stays as written.
  static const QRegularExpression mark(QStringLiteral(R"(\{\{[^}]+\}\}|\{[^{}]*\|[^{}]*\})"),
                                       QRegularExpression::UseUnicodePropertiesOption);
  HighlightedTemplate out;
  if (!text.contains(u'{')) {
    out.text = text;
    return out;
  }
  out.text.reserve(text.size());
  // "{Hi|Hey} {{name|there}}" becomes "Hi… name", with a spintax run at 0 of length 3 and a
  // variable run at 4 of length 4.
  qsizetype from = 0;
  auto matches = mark.globalMatch(text);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    out.text += QStringView(text).mid(from, match.capturedStart() - from);
    const QStringView whole = match.capturedView();
    const bool variable = whole.startsWith(u"{{");
    const qsizetype cut = variable ? 2 : 1;
    const QStringView inner = whole.mid(cut, whole.size() - 2 * cut);
    const qsizetype bar = inner.indexOf(u'|');
    QString shown = (bar < 0 ? inner : inner.left(bar)).toString();
    if (!variable) {
      shown += QChar(0x2026);
    }
    // The run's start is the length so far, so it must be recorded before the words are appended.
    out.runs.append(
        {int(out.text.size()), int(shown.size()),
         variable ? HighlightedTemplate::Kind::variable : HighlightedTemplate::Kind::spintax});
    out.text += shown;
    from = match.capturedEnd();
  }
  out.text += QStringView(text).mid(from);
  return out;
}

namespace FlowTexts {

bool isBlank(const QString &text) {
  return trimSpacesAndTabs(text).isEmpty();
}

bool repliesWithoutSubject(int index, const DraftStep &step) {
  if (index <= 0 || !step.sameThread) {
    return false;
  }
  // True for no variants as well, so a later threaded step without any reads as a reply under the
  // first subject.
  return std::all_of(step.variants.begin(), step.variants.end(),
                     [](const DraftVariant &variant) { return isBlank(variant.subject); });
}

QString title(int index, const DraftStep &step, const QString &firstSubject) {
  if (repliesWithoutSubject(index, step)) {
    return isBlank(firstSubject) ? QStringLiteral("No subject yet")
                                 : trimSpacesAndTabs(firstSubject).toString();
  }
  if (!step.variants.isEmpty() && !isBlank(step.variants.first().subject)) {
    return trimSpacesAndTabs(step.variants.first().subject).toString();
  }
  // Reached by a reply whose first variant has a blank subject while another variant has one.
  if (index > 0 && step.sameThread) {
    return QStringLiteral("Reply in thread");
  }
  return QStringLiteral("No subject yet");
}

QString preview(const DraftStep &step) {
  if (!step.variants.isEmpty()) {
    // Scans line by line without splitting the whole body: bodies may be long.
    const QString &body = step.variants.first().body;
    qsizetype from = 0;
    // In "\n  \nHi\nBye" the scan starts at 0, 1 and 4 and returns "Hi". After a last line without
    // a break, `from` becomes size + 1, which ends the loop.
    while (from <= body.size()) {
      qsizetype end = body.indexOf(u'\n', from);
      if (end < 0) {
        end = body.size();
      }
      const QStringView line = QStringView(body).mid(from, end - from);
      if (!line.isEmpty() && !trimSpacesAndTabs(line).isEmpty()) {
        return line.toString();
      }
      from = end + 1;
    }
  }
  return QStringLiteral("Write this email");
}

QString topLine(int index, double day) {
  return QStringLiteral("EMAIL %1 \u00B7 DAY %2").arg(index + 1).arg(qint64(std::round(day)));
}

QString variantChip(const DraftStep &step) {
  // A single variant needs no telling apart, so the card shows no chip.
  if (step.variants.size() < 2) {
    return {};
  }
  QStringList labels;
  for (const DraftVariant &variant : step.variants) {
    labels << variant.label;
  }
  return labels.join(QStringLiteral(" / "));
}

QString waitWords(qint64 delayMinutes) {
  return QStringLiteral("Wait ") + CampaignWords::waitText(delayMinutes);
}

} // namespace FlowTexts

} // namespace vto
