/*
 * Checks what a message card shows for a given message, thread and optional draft: badge, sender
 * line, time, text, folded quote and painted edges. Small helpers build the three inputs from
 * JSON, starting from plain defaults that a case overrides with only the fields it is about. Cards
 * are constructed directly, without a main window, and are then read through their accessors,
 * their child widgets or a grabbed image. The table-driven tests build a new card for each case,
 * so those cases do not depend on their order.
 */
#include "InboxFixture.h"

#include "inbox/MessageCard.h"

#include "api/Format.h"
#include "design/controls/VtoPill.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/widgets/MailTextView.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

namespace vto::test {
namespace messagecardtest {

// The parse result is dereferenced unchecked here and in the two helpers below, so the extra
// fields have to leave JSON that still parses.
InboxThread cardThread(const QJsonObject &extra = {}) {
  return *InboxThread::fromJson(threadJson("t1", extra));
}

// Fields in extra win over the defaults: passing only a state of failed gives a received message
// with the body Hello that has failed.
InboxMessage cardMessage(const QJsonObject &extra) {
  return *InboxMessage::fromJson(merged({{"id", "m1"},
                                         {"direction", "in"},
                                         {"state", "received"},
                                         {"body", "Hello"},
                                         {"at", "2026-03-02T10:15:00Z"}},
                                        extra));
}

// Allows for small differences in painting: each channel may be off by up to 12, so a red of 200
// matches 212 but not 213. Alpha is not compared.
bool cardNear(const QColor &a, const QColor &b) {
  return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
         std::abs(a.blue() - b.blue()) <= 12;
}

Draft cardDraft(const QJsonObject &extra) {
  return *Draft::fromJson(merged(draftJson("d1", "sent"), extra));
}

TEST(MessageCardTest, BadgeByDirectionKindStateAndDraft) {
  struct Case {
    const char *name;
    QJsonObject message;
    // No value means the message has no draft at all, while an empty object means a draft with the
    // fixture's defaults. For a sent message that is the difference between Outbound reply and AI
    // reply.
    std::optional<QJsonObject> draft;
    QString text;
    BadgeTone tone;
    bool failed;
  };
  const QJsonObject out{{"direction", "out"}, {"state", "sent"}};
  // Together the cases fix which rule wins. A failure, or the state unknown, replaces the badge of
  // a sent message even when it has a draft, but a received one keeps its badge and only reports
  // isFailed. A follow-up outranks a human source, and a human source outranks an edit. Values
  // match exactly, so Bounce and OUT end as an ordinary inbound reply. A missing step counts as 1.
  const Case cases[] = {
      {"bounce", {{"kind", "bounce"}}, {}, "Bounce", BadgeTone::danger, false},
      {"auto-reply", {{"kind", "auto_reply"}}, {}, "Auto-reply", BadgeTone::neutral, false},
      {"an ordinary reply", {{"kind", "reply"}}, {}, "Inbound reply", BadgeTone::neutral, false},
      {"no kind", {}, {}, "Inbound reply", BadgeTone::neutral, false},
      {"Bounce in capitals", {{"kind", "Bounce"}}, {}, "Inbound reply", BadgeTone::neutral, false},
      {"OUT is received", {{"direction", "OUT"}}, {}, "Inbound reply", BadgeTone::neutral, false},
      {"received but failed", {{"state", "failed"}}, {}, "Inbound reply", BadgeTone::neutral, true},
      {"sent and failed with an AI draft", merged(out, {{"state", "failed"}}), QJsonObject{},
       "Failed", BadgeTone::danger, true},
      {"sent in state unknown",
       merged(out, {{"state", "unknown"}}),
       {},
       "Failed",
       BadgeTone::danger,
       true},
      {"sent without a draft", out, {}, "Outbound reply", BadgeTone::info, false},
      {"follow-up without a step", out, QJsonObject{{"kind", "followup"}}, "AI follow-up #1",
       BadgeTone::brand, false},
      {"follow-up step 3", out, QJsonObject{{"kind", "followup"}, {"step", 3}}, "AI follow-up #3",
       BadgeTone::brand, false},
      {"a person's follow-up is still a follow-up", out,
       QJsonObject{{"kind", "followup"}, {"source", "human"}}, "AI follow-up #1", BadgeTone::brand,
       false},
      {"forward", out, QJsonObject{{"kind", "forward"}}, "Forwarded", BadgeTone::neutral, false},
      {"human, edited", out, QJsonObject{{"source", "human"}, {"edited", true}}, "Manual reply",
       BadgeTone::success, false},
      {"AI, edited", out, QJsonObject{{"edited", true}}, "AI reply (edited)", BadgeTone::info,
       false},
      {"AI, not edited", out, QJsonObject{{"edited", false}}, "AI reply", BadgeTone::info, false},
      {"AI, edited absent", out, QJsonObject{}, "AI reply", BadgeTone::info, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const MessageCard card(cardMessage(c.message), cardThread(),
                           c.draft ? std::optional(cardDraft(*c.draft)) : std::nullopt);
    EXPECT_EQ(card.badge(), std::pair(c.text, c.tone));
    EXPECT_EQ(card.isFailed(), c.failed);
    const auto *pill = card.findChild<VtoPill *>();
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->text(), c.text);
    EXPECT_EQ(pill->tone(), c.tone);
  }
}

// Absent and empty are different here. A received message with neither name nor address falls back
// to the contact's name, then the lead's, then the contact address, but an address that is present
// and empty gives an empty line. A sent message likewise replaces an absent address or subject
// with the thread's, and keeps empty ones, so that only the separator is left.
TEST(MessageCardTest, SenderLineAndItsFallbacks) {
  const struct {
    const char *name;
    QJsonObject message;
    QJsonObject thread;
    QString sender;
  } cases[] = {
      {"name and address",
       {{"fromName", "Ada"}, {"fromAddress", "ada@x.io"}},
       {},
       "Ada <ada@x.io>"},
      {"name alone", {{"fromName", "Ada"}}, {}, "Ada"},
      {"empty name", {{"fromName", ""}, {"fromAddress", "ada@x.io"}}, {}, "ada@x.io"},
      {"empty address", {{"fromAddress", ""}}, {{"contactName", "Ada"}}, ""},
      {"neither: the contact's name", {}, {{"contactName", "Ada Lovelace"}}, "Ada Lovelace"},
      {"neither: the lead's name",
       {},
       {{"contactName", ""}, {"lead", QJsonObject{{"id", "l1"}, {"fullName", "Lead Name"}}}},
       "Lead Name"},
      {"neither: the contact address", {}, {}, "t1@contact.io"},
      {"sent with address and subject",
       {{"direction", "out"}, {"fromAddress", "me@north.io"}, {"subject", "Hi"}},
       {},
       "me@north.io \u00B7 Hi"},
      {"sent without address or subject",
       {{"direction", "out"}},
       {},
       "sales@north.io \u00B7 Re: t1"},
      {"sent with empty ones",
       {{"direction", "out"}, {"fromAddress", ""}, {"subject", ""}},
       {},
       " \u00B7 "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const MessageCard card(cardMessage(c.message), cardThread(c.thread), std::nullopt);
    EXPECT_EQ(card.sender(), c.sender);
  }
}

// A quote starts at a line whose first visible character is >, at a line from On to wrote:, or at
// the original message rule, all in exact case. Both parts are trimmed, so an indented > old is
// quoted without its indent. With nothing but blanks before the quote the body stays whole, or the
// card would have no text to show. A carriage return after wrote: keeps that line from matching,
// while a > line still does.
TEST(MessageCardTest, QuotedHistoryIsFoldedAtTheFirstQuoteLine) {
  const struct {
    const char *name;
    QString body;
    QString text;
    std::optional<QString> quoted;
  } cases[] = {
      {"no quote", "  Thanks!\n\n", "Thanks!", {}},
      {"first line quoted", "> old\nnew", "> old\nnew", {}},
      {"attribution and quote", "Thanks a lot\n\nOn Mon, Ada wrote:\n> hi", "Thanks a lot",
       "On Mon, Ada wrote:\n> hi"},
      {"blank before the quote", "\n\n> old", "> old", {}},
      {"indented quote", "New\n \t> old", "New", "> old"},
      {"capitals", "New\nON Mon, Ada WROTE:\nmore", "New\nON Mon, Ada WROTE:\nmore", {}},
      {"wrote: without On", "New\nAda wrote:\nmore", "New\nAda wrote:\nmore", {}},
      {"attribution as the last line", "New\nOn Mon, Ada wrote:", "New", "On Mon, Ada wrote:"},
      {"wrote: with a space", "New\nOn Mon, Ada wrote: \nx", "New", "On Mon, Ada wrote: \nx"},
      {"CR endings: > still quotes", "New\r\n> old\r\n", "New", "> old"},
      {"CR endings: the attribution does not",
       "New\r\nOn Mon, Ada wrote:\r\nmore",
       "New\r\nOn Mon, Ada wrote:\r\nmore",
       {}},
      {"original message", "Sure\n-----Original Message-----\nFrom: x", "Sure",
       "-----Original Message-----\nFrom: x"},
      {"original message in other case",
       "Sure\n-----original message-----",
       "Sure\n-----original message-----",
       {}},
      {"empty body", "", "", {}},
      {"only a quote mark after text", "Hi\n>", "Hi", ">"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MessageCard::splitQuoted(c.body), (MessageCard::Split{c.text, c.quoted}));
  }
}

TEST(MessageCardTest, TheToggleUnfoldsAndFoldsTheQuote) {
  MessageCard card(cardMessage({{"body", "Thanks a lot\n\nOn Mon, Ada wrote:\n> hi"}}),
                   cardThread(), std::nullopt);
  card.resize(520, 300);
  card.show();
  ASSERT_NE(card.quoteToggle(), nullptr);
  EXPECT_FALSE(card.showQuoted());
  EXPECT_EQ(card.textView()->shownText(), "Thanks a lot");
  EXPECT_EQ(card.quoteToggle()->text(), "Show quoted text");
  EXPECT_EQ(card.quoteToggle()->cursor().shape(), Qt::PointingHandCursor);
  // The quoted view may not exist before the first unfolding, so null counts as hidden. After
  // folding again it is kept and only hidden, and isVisibleTo judges that relative to the card.
  EXPECT_TRUE(card.quotedView() == nullptr || !card.quotedView()->isVisibleTo(&card));

  QTest::mouseClick(card.quoteToggle(), Qt::LeftButton);
  EXPECT_TRUE(card.showQuoted());
  EXPECT_EQ(card.quoteToggle()->text(), "Hide quoted text");
  EXPECT_TRUE(card.quotedView()->isVisibleTo(&card));
  EXPECT_EQ(card.quotedView()->shownText(), "On Mon, Ada wrote:\n> hi");

  QTest::mouseClick(card.quoteToggle(), Qt::LeftButton);
  EXPECT_FALSE(card.showQuoted());
  EXPECT_EQ(card.quoteToggle()->text(), "Show quoted text");
  EXPECT_FALSE(card.quotedView()->isVisibleTo(&card));

  // Without a quote there is no toggle, whatever is asked.
  MessageCard plain(cardMessage({{"body", "> all quoted"}}), cardThread(), std::nullopt);
  // The body begins with its quote, so splitQuoted has nothing to fold away and the card gets no
  // toggle.
  EXPECT_EQ(plain.quoteToggle(), nullptr);
  plain.setShowQuoted(true);
  EXPECT_FALSE(plain.showQuoted());
}

// With an empty body the text comes from the HTML: the link keeps its label and its target, the
// escaped > is decoded, and the script's content appears in neither part. The paragraphs become
// lines, so the attribution is found as in plain text.
TEST(MessageCardTest, AnHtmlOnlyMailShowsItsTextWithTheQuoteFolded) {
  MessageCard card(cardMessage({{"body", ""},
                                {"html", "<p>Sounds good, <a href=\"https://north.io/b\">book "
                                         "here</a></p><p>On Mon, Ada wrote:</p>"
                                         "<blockquote>&gt; earlier</blockquote>"
                                         "<script>steal()</script>"}}),
                   cardThread(), std::nullopt);
  EXPECT_EQ(card.textView()->shownText(), "Sounds good, book here");
  ASSERT_EQ(card.textView()->mailText().links.size(), 1);
  EXPECT_EQ(card.textView()->mailText().links[0].url, QUrl("https://north.io/b"));
  EXPECT_EQ(card.quotedText().text, "On Mon, Ada wrote:\n> earlier");
  card.setShowQuoted(true);
  ASSERT_NE(card.quotedView(), nullptr);
  EXPECT_EQ(card.quotedView()->shownText(), "On Mon, Ada wrote:\n> earlier");
}

TEST(MessageCardTest, FailedBorderAndSentBarAsDrawn) {
  const struct {
    const char *name;
    QJsonObject message;
    bool redBorder;
    bool bar;
  } cases[] = {
      {"received", {}, false, false},
      {"received, failed", {{"state", "failed"}}, true, false},
      {"sent", {{"direction", "out"}}, false, true},
      {"sent, unknown", {{"direction", "out"}, {"state", "unknown"}}, true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    MessageCard card(cardMessage(c.message), cardThread(), std::nullopt);
    // The scheme is fixed because the expected colours below are resolved for light.
    forceScheme(&card, ColorScheme::light);
    card.resize(400, 160);
    const QImage image = card.grab().toImage();
    // The middle of the topmost pixel row shows the border, well away from the corners. Comparing
    // booleans also makes a case fail when red appears where none is expected.
    const QColor top = image.pixelColor(image.width() / 2, 0);
    const QColor danger = Palette::danger.resolved(ColorScheme::light);
    EXPECT_EQ(cardNear(top, danger), c.redBorder) << top.name().toStdString();
    // One pixel in from the left, at half height, is where the bar of a sent message is painted.
    // The bar follows the direction and the border follows the failure, so a sent message in state
    // unknown has both.
    const QColor edge = image.pixelColor(1, image.height() / 2);
    const QColor brand = Palette::brand.resolved(ColorScheme::light);
    EXPECT_EQ(cardNear(edge, brand), c.bar) << edge.name().toStdString();
  }
}

TEST(MessageCardTest, TimeIsTheMessagesDayAndHourOrItsRawText) {
  const MessageCard card(cardMessage({{"at", "2026-03-02T10:15:00Z"}}), cardThread(), std::nullopt);
  // The expected text comes from Format::when itself, so this checks that the card uses it and not
  // how a time is written. Text that is no time, such as yesterday, is shown unchanged.
  EXPECT_EQ(card.timeText(), Format::when("2026-03-02T10:15:00Z"));
  const MessageCard raw(cardMessage({{"at", "yesterday"}}), cardThread(), std::nullopt);
  EXPECT_EQ(raw.timeText(), "yesterday");
}

} // namespace messagecardtest
} // namespace vto::test
