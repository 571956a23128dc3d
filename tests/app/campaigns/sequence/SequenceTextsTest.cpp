/*
 * Checks the wording and measures of the sequence screens as plain functions, with neither a
 * window nor a server: template highlighting, the flow's titles, previews, waits, chips and
 * figures, and the width of the flow column. The larger tests are tables run in a loop, where a
 * scoped trace names the row that failed. The steps for the title, preview, chip and figure checks
 * come from draft(). Expected values are exact strings, so new wording has to be changed here as
 * well.
 */
#include "campaigns/DraftStep.h"
#include "campaigns/sequence/SequenceSteps.h"
#include "campaigns/sequence/flow/FlowNode.h"
#include "campaigns/sequence/flow/FlowTexts.h"

#include "models/campaigns/CampaignStep.h"

#include <gtest/gtest.h>

namespace vto::test {
namespace sequencetextstest {

using Kind = HighlightedTemplate::Kind;
using TemplateRun = HighlightedTemplate::Run;

// A run is start, length and kind, counted in the shown text and not in the template: "Hi
// {{firstName}}," shows "Hi firstName,", so its run is 3, 9.
TEST(HighlightTemplate, ShowsVariablesByNameAndSpintaxByFirstOption) {
  struct Case {
    const char *name;
    QString text;
    QString shown;
    QList<TemplateRun> runs;
  };
  // The dots are one character, so "{Hi|Hello}" shows as a run of 3, and "{|}", whose first option
  // is empty, as a run of 1.
  const QString dots(QChar(0x2026));
  const QList<Case> cases{
      {"plain", "Hello there", "Hello there", {}},
      {"variable", "Hi {{firstName}},", "Hi firstName,", {{3, 9, Kind::variable}}},
      {"fallback hidden", "Hi {{firstName|there}}!", "Hi firstName!", {{3, 9, Kind::variable}}},
      {"spintax then text", "{Hi|Hello} Ada", "Hi" + dots + " Ada", {{0, 3, Kind::spintax}}},
      {"empty options", "a {|} b", "a " + dots + " b", {{2, 1, Kind::spintax}}},
      {"empty double braces", "x {{}} y", "x {{}} y", {}},
      {"single word in braces", "x {word} y", "x {word} y", {}},
      {"lone brace", "x { y", "x { y", {}},
      {"back to back", "{{a}}{{b}}", "ab", {{0, 1, Kind::variable}, {1, 1, Kind::variable}}},
      {"mixed",
       "{{first}} {A|B} {{last|x}}",
       "first A" + dots + " last",
       {{0, 5, Kind::variable}, {6, 2, Kind::spintax}, {9, 4, Kind::variable}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const HighlightedTemplate out = highlightTemplate(c.text);
    EXPECT_EQ(out.text, c.shown);
    EXPECT_EQ(out.runs, c.runs);
  }
}

// Letters the variants A, B, C in the order of the subjects and gives them all the same body. An
// empty list makes a step without variants, a case the titles and previews must cope with.
DraftStep draft(bool sameThread, QStringList subjects, QString body = QString()) {
  DraftStep step;
  step.sameThread = sameThread;
  QChar letter = u'A';
  for (const QString &subject : subjects) {
    DraftVariant variant;
    variant.label = QString(letter);
    letter = QChar(letter.unicode() + 1);
    variant.subject = subject;
    variant.body = body;
    step.variants.append(variant);
  }
  return step;
}

TEST(FlowTexts, TitlesFollowTheThreadAndTheSubjects) {
  struct Case {
    const char *name;
    int index;
    DraftStep step;
    QString firstSubject;
    bool re;
    QString title;
  };
  // The first step is no reply even when its sameThread is set. A reply borrows the first subject,
  // trimmed, as long as its own variants are all blank; if just a later variant has one, the title
  // is "Reply in thread".
  const QList<Case> cases{
      {"first with a subject", 0, draft(true, {"  Quick question\t"}), "", false, "Quick question"},
      {"first blank, same thread", 0, draft(true, {" "}), "", false, "No subject yet"},
      {"first blank, new thread", 0, draft(false, {""}), "", false, "No subject yet"},
      {"reply without subjects", 1, draft(true, {"", " "}), " Intro ", true, "Intro"},
      {"reply, first blank too", 2, draft(true, {""}), "\t", true, "No subject yet"},
      {"reply without variants", 1, draft(true, {}), "Intro", true, "Intro"},
      {"reply, another variant has one", 1, draft(true, {"", "B subject"}), "Intro", false,
       "Reply in thread"},
      {"new thread, blank", 1, draft(false, {""}), "Intro", false, "No subject yet"},
      {"reply with its own", 1, draft(true, {"Follow-up"}), "Intro", false, "Follow-up"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FlowTexts::repliesWithoutSubject(c.index, c.step), c.re);
    EXPECT_EQ(FlowTexts::title(c.index, c.step, c.firstSubject), c.title);
  }
}

TEST(FlowTexts, PreviewIsTheFirstLineThatIsNotBlankAsWritten) {
  struct Case {
    const char *name;
    DraftStep step;
    QString preview;
  };
  // Blank lines are skipped, but the line chosen keeps its leading spaces and its braces. A
  // missing variant and a body of blank lines both give the prompt to write.
  const QList<Case> cases{
      {"no variants", draft(true, {}), "Write this email"},
      {"empty body", draft(true, {"s"}, ""), "Write this email"},
      {"blank lines only", draft(true, {"s"}, "\n  \n\t\n"), "Write this email"},
      {"leading blank lines", draft(true, {"s"}, "\n \n   Hi {{firstName}}\nBye"),
       "   Hi {{firstName}}"},
      {"first line", draft(true, {"s"}, "Hello\nSecond"), "Hello"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FlowTexts::preview(c.step), c.preview);
  }
}

TEST(FlowTexts, WaitsDaysChipsAndFigures) {
  // The largest unit that divides evenly is used: 60 reads as 1 hour, 90 stays in minutes and 1440
  // is 1 day.
  const QList<std::pair<qint64, QString>> waits{
      {0, "Wait 0 days"},    {60, "Wait 1 hour"},  {90, "Wait 90 min"},
      {120, "Wait 2 hours"}, {1440, "Wait 1 day"}, {2880, "Wait 2 days"},
  };
  for (const auto &[minutes, words] : waits) {
    EXPECT_EQ(FlowTexts::waitWords(minutes), words) << minutes;
  }
  // The index counts from zero, so 1 reads as EMAIL 2. The day is rounded: 2.5 gives 3 and 2.49
  // gives 2.
  EXPECT_EQ(FlowTexts::topLine(1, 2.5), QStringLiteral("EMAIL 2 \u00B7 DAY 3"));
  EXPECT_EQ(FlowTexts::topLine(1, 2.49), QStringLiteral("EMAIL 2 \u00B7 DAY 2"));
  EXPECT_EQ(FlowTexts::variantChip(draft(true, {"a"})), QString());
  EXPECT_EQ(FlowTexts::variantChip(draft(true, {"a", "b", "c"})), QStringLiteral("A / B / C"));

  // Figures stay empty both without stats and with nothing sent. From the first email sent they
  // appear, with a zero for replies.
  Stats4 stats;
  EXPECT_EQ(FlowNodeModel::of(0, draft(true, {"a"}), "", 1, stats, false, false).figures,
            QString());
  stats.sent = 1;
  EXPECT_EQ(FlowNodeModel::of(0, draft(true, {"a"}), "", 1, stats, false, false).figures,
            QStringLiteral("1 sent \u00B7 0 replied"));
  EXPECT_EQ(FlowNodeModel::of(0, draft(true, {"a"}), "", 1, std::nullopt, false, false).figures,
            QString());
}

TEST(SequenceSteps, FlowWidthFollowsTheRoomOfBothColumns) {
  // The pairs sit on the edges: 300 up to 779, a jump to 340 at 780, then growth to 440 at 1000,
  // which 1600 does not exceed.
  const QList<std::pair<double, int>> widths{{600, 300}, {779, 300},  {780, 340},
                                             {900, 400}, {1000, 440}, {1600, 440}};
  for (const auto &[room, width] : widths) {
    EXPECT_EQ(SequenceSteps::flowWidth(room), width) << room;
  }
}

} // namespace sequencetextstest
} // namespace vto::test
