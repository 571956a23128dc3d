/*
 * Feeds thread JSON through InboxThread into a ThreadCard and checks what the card would show,
 * when two cards count as equal, and which colours it paints. The cards are built directly in each
 * test, so nothing here opens a window, talks to a server or goes through the inbox store. The
 * text checks read the card's accessors; the colour checks paint a card into an image through
 * prepare and paint, then read single pixels back.
 */
#include "InboxFixture.h"

#include "inbox/ThreadCard.h"

#include "api/Format.h"
#include "design/foundation/Palette.h"

#include <QPainter>

namespace vto::test {
namespace threadcardtest {

// --- The row ----------------------------------------------------------------------------------

InboxThread threadOf(const QJsonObject &extra) {
  // The result is dereferenced unchecked, so extra must leave a thread that still parses.
  return *InboxThread::fromJson(threadJson("t1", extra));
}

TEST(ThreadCardTest, PillsLinesAndAccessibleNames) {
  struct Case {
    const char *name;
    QJsonObject thread;
    std::optional<QString> label;
    std::optional<QString> status; // the status pill
    std::optional<QString> drafts;
    QString preview;
    QString time;
    QString accessible;
  };
  const QString contact = QStringLiteral("t1@contact.io");
  // A label beats the bounce: with both, the pill reads Interested. The kind must match exactly,
  // so Bounce and bounced give no pill. The accessible name follows the label and not the pill,
  // which is why a bounce without a label is still announced as having no status. The preview goes
  // from snippet to subject to a fixed text, and an empty snippet is passed over while a single
  // space is not.
  const Case cases[] = {
      {"a label beside a bounce",
       {{"kind", "bounce"}},
       "Interested",
       "Interested",
       {},
       "Re: t1",
       "",
       contact + ", Interested"},
      {"a bounce without a label",
       {{"kind", "bounce"}},
       {},
       "Bounce",
       {},
       "Re: t1",
       "",
       contact + ", no status"},
      {"Bounce with a capital",
       {{"kind", "Bounce"}},
       {},
       {},
       {},
       "Re: t1",
       "",
       contact + ", no status"},
      {"bounced", {{"kind", "bounced"}}, {}, {}, {}, "Re: t1", "", contact + ", no status"},
      {"no drafts", {{"pendingDrafts", 0}}, {}, {}, {}, "Re: t1", "", contact + ", no status"},
      {"negative drafts",
       {{"pendingDrafts", -2}},
       {},
       {},
       {},
       "Re: t1",
       "",
       contact + ", no status"},
      {"one draft",
       {{"pendingDrafts", 1}},
       {},
       {},
       "AI draft",
       "Re: t1",
       "",
       contact + ", no status"},
      {"two drafts",
       {{"pendingDrafts", 2}},
       {},
       {},
       "2 AI drafts",
       "Re: t1",
       "",
       contact + ", no status"},
      {"twelve drafts",
       {{"pendingDrafts", 12}},
       {},
       {},
       "12 AI drafts",
       "Re: t1",
       "",
       contact + ", no status"},
      {"a snippet of one space", {{"snippet", " "}}, {}, {}, {}, " ", "", contact + ", no status"},
      {"an empty snippet", {{"snippet", ""}}, {}, {}, {}, "Re: t1", "", contact + ", no status"},
      {"nothing to show", {{"subject", ""}}, {}, {}, {}, "(no text)", "", contact + ", no status"},
      {"markup stays text",
       {{"subject", "<b>x</b>"}},
       {},
       {},
       {},
       "<b>x</b>",
       "",
       contact + ", no status"},
      {"a time and unread",
       {{"lastMessageAt", "2026-03-05T15:07:00Z"}, {"unread", true}, {"contactName", "Ada"}},
       "Won",
       "Won",
       {},
       "Re: t1",
       "5 March 2026 at 3:07",
       "Ada, Won, unread"},
  };
  // Fixes the locale and time zone so that 15:07 UTC does not read differently from machine to
  // machine; the reset after the loop keeps this from later tests.
  Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), {}});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ThreadCard card(threadOf(c.thread), false, c.label, BadgeTone::success, 400);
    const auto status = card.statusPill();
    EXPECT_EQ(status ? std::optional(status->first) : std::nullopt, c.status);
    EXPECT_EQ(card.draftPill(), c.drafts);
    EXPECT_EQ(card.preview(), c.preview);
    // The day-period marker's spacing is ICU's.
    EXPECT_EQ(card.timeText().left(c.time.size()), c.time);
    // An empty expected time makes the prefix check above pass whatever the text is, so emptiness
    // is compared on its own.
    EXPECT_EQ(card.timeText().isEmpty(), c.time.isEmpty());
    EXPECT_EQ(card.accessibleName(), c.accessible);
  }
  Format::resetEnvironment();
  // The card is given the neutral tone, so danger can only come from the bounce itself.
  const ThreadCard bounce(threadOf({{"kind", "bounce"}}), false, std::nullopt, BadgeTone::neutral,
                          400);
  EXPECT_EQ(bounce.statusPill()->second, BadgeTone::danger);
}

