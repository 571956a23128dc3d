/*
 * Turns drafts, training results and queue positions into the words and the progress figure the
 * review and its history show. The functions keep no changing state, and the current time is
 * passed in, so the result depends on the arguments. Missing data mostly shortens a text, or gives
 * an empty string or nullopt, instead of failing.
 */
#include "inbox/drafts/DraftWords.h"

#include "api/Format.h"
#include "api/Words.h"
#include "models/agent/SetterTraining.h"
#include "models/inbox/ReviewDraft.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace vto {

namespace {

const QString draftWordsSeparator = QStringLiteral(" \u00B7 ");

// "1 rule" or "3 rules".
QString draftWordsCount(qint64 n, const QString &one, const QString &many) {
  return QString::number(n) + QLatin1Char(' ') + (n == 1 ? one : many);
}

// Leaves out absent and empty parts alike, so a joined line never shows two separators in a row.
void draftWordsKeep(QStringList &parts, const std::optional<QString> &part) {
  if (part && !part->isEmpty()) {
    parts << *part;
  }
}

} // namespace

const QStringList &skipReasons() {
  static const QStringList reasons{QStringLiteral("Wrong tone"), QStringLiteral("Wrong facts"),
                                   QStringLiteral("Too long"), QStringLiteral("Too pushy"),
                                   QStringLiteral("Shouldn\u2019t reply")};
  return reasons;
}

// Takes the first two words at most: "ana maria lopez" gives "AM", one word gives one initial, and
// an empty name gives an empty string.
QString initials(const QString &name) {
  const QStringList words = splitWords(name);
  QString out;
  for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i) {
    const QString &word = words[i];
    // A whole user-perceived character: a letter with its combining accent stays together.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    // toNextBoundary returns -1 when it finds no boundary; the whole word is used then.
    out += word.left(end > 0 ? end : word.size()).toUpper();
  }
  return out;
}

// A follow-up without a step number reads "Follow-up 1", and an unknown kind falls through to
// "Reply".
QString kindLabel(const Draft &draft) {
  if (draft.kind == QLatin1String("followup")) {
    return QStringLiteral("Follow-up ") + QString::number(draft.step.value_or(1));
  }
  if (draft.kind == QLatin1String("forward")) {
    return QStringLiteral("Forward");
  }
  return QStringLiteral("Reply");
}

QString draftKindBadge(const Draft &draft) {
  return kindLabel(draft) +
         (draft.status == QLatin1String("held") ? QStringLiteral(", held") : QString());
}

// Collects the hold reason first, then the gate's failures, then the classification's reason. A
// failure's code stands in only when it has no detail at all; a detail that is present but empty
// is dropped without falling back to the code.
QString draftReasons(const Draft &draft) {
  QStringList reasons;
  draftWordsKeep(reasons, draft.holdReason);
  if (draft.gate && draft.gate->failures) {
    for (const DraftGate::Failure &failure : *draft.gate->failures) {
      draftWordsKeep(reasons, failure.detail ? failure.detail : failure.code);
    }
  }
  if (draft.strategy && draft.strategy->classification) {
    draftWordsKeep(reasons, draft.strategy->classification->reason);
  }
  return reasons.isEmpty() ? QStringLiteral("The AI\u2019s draft, ready for you.")
                           : reasons.join(draftWordsSeparator);
}

QString draftMetaLine(const ReviewDraft &item, const QDateTime &now) {
  QStringList parts;
  if (item.thread.lead) {
    draftWordsKeep(parts, item.thread.lead->company);
  }
  // An absent time is left out, not shown as the formatter's dash.
  if (item.draft.createdAt && !item.draft.createdAt->isEmpty()) {
    draftWordsKeep(parts, Format::relative(item.draft.createdAt, now));
  }
  if (item.draft.lessonsUsed && *item.draft.lessonsUsed >= 1) {
    parts << QStringLiteral("Written with your ") + draftWordsCount(*item.draft.lessonsUsed,
                                                                    QStringLiteral("rule"),
                                                                    QStringLiteral("rules"));
  }
  return parts.join(draftWordsSeparator);
}

// The text starts with a space so it can follow directly on another sentence; with nothing
// refreshed it is empty and adds no stray space.
QString nextDraftsNote(std::optional<qint64> refreshed) {
  if (!refreshed || *refreshed < 1) {
    return {};
  }
  if (*refreshed == 1) {
    return QStringLiteral(" Your next draft now follow it.");
  }
  return QStringLiteral(" Your next %1 drafts now follow it.").arg(*refreshed);
}

// The index counts from 0, so index 0 of 3 reads "1 of 3 waiting".
QString draftsTitle(qsizetype index, qsizetype visible) {
  if (visible == 0) {
    return QStringLiteral("None waiting");
  }
  return QStringLiteral("%1 of %2 waiting").arg(index + 1).arg(visible);
}

// Drafts already gone count as handled, as do those before the index: index 1 with 3 visible and 2
// gone gives 3 / 5 = 0.6. A negative index counts as 0, and a total of 0 is divided by 1, which
// avoids a division by zero.
double draftsProgress(qsizetype index, qsizetype visible, qsizetype gone) {
  const qsizetype total = visible + gone;
  const qsizetype handled = std::max<qsizetype>(index, 0) + gone;
  return double(handled) / double(total >= 2 ? total : 1);
}

