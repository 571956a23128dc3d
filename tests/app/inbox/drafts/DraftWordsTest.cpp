/*
 * Checks the functions that turn a draft, its thread and its training result into the words shown
 * around it. They are called directly with plain values, so no window, store or server is
 * involved. Tests that need a draft build it from JSON through one helper, which also runs the
 * parser. Most tests walk a table of cases and name the current one in the failure trace.
 */
#include "inbox/drafts/DraftWords.h"

#include "models/agent/SetterTraining.h"
#include "models/inbox/ReviewDraft.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace vto {
namespace draftwordstest {

// Builds a draft from a minimal valid reply, with the given keys laid over it. Inserting an
// existing key replaces its value, so a case can change the kind or status as well as add fields.
// If parsing fails, the test is marked failed and goes on with an empty draft instead of reading
// an empty optional.
Draft draftOf(const QJsonObject &extra) {
  QJsonObject json{
      {"id", "d1"}, {"threadId", "t1"}, {"kind", "reply"}, {"body", "Hi"}, {"status", "pending"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    json.insert(it.key(), it.value());
  }
  auto draft = Draft::fromJson(json);
  EXPECT_TRUE(draft.has_value());
  return draft ? *draft : Draft{};
}

TEST(DraftWords, InitialsTakeTheFirstCharacterOfTheFirstTwoWords) {
  struct Case {
    QString name;
    QString initials;
  };
  // Any run of whitespace separates words, and blank names give no initials. A character can be
  // more than one code unit: the decomposed e keeps its combining accent, and the sharp s becomes
  // two letters in upper case.
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"ann", "A"},
      {"ann marie stone", "AM"},
      {"ann\tmarie", "AM"},
      {"ann\nmarie", "AM"},
      {"  ann   marie  ", "AM"},
      {QString::fromUtf8("\u00e9lodie roux"), QString::fromUtf8("\u00c9R")},
      {QStringLiteral("e\u0301lodie"), QStringLiteral("E\u0301")},
      {QString::fromUtf8("\u00dfler"), "SS"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(initials(c.name), c.initials);
  }
}

TEST(DraftWords, KindLabelAndBadgeFollowKindStepAndHold) {
  struct Case {
    QJsonObject draft;
    QString label;
    QString badge;
  };
  // Kind and status are matched exactly, case included, so "Followup" falls back to Reply and
  // "Held" adds nothing to the badge. A follow-up without a step counts as the first. Only the
  // badge mentions the hold; the label stays the same.
  const Case cases[] = {
      {{{"kind", "followup"}, {"step", 3}}, "Follow-up 3", "Follow-up 3"},
      {{{"kind", "followup"}}, "Follow-up 1", "Follow-up 1"},
      {{{"kind", "forward"}}, "Forward", "Forward"},
      {{{"kind", "reply"}}, "Reply", "Reply"},
      {{{"kind", ""}}, "Reply", "Reply"},
      {{{"kind", "Followup"}}, "Reply", "Reply"},
      {{{"kind", "followup"}, {"step", 2}, {"status", "held"}}, "Follow-up 2", "Follow-up 2, held"},
      {{{"kind", "reply"}, {"status", "Held"}}, "Reply", "Reply"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.badge.toStdString());
    const Draft draft = draftOf(c.draft);
    EXPECT_EQ(kindLabel(draft), c.label);
    EXPECT_EQ(draftKindBadge(draft), c.badge);
  }
}

TEST(DraftWords, ReasonsListHoldGateAndClassificationInOrder) {
  struct Case {
    const char *name;
    QJsonObject draft;
    QString reasons;
  };
  // The first failure has no detail, so its code is shown; the second has one, which takes the
  // place of the code c2.
  const QJsonArray failures{QJsonObject{{"code", "price_mentioned"}},
                            QJsonObject{{"code", "c2"}, {"detail", "Too long"}}};
  // The default sentence appears only when no reason is left, and an empty hold reason counts as
  // none.
  const Case cases[] = {
      {"none", {}, QStringLiteral("The AI\u2019s draft, ready for you.")},
      {"an empty hold reason",
       {{"holdReason", ""}},
       QStringLiteral("The AI\u2019s draft, ready for you.")},
      {"all three",
       {{"holdReason", "Asked about price"},
        {"gate", QJsonObject{{"failures", failures}}},
        {"strategy", QJsonObject{{"classification", QJsonObject{{"reason", "Interested"}}}}}},
       QStringLiteral(
           "Asked about price \u00B7 price_mentioned \u00B7 Too long \u00B7 Interested")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(draftReasons(draftOf(c.draft)), c.reasons);
  }
}

TEST(DraftWords, MetaLineKeepsThePartsThatArePresent) {
  // A fixed time one hour after the draft's creation keeps the result independent of the clock.
  const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
  struct Case {
    const char *name;
    std::optional<QString> company;
    std::optional<qint64> lessons;
    QStringList tail; // after the time
    bool startsWithTime;
  };
  // An empty company and a count of zero rules are dropped just like missing ones, so no empty
  // part is left between separators.
  const Case cases[] = {
      {"no lead", std::nullopt, std::nullopt, {}, true},
      {"an empty company", QString(), 0, {}, true},
      {"one rule", QStringLiteral("Acme"), 1, {"Written with your 1 rule"}, false},
      {"two rules", QStringLiteral("Acme"), 2, {"Written with your 2 rules"}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ReviewDraft item;
    item.draft = draftOf({{"createdAt", "2026-03-02T08:00:00Z"}});
    item.draft.lessonsUsed = c.lessons;
    if (c.company) {
      item.thread.lead = InboxThread::LeadRef{};
      item.thread.lead->company = c.company;
    }
    const QStringList parts = draftMetaLine(item, now).split(QStringLiteral(" \u00B7 "));
    // Index of the time part, which comes after the company when there is one. With Acme and two
    // rules the line has 1 + 1 + 1 = 3 parts, and the tail starts at index 2. The wording of the
    // time itself isn't checked.
    const qsizetype time = c.startsWithTime ? 0 : 1;
    EXPECT_EQ(parts.size(), time + 1 + c.tail.size());
    if (!c.startsWithTime) {
      EXPECT_EQ(parts[0], "Acme");
    }
    EXPECT_EQ(parts.mid(time + 1), c.tail);
  }
}

TEST(DraftWords, HeaderTitleProgressAndLearnedButton) {
  // The index counts from zero and the title from one; -1 stands for no current draft.
  EXPECT_EQ(draftsTitle(0, 5), "1 of 5 waiting");
  EXPECT_EQ(draftsTitle(-1, 0), "None waiting");
  struct Progress {
    qsizetype index, visible, gone;
    double fraction;
  };
  // The fraction is the drafts gone plus the index, over the drafts gone plus those visible: 2
  // gone and 3 visible at index 0 give 2 / 5 = 0.4. An index of -1 adds nothing, so 5 gone and
  // none visible give 1. With nothing gone or visible the result is 0, not a division by zero.
  for (const Progress &p :
       {Progress{0, 5, 0, 0.0}, Progress{0, 3, 2, 0.4}, Progress{-1, 0, 5, 1.0},
        Progress{-1, 0, 0, 0.0}, Progress{0, 1, 0, 0.0}, Progress{1, 3, 0, 1.0 / 3.0}}) {
    EXPECT_DOUBLE_EQ(draftsProgress(p.index, p.visible, p.gone), p.fraction);
  }
  SetterTraining training;
  training.record.rules = 1;
  training.record.total = 12;
  EXPECT_EQ(learnedButtonText(training), "1 rule from 12 reviews");
  training.record.rules = 4;
  training.record.total = 1;
  EXPECT_EQ(learnedButtonText(training), "4 rules from 1 review");
}

TEST(DraftWords, ApproveTooltipAndSendingLine) {
  // A newline at the end doesn't make the text an edit.
  EXPECT_EQ(approveTooltip("Hi there\n", "Hi there"), QStringLiteral("Approve  Ctrl+\u21B5"));
  EXPECT_EQ(approveTooltip("Hey there", "Hi there"),
            QStringLiteral("Approve your edit  Ctrl+\u21B5"));
  EXPECT_EQ(sendingLineText("<b>Ann</b>", 42), "Sending to <b>Ann</b> in 42s");
}

TEST(DraftWords, TheTeachBannerSaysTheFirstStateThatApplies) {
  // Makes a training result. The lesson's count of 3 is the number that the "Seen 3 times now"
  // lead repeats.
  const auto result = [](bool done, std::optional<QString> kind, bool lesson,
                         std::optional<qint64> refreshed = {}) {
    DraftTraining taught;
    taught.done = done;
    taught.kind = kind;
    if (lesson) {
      taught.lesson = DraftTraining::Lesson{QStringLiteral("l1"), QStringLiteral("Be brief."), 3};
    }
    taught.refreshed = refreshed;
    return std::optional(taught);
  };
  struct Case {
    const char *name;
    bool undone;
    std::optional<DraftTraining> taught;
    bool ended;
    bool asWritten;
    TeachBannerState state;
    QString lead;
  };
  // The first row sets everything at once to show that undone outranks the rest. After that,
  // training lasts until the result is done or the polling has ended, so a lesson that arrived
  // with done still false is shown once polling ends. A known kind needs its lesson to be
  // announced; otherwise the banner only says saved.
  const Case cases[] = {
      {"undone wins", true, result(true, "new", true), true, false, TeachBannerState::undone,
       QStringLiteral("Undone. Your AI won\u2019t use that rule.")},
      {"no answer yet", false, std::nullopt, false, false, TeachBannerState::training,
       QStringLiteral("Training your AI\u2026")},
      {"a new rule not done", false, result(false, "new", true), false, false,
       TeachBannerState::training, QStringLiteral("Training your AI\u2026")},
      {"a new rule", false, result(true, "new", true), false, false, TeachBannerState::learned,
       "Learned: "},
      {"a new rule, the poll ended undone", false, result(false, "new", true), true, false,
       TeachBannerState::learned, "Learned: "},
      {"seen again", false, result(true, "same", true), false, false, TeachBannerState::seenAgain,
       "Seen 3 times now: "},
      {"ended with nothing, as written", false, std::nullopt, true, true, TeachBannerState::saved,
       "Your AI got this one right. Saved to its training."},
      {"a kind without a lesson", false, result(true, "new", false), false, false,
       TeachBannerState::saved, QStringLiteral("Saved to your AI\u2019s training.")},
      {"another kind", false, result(true, "other", true), false, false, TeachBannerState::saved,
       QStringLiteral("Saved to your AI\u2019s training.")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const TeachBannerState state = teachBannerState(c.undone, c.taught, c.ended);
    EXPECT_EQ(state, c.state);
    // The as-written flag changes the wording and has no part in choosing the state. The lead must
    // also cope with no training result, as in the training and saved rows.
    EXPECT_EQ(teachBannerLead(state, c.taught, c.asWritten), c.lead);
  }
  // No count and a count of zero both give no note. Other notes begin with a space, so they can be
  // joined to a sentence before them.
  EXPECT_EQ(nextDraftsNote(std::nullopt), "");
  EXPECT_EQ(nextDraftsNote(0), "");
  EXPECT_EQ(nextDraftsNote(1), " Your next draft now follow it.");
  EXPECT_EQ(nextDraftsNote(4), " Your next 4 drafts now follow it.");
}

TEST(DraftWords, SkipReasonsInTheirOrder) {
  // The extra parentheses keep the macro from splitting the list at its commas. Comparing whole
  // lists checks the order as well as the words.
  EXPECT_EQ(skipReasons(), (QStringList{"Wrong tone", "Wrong facts", "Too long", "Too pushy",
                                        QStringLiteral("Shouldn\u2019t reply")}));
}

} // namespace draftwordstest
} // namespace vto