TEST(ThreadCardTest, EqualInputsMakeEqualCards) {
  const InboxThread thread = threadOf({});
  InboxThread unread = thread;
  unread.unread = true;
  // The first card below is built from the same inputs; the others each change one of them:
  // unread, selection, label, then tone.
  const ThreadCard card(thread, false, QStringLiteral("Won"), BadgeTone::success, 400);
  EXPECT_TRUE(
      card.equals(ThreadCard(thread, false, QStringLiteral("Won"), BadgeTone::success, 400)));
  EXPECT_FALSE(
      card.equals(ThreadCard(unread, false, QStringLiteral("Won"), BadgeTone::success, 400)));
  EXPECT_FALSE(
      card.equals(ThreadCard(thread, true, QStringLiteral("Won"), BadgeTone::success, 400)));
  EXPECT_FALSE(card.equals(ThreadCard(thread, false, std::nullopt, BadgeTone::success, 400)));
  EXPECT_FALSE(
      card.equals(ThreadCard(thread, false, QStringLiteral("Won"), BadgeTone::danger, 400)));
}

TEST(ThreadCardTest, SelectedHoveredAndUnreadLooks) {
  InboxThread thread = threadOf({});
  InboxThread unread = thread;
  unread.unread = true;
  struct Case {
    const char *name;
    InboxThread thread;
    bool selected;
    // Hover is handed to paint, not to the constructor, so one card can be drawn both ways.
    bool lit;
    std::optional<ThemedColor> fill; // inside the card, away from the text
    ThemedColor edge;                // the card's leading edge, half way down
  };
  // The last row is unread, selected and lit at once, so it shows that selection decides both
  // colours over the other two.
  const Case cases[] = {
      {"plain", thread, false, false, std::nullopt, Palette::borderSubtle},
      {"hovered", thread, false, true, Palette::rowHover, Palette::borderSubtle},
      {"unread", unread, false, false, std::nullopt, Palette::borderStrong},
      {"selected and hovered", unread, true, true, Palette::brandSoft, Palette::brandText},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ThreadCard card(c.thread, c.selected, std::nullopt, BadgeTone::neutral, 300);
    QImage image(300, int(ThreadCard::rowHeight), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      // The enclosing block ends the painter before the pixels are read.
      QPainter painter(&image);
      card.prepare(ColorScheme::light)
          ->paint(painter, QRectF(0, 0, 300, ThreadCard::rowHeight), c.lit, image.rect());
    }
    // A colour as it comes out over the white under the card.
    const auto overWhite = [](const ThemedColor &color) {
      QImage dot(1, 1, QImage::Format_ARGB32_Premultiplied);
      dot.fill(Qt::white);
      QPainter painter(&dot);
      painter.fillRect(QRect(0, 0, 1, 1), color.resolved(ColorScheme::light));
      painter.end();
      return dot.pixelColor(0, 0).rgb();
    };
    const QRgb inside = image.pixelColor(280, 100).rgb();
    EXPECT_EQ(inside, c.fill ? overWhite(*c.fill) : QColor(Qt::white).rgb());
    // The match is exact, so a change to the card's inset or edge width can move the edge off this
    // pixel.
    EXPECT_EQ(image.pixelColor(12, 54).rgb(), overWhite(c.edge));
  }
}

} // namespace threadcardtest
} // namespace vto::test