QString learnedButtonText(const SetterTraining &training) {
  return draftWordsCount(training.record.rules, QStringLiteral("rule"), QStringLiteral("rules")) +
         QStringLiteral(" from ") +
         draftWordsCount(training.record.total, QStringLiteral("review"),
                         QStringLiteral("reviews"));
}

// Both texts are trimmed first, so blanks or line breaks added at the ends do not count as an
// edit.
QString approveTooltip(const QString &text, const QString &body) {
  return text.trimmed() != body.trimmed() ? QStringLiteral("Approve your edit  Ctrl+\u21B5")
                                          : QStringLiteral("Approve  Ctrl+\u21B5");
}

QString sendingLineText(const QString &name, int secondsLeft) {
  return QStringLiteral("Sending to ") + name + QStringLiteral(" in ") +
         QString::number(secondsLeft) + QLatin1Char('s');
}

// The order of the tests matters. Undo wins over whatever the training reports, and unfinished
// training shows as such until trainingEnded says to stop waiting. After that, a result without a
// lesson, or of another kind, reads as simply saved.
TeachBannerState teachBannerState(bool undone, const std::optional<DraftTraining> &taught,
                                  bool trainingEnded) {
  if (undone) {
    return TeachBannerState::undone;
  }
  if ((!taught || !taught->done) && !trainingEnded) {
    return TeachBannerState::training;
  }
  if (taught && taught->lesson && taught->kind == QLatin1String("new")) {
    return TeachBannerState::learned;
  }
  if (taught && taught->lesson && taught->kind == QLatin1String("same")) {
    return TeachBannerState::seenAgain;
  }
  return TeachBannerState::saved;
}

// The learned and seenAgain leads end in a colon and a space, ready for the rule's text to follow.
// asWritten affects the saved state alone.
QString teachBannerLead(TeachBannerState state, const std::optional<DraftTraining> &taught,
                        bool asWritten) {
  switch (state) {
  case TeachBannerState::undone:
    return QStringLiteral("Undone. Your AI won\u2019t use that rule.");
  case TeachBannerState::training:
    return QStringLiteral("Training your AI\u2026");
  case TeachBannerState::learned:
    return QStringLiteral("Learned: ");
  case TeachBannerState::seenAgain:
    // Reads taught and its lesson unchecked. teachBannerState gives seenAgain only when both
    // exist, so the state must come from the same taught value.
    return QStringLiteral("Seen %1 times now: ").arg(taught->lesson->times);
  case TeachBannerState::saved:
    break;
  }
  return asWritten ? QStringLiteral("Your AI got this one right. Saved to its training.")
                   : QStringLiteral("Saved to your AI\u2019s training.");
}

QString historyPreview(const QString &body) {
  return splitWords(body).join(QLatin1Char(' '));
}

// The reason "rejected" is treated like an absent or empty one and gives nullopt.
std::optional<QString> historyReason(const Draft &draft) {
  if (!draft.holdReason || draft.holdReason->isEmpty() ||
      *draft.holdReason == QLatin1String("rejected")) {
    return std::nullopt;
  }
  return draft.holdReason;
}

// "casual" gives "Picked Super casual"; a style outside the table gives no badge, so a raw key is
// never shown.
std::optional<QString> historyPickedBadge(const std::optional<QString> &reviewStyle) {
  static const QHash<QString, QString> labels{
      {QStringLiteral("professional"), QStringLiteral("Professional")},
      {QStringLiteral("casual"), QStringLiteral("Super casual")},
      {QStringLiteral("excited"), QStringLiteral("Excited")}};
  if (!reviewStyle || !labels.contains(*reviewStyle)) {
    return std::nullopt;
  }
  return QStringLiteral("Picked ") + labels.value(*reviewStyle);
}

// No kind means no line. A kind without text, or one that is neither new nor same, still gets the
// general sentence at the end.
std::optional<QString> historyLearnedLine(const Draft &draft) {
  if (!draft.learnedKind) {
    return std::nullopt;
  }
  if (draft.learnedText) {
    if (*draft.learnedKind == QLatin1String("new")) {
      return QStringLiteral("Your AI learned: ") + *draft.learnedText;
    }
    if (*draft.learnedKind == QLatin1String("same")) {
      return QStringLiteral("Your AI saw this again: ") + *draft.learnedText;
    }
  }
  return QStringLiteral("Saved to your AI\u2019s training");
}

// The plus marks that there are more than n: 20 with more gives "20+ drafts". Singular or plural
// follows n alone.
QString historyCount(qsizetype n, bool more) {
  return QString::number(n) + (more ? QStringLiteral("+") : QString()) + QLatin1Char(' ') +
         (n == 1 ? QStringLiteral("draft") : QStringLiteral("drafts"));
}

// An unknown tab gets an empty caption.
QString historyCaption(const QString &tab) {
  if (tab == QLatin1String("as_written")) {
    return QStringLiteral("Drafts you approve as the AI wrote them land here.");
  }
  if (tab == QLatin1String("edited")) {
    return QStringLiteral(
        "Drafts you change before approving land here, next to what the AI wrote.");
  }
  if (tab == QLatin1String("skipped")) {
    return QStringLiteral("Drafts you skip land here, and you can put any of them back.");
  }
  return {};
}

} // namespace vto
