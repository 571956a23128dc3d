#pragma once

#include "models/inbox/Draft.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vto {

struct DraftTraining;
struct ReviewDraft;
struct SetterTraining;

// The words of the drafts review: what its header, card, banner and undo line say, computed
// from the store's values so that each rule is read in one place. Pure; names and reasons
// stay plain text.

// The answers offered after a skip, in order; the chosen one is sent unchanged.
const QStringList &skipReasons();

// The first characters of the first two words, upper-cased; "" for a blank name.
QString initials(const QString &name);
// "Follow-up " and the step (1 without one), "Forward" or "Reply".
QString kindLabel(const Draft &draft);
// The kind badge: the kind, and ", held" for a draft the agent held back.
QString draftKindBadge(const Draft &draft);
// Why the draft is as it is: the hold reason, each gate failure's detail (else its code) and
// the classification's reason, joined with " · "; the ready line without any.
QString draftReasons(const Draft &draft);
// The lead's company, the draft's age and the rules it used, joined with " · ".
QString draftMetaLine(const ReviewDraft &item, const QDateTime &now);
// " Your next draft now follow it." and the like; "" below 1.
QString nextDraftsNote(std::optional<qint64> refreshed);

// "2 of 7 waiting" or "None waiting".
QString draftsTitle(qsizetype index, qsizetype visible);
// The share of the session's drafts handled: (max(index, 0) + gone) ÷ (visible + gone when
// that is 2 or more, else 1).
double draftsProgress(qsizetype index, qsizetype visible, qsizetype gone);
// "4 rules from 12 reviews".
QString learnedButtonText(const SetterTraining &training);
// "Approve your edit  Ctrl+↵" when the trimmed text differs from the trimmed draft.
QString approveTooltip(const QString &text, const QString &body);
// "Sending to Ann in 42s".
QString sendingLineText(const QString &name, int secondsLeft);

// What the teach banner says, the first that applies.
enum class TeachBannerState { undone, training, learned, seenAgain, saved };
TeachBannerState teachBannerState(bool undone, const std::optional<DraftTraining> &taught,
                                  bool trainingEnded);
// The banner's words before the lesson's text (and after it, the note of a new rule).
QString teachBannerLead(TeachBannerState state, const std::optional<DraftTraining> &taught,
                        bool asWritten);

// The drafts history's words.

// The one-line preview of a body: its words joined by single spaces.
QString historyPreview(const QString &body);
// The reason a reviewed draft was skipped; none for none, "" and "rejected".
std::optional<QString> historyReason(const Draft &draft);
// "Picked Super casual" and the like; none for a style without a label ("original").
std::optional<QString> historyPickedBadge(const std::optional<QString> &reviewStyle);
// What the agent learned from the review; none without a learned kind.
std::optional<QString> historyLearnedLine(const Draft &draft);
// "100+ drafts", "1 draft".
QString historyCount(qsizetype n, bool more);
// The empty list's caption of an outcome tab; "" for any other.
QString historyCaption(const QString &tab);

} // namespace vto
