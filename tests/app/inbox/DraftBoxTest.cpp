/*
 * Tests the box that shows an AI draft and lets a member approve, edit or reject it, then pictures
 * such boxes among message cards. Most tests build a box on the fixture's inbox, press its buttons
 * or call the same steps directly, and compare the bodies the server recorded. Held answers keep a
 * request open, so the busy state, a refusal by the store and the removal of a box can be checked
 * in between. Edit and cancel change the height over time, so layout is measured once the box's
 * height limits are released. Viewers get the draft without buttons.
 */
#include "InboxFixture.h"

#include "inbox/DraftBox.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoTextArea.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "inbox/MessageCard.h"
#include "overlays/widgets/MailTextView.h"

#include "support/LookChecks.h"

#include <QDir>
#include <QVBoxLayout>

#include <QPlainTextEdit>
#include <QTest>

namespace vto::test {
namespace draftboxtest {

// The extra fields are merged last, so a case can replace even the default body. Tests that
// compare edits rely on that body being "Happy to help.".
Draft boxDraft(const QJsonObject &extra = {}) {
  return *Draft::fromJson(merged(draftJson("d1"), merged({{"body", "Happy to help."}}, extra)));
}

class DraftBoxTest : public InboxFixture {
protected:
  // The approval is answered, but the job and thread requests that may follow are left stalled. A
  // box that becomes idle here has therefore not waited for the sending job to finish.
  void answerApprovals() {
    server.on("POST", draftPath("d1", "/approve"))
        .json(202, QJsonObject{{"draft", draftJson("d1", "approved")}, {"jobId", "j1"}});
    server.on("GET", jobPath("j1")).stall();
    server.on("GET", threadPath("t1")).stall();
  }

  // The bodies of the approvals recorded so far; an approval without an edit appears as an empty
  // object.
  QList<QJsonObject> approvals() const {
    QList<QJsonObject> out;
    for (const RecordedRequest &request : requestsTo("POST", draftPath("d1", "/approve"))) {
      out << bodyOf(request);
    }
    return out;
  }

  static void typeInto(DraftBox &box, const QString &text) {
    // A failed assertion here leaves just this helper, not the calling test, which would go on
    // without the text typed.
    ASSERT_NE(box.editor(), nullptr);
    box.editor()->editor()->setPlainText(text);
  }
};

TEST_F(DraftBoxTest, HeaderSaysTheStateReasonAndDueTime) {
  signedIn(Role::member);
  // The expected due text is worked out from the fixture's clock, not the real time, so this fixed
  // date gives the same result on any day.
  const QString due = "2026-03-04T12:00:00Z";
  const struct {
    const char *name;
    QJsonObject draft;
    QString title;
    QString reason;
    bool due;
    bool subject;
  } cases[] = {
      {"pending, bare", {}, "AI draft waiting for approval", "", false, false},
      {"held with a reason and due time",
       {{"status", "held"}, {"holdReason", "Asks about pricing"}, {"dueAt", due}},
       "AI draft, held",
       "\u00B7 Asks about pricing",
       true,
       false},
      {"Held in capitals is not held",
       {{"status", "Held"}},
       "AI draft waiting for approval",
       "",
       false,
       false},
      {"with a subject",
       {{"subject", "Re: pricing"}},
       "AI draft waiting for approval",
       "",
       false,
       true},
      {"an empty subject", {{"subject", ""}}, "AI draft waiting for approval", "", false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    DraftBox box(&inbox(), boxDraft(c.draft));
    EXPECT_EQ(box.title(), c.title);
    EXPECT_EQ(box.reasonText(), c.reason);
    EXPECT_EQ(box.dueText(),
              c.due ? QStringLiteral("Due ") + Format::relative(due, clock.now()) : QString());
    // The accessors could be right while nothing is displayed, so the text blocks inside the box
    // are read as well. An empty subject must not count as one, and the status match is
    // case-sensitive: "Held" reads as waiting for approval.
    QStringList texts;
    for (const TextBlock *block : box.findChildren<TextBlock *>()) {
      texts << block->text();
    }
    EXPECT_TRUE(texts.contains(c.title));
    EXPECT_EQ(texts.contains("Re: pricing"), c.subject);
    EXPECT_EQ(box.bodyView()->shownText(), "Happy to help.");
  }
}

TEST_F(DraftBoxTest, ApprovesAsWrittenOrWithTheTrimmedEdit) {
  signedIn(Role::member);
  answerApprovals();
  // A body is sent only when the trimmed edit differs from the draft. "\n  Happy to help.  \n"
  // trims to the draft's own text, so the request is empty, just as without editing.
  const struct {
    const char *name;
    std::optional<QString> typed; // none: not editing
    QJsonObject sent;
  } cases[] = {
      {"unedited", std::nullopt, {}},
      {"edited", QString("  Happy to help on Friday.\n"), {{"body", "Happy to help on Friday."}}},
      {"only surrounding white space", QString("\n  Happy to help.  \n"), {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    DraftBox box(&inbox(), boxDraft());
    box.show();
    // The server keeps the requests of earlier cases, so the new one is found by counting from
    // here.
    const qsizetype before = approvals().size();
    if (c.typed) {
      QTest::mouseClick(box.editButton(), Qt::LeftButton);
      ASSERT_TRUE(box.editing());
      EXPECT_EQ(box.editor()->text(), "Happy to help.");
      EXPECT_EQ(box.approveButton()->title(), "Approve edited and send");
      EXPECT_EQ(box.editButton()->title(), "Cancel");
      typeInto(box, *c.typed);
    }
    QTest::mouseClick(box.approveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !box.busy(); }));
    ASSERT_EQ(approvals().size(), before + 1);
    EXPECT_EQ(approvals().constLast(), c.sent);
    EXPECT_FALSE(box.editing()) << "a successful approval ends editing";
    EXPECT_EQ(box.approveButton()->title(), "Approve and send");
  }
}

TEST_F(DraftBoxTest, ANarrowBoxPutsTheApprovalUnderTheOtherButtonsWithNoButtonCut) {
  signedIn(Role::member);
  for (const int width : {640, 300}) {
    SCOPED_TRACE(width);
    QWidget column;
    // The stretch takes the spare height, so the box keeps the height it needs instead of filling
    // the column. The column owns the box through the layout.
    auto *stack = new QVBoxLayout(&column);
    auto *box = new DraftBox(&inbox(), boxDraft());
    stack->addWidget(box);
    stack->addStretch(1);
    column.resize(width, 600);
    column.show();
    box->startEditing();
    // While the box grows, its maximum height is capped. The cap returning to Qt's unlimited value
    // marks the end of the glide, and positions read earlier could belong to a half-open box.
    ASSERT_TRUE(waitUntil([&] { return box->maximumHeight() == QWIDGETSIZE_MAX; }));
    settle();
    for (VtoButton *button : {box->rejectButton(), box->editButton(), box->approveButton()}) {
      // A button narrower than its size hint would have its title cut; the next check catches one
      // that runs past the right edge of the box.
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->title().toStdString();
      EXPECT_LE(button->mapTo(box, QPoint(button->width(), 0)).x(), box->width());
    }
    const int rejectY = box->rejectButton()->mapTo(box, QPoint()).y();
    const int approveY = box->approveButton()->mapTo(box, QPoint()).y();
    if (width == 640) {
      EXPECT_EQ(approveY, rejectY);
    } else {
      // On a narrow box the approval must start at or below the bottom of the reject button: with
      // that button at 100 and 32 high, at 132 or more. It must also end inside the box.
      EXPECT_GT(approveY, rejectY + box->rejectButton()->height() - 1);
      EXPECT_LE(approveY + box->approveButton()->height(), box->height());
    }
  }
}

TEST_F(DraftBoxTest, EditAndCancelGlideToTheNewHeight) {
  signedIn(Role::member);
  QWidget column;
  auto *stack = new QVBoxLayout(&column);
  auto *box = new DraftBox(&inbox(), boxDraft());
  stack->addWidget(box);
  stack->addStretch(1);
  column.resize(640, 700);
  column.show();
  settle();
  // The resting height before editing; cancelling has to come back to exactly this value.
  const int viewing = box->height();
  box->startEditing();
  EXPECT_TRUE(box->editing());
  // Read straight after the start, before events run, the cap must still be under the full height.
  // A jump to the final height would fail here.
  EXPECT_LT(box->maximumHeight(), box->heightForWidth(box->width())) << "it grows over time";
  ASSERT_TRUE(waitUntil([&] { return box->maximumHeight() == QWIDGETSIZE_MAX; }));
  settle();
  // The editor takes the place of the body text, so the gain is at least 120 less the text's
  // height. With a box of 200 and a text of 20, the result must be 300 or more.
  EXPECT_GE(box->height(), viewing + 120 - box->bodyView()->height()) << "the editor is 120 high";
  box->cancelEditing();
  EXPECT_FALSE(box->editing());
  // Shrinking is driven by the minimum height instead: it starts above the viewing height and is
  // let down to 0, which marks the end.
  EXPECT_GT(box->minimumHeight(), viewing) << "it shrinks over time";
  ASSERT_TRUE(waitUntil([&] { return box->minimumHeight() == 0; }));
  settle();
  EXPECT_EQ(box->height(), viewing);
}

TEST_F(DraftBoxTest, ABlankEditCannotBeApprovedButCanBeCancelled) {
  signedIn(Role::member);
  DraftBox box(&inbox(), boxDraft());
  box.startEditing();
  // Spaces, a line break and a tab trim to nothing, so there is no text to send.
  typeInto(box, " \n\t ");
  EXPECT_FALSE(box.approveButton()->isEnabled());
  EXPECT_TRUE(box.editButton()->isEnabled());
  // Calls the method itself, since the disabled button would swallow a click and hide a missing
  // check in approve().
  box.approve();
  EXPECT_FALSE(box.busy());
  QTest::mouseClick(box.editButton(), Qt::LeftButton);
  EXPECT_FALSE(box.editing());
  // Cancelling removes the editor, so a caller must not keep its pointer from one edit to the
  // next.
  EXPECT_EQ(box.editor(), nullptr);
  EXPECT_TRUE(box.approveButton()->isEnabled());
  // Editing again starts from the draft's text.
  box.startEditing();
  EXPECT_EQ(box.editor()->text(), "Happy to help.");
  EXPECT_EQ(count("POST", draftPath("d1", "/approve")), 0);
}

TEST_F(DraftBoxTest, ASecondPressWhileBusySendsNothing) {
  signedIn(Role::member);
  // Holding the answer keeps the approval unfinished, so the presses below surely fall inside the
  // busy time.
  server.on("POST", draftPath("d1", "/approve"))
      .json(202, QJsonObject{{"draft", draftJson("d1", "approved")}, {"jobId", "j1"}})
      .hold();
  server.on("GET", jobPath("j1")).stall();
  server.on("GET", threadPath("t1")).stall();
  DraftBox box(&inbox(), boxDraft());
  box.show();
  QTest::mouseClick(box.approveButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(box.busy());
  EXPECT_TRUE(box.approveButton()->isLoading());
  EXPECT_FALSE(box.rejectButton()->isEnabled());
  // Busy blocks approving and rejecting, but the edit button stays usable.
  EXPECT_TRUE(box.editButton()->isEnabled());
  // Tries both ways in: a click on the loading button, and direct calls that the buttons' state
  // cannot stop.
  QTest::mouseClick(box.approveButton(), Qt::LeftButton);
  box.approve();
  box.reject();
  // Gives a wrongly sent second request the chance to reach the server before the first one is
  // released.
  settle();
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !box.busy(); }));
  EXPECT_EQ(count("POST", draftPath("d1", "/approve")), 1);
  EXPECT_EQ(count("POST", draftPath("d1", "/reject")), 0);
}

TEST_F(DraftBoxTest, TheStoreRefusingWhileItSendsLeavesTheBoxAsItWas) {
  signedIn(Role::member);
  server.on("POST", threadPath("t1", "/reply"))
      .json(202, QJsonObject{{"draft", draftJson("out1", "queued")}, {"jobId", "j1"}})
      .hold();
  // An unrelated reply held at the server keeps the store in its sending state, and in that state
  // it refuses the approval started below.
  auto sending = inbox().sendReply(*InboxThread::fromJson(threadJson("t1")), "Hi", {}, {});
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  ASSERT_TRUE(inbox().sending());

  DraftBox box(&inbox(), boxDraft());
  box.startEditing();
  typeInto(box, "Changed");
  box.approve();
  settle();
  // A refusal must not leave the box busy, close the editor or lose the typed text, because the
  // user still has to be able to try again.
  EXPECT_FALSE(box.busy());
  EXPECT_TRUE(box.editing());
  EXPECT_EQ(box.editor()->text(), "Changed");
  EXPECT_EQ(count("POST", draftPath("d1", "/approve")), 0);
  // These answers are set up before the release, since the reply may ask for its job and thread as
  // soon as it goes on. Finishing the reply afterwards keeps it from outliving the test.
  server.on("GET", jobPath("j1")).stall();
  server.on("GET", threadPath("t1")).stall();
  server.releaseAll();
  (void)finish(std::move(sending));
}

TEST_F(DraftBoxTest, RejectSendsNoReasonAndAsksNothing) {
  signedIn(Role::member);
  server.on("POST", draftPath("d1", "/reject")).json(200, draftJson("d1", "rejected"));
  DraftBox box(&inbox(), boxDraft());
  box.show();
  QTest::mouseClick(box.rejectButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return count("POST", draftPath("d1", "/reject")) == 1; }));
  ASSERT_TRUE(waitUntil([&] { return !box.busy(); }));
  // An empty object, not a blank reason field, is what a rejection without a reason sends.
  EXPECT_EQ(bodyOf(requestsTo("POST", draftPath("d1", "/reject")).constFirst()), QJsonObject{});
  EXPECT_TRUE(toastMessages().contains("Draft rejected"));
}

TEST_F(DraftBoxTest, ABoxThatGoesWhileItsRequestRunsIsLeftAlone) {
  signedIn(Role::member);
  server.on("POST", draftPath("d1", "/approve"))
      .json(202, QJsonObject{{"draft", draftJson("d1", "approved")}, {"jobId", "j1"}})
      .hold();
  server.on("GET", jobPath("j1")).stall();
  server.on("GET", threadPath("t1")).stall();
  auto box = std::make_unique<DraftBox>(&inbox(), boxDraft());
  box->approve();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Destroys the box while its approval is still held. The store has to carry the request through
  // alone: the toast still appears and sending ends, and the resumed work must not touch the
  // deleted box.
  box.reset();
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return toastMessages().contains("Approved. Sending\u2026"); }));
  EXPECT_FALSE(inbox().sending());
}

TEST_F(DraftBoxTest, AViewerSeesTheDraftWithoutButtons) {
  signedIn(Role::viewer);
  DraftBox box(&inbox(), boxDraft({{"status", "held"}}));
  // For a viewer the buttons do not exist at all, so code that uses these accessors must allow for
  // null.
  EXPECT_EQ(box.rejectButton(), nullptr);
  EXPECT_EQ(box.editButton(), nullptr);
  EXPECT_EQ(box.approveButton(), nullptr);
  EXPECT_TRUE(box.findChildren<VtoButton *>().isEmpty());
  EXPECT_EQ(box.bodyView()->shownText(), "Happy to help.");
  // Without buttons, the methods can still be called, and they must do nothing for a viewer.
  box.startEditing();
  box.approve();
  EXPECT_FALSE(box.editing());
  EXPECT_EQ(count("POST", draftPath("d1", "/approve")), 0);
}

} // namespace draftboxtest
} // namespace vto::test

namespace vto::test {
namespace draftboxtest {

// The cards and boxes of a conversation in both schemes, saved for looking at.
TEST_F(DraftBoxTest, PicturesOfCardsAndBoxesLightAndDark) {
  signedIn(Role::member);
  const InboxThread thread = *InboxThread::fromJson(threadJson("t1", {{"contactName", "Ada"}}));
  // Builds an incoming message from defaults that each card below overrides where it differs.
  const auto message = [](const QJsonObject &extra) {
    return *InboxMessage::fromJson(merged({{"id", "m1"},
                                           {"direction", "in"},
                                           {"state", "received"},
                                           {"fromName", "Ada Lovelace"},
                                           {"fromAddress", "ada@example.com"},
                                           {"body", "Thanks, that works."},
                                           {"at", "2026-03-02T10:15:00Z"}},
                                          extra));
  };
  // The text has an answer followed by a quoted history, which gives a card something to fold
  // away.
  const QString quoted = "Friday at 10 suits me. See https://example.com/agenda.\n\n"
                         "On Mon, 2 Mar 2026, Sales wrote:\n> Would Friday work?\n> Best";
  // Two schemes, each folded and unfolded, give four pictures with a name of their own.
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    for (const bool unfolded : {false, true}) {
      QWidget page;
      forceScheme(&page, scheme);
      // A plain widget does not paint its window colour by itself here, so the page fills its
      // background with the scheme's page colour behind the cards.
      page.setAutoFillBackground(true);
      QPalette palette = page.palette();
      palette.setColor(QPalette::Window, Palette::surfacePage.resolved(scheme));
      page.setPalette(palette);
      auto *column = new QVBoxLayout(&page);
      column->setContentsMargins(20, 20, 20, 20);
      column->setSpacing(12);
      column->addWidget(new MessageCard(message({{"body", quoted}}), thread, std::nullopt));
      column->addWidget(new MessageCard(
          message({{"kind", "bounce"}, {"fromName", "Mail Delivery"}, {"body", "Undeliverable."}}),
          thread, std::nullopt));
      column->addWidget(new MessageCard(
          message({{"direction", "out"}, {"state", "sent"}, {"draftId", "d9"}, {"body", quoted}}),
          thread, *Draft::fromJson(merged(draftJson("d9", "sent"), {{"edited", true}}))));
      column->addWidget(new MessageCard(
          message({{"direction", "out"}, {"state", "failed"}, {"body", "Following up."}}), thread,
          std::nullopt));
      // With an empty body, the HTML is the one source of text for this card. It brings bold text,
      // a link, a quoted history and an image.
      column->addWidget(new MessageCard(
          message({{"body", ""},
                   {"html", "<p>Only <b>HTML</b> here, <a href=\"https://example.com/x\">a "
                            "link</a>.</p><p>On Sun, Sales wrote:</p><blockquote>&gt; Hi"
                            "</blockquote><img src=\"https://example.com/pixel.png\">"}}),
          thread, std::nullopt));
      auto *held = new DraftBox(&inbox(), boxDraft({{"status", "held"},
                                                    {"holdReason", "Mentions pricing"},
                                                    {"dueAt", "2026-03-05T09:00:00Z"},
                                                    {"subject", "Re: Friday"}}));
      column->addWidget(held);
      auto *editing = new DraftBox(&inbox(), boxDraft());
      column->addWidget(editing);
      editing->startEditing();
      // Starts with ample height, because the height needed is not known until the histories have
      // opened and the layout has settled.
      page.resize(640, 1500);
      page.show();
      for (MessageCard *card : page.findChildren<MessageCard *>()) {
        card->setShowQuoted(unfolded);
        // Cards without a quoted history may have no such view. For the others the wait lasts
        // until the height cap is lifted, or the picture would catch a half-open history.
        if (unfolded && card->quotedView() != nullptr) {
          ASSERT_TRUE(
              waitUntil([&] { return card->quotedView()->maximumHeight() == QWIDGETSIZE_MAX; }));
        }
      }
      settle();
      // Fits the page to its contents at the same width, so the picture has no empty space below;
      // the second settling lets the layout follow before the grab.
      page.resize(640, page.sizeHint().height());
      settle();
      const QImage image = page.grab().toImage();
      ASSERT_FALSE(image.isNull());
      EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath())
                                 .filePath(QStringLiteral("inbox-conversation-cards-%1-%2.png")
                                               .arg(scheme == ColorScheme::dark ? "dark" : "light",
                                                    unfolded ? "unfolded" : "folded"))));
      // Nothing cut, the cards and boxes one under another; a card with a quoted history shows
      // it whole beside its toggle only when unfolded.
      SCOPED_TRACE(unfolded ? "unfolded" : "folded");
      EXPECT_TRUE(shownRight(&page));
      EXPECT_TRUE(apart(shownChildren(&page)));
      for (const MessageCard *card : page.findChildren<MessageCard *>()) {
        // No toggle means nothing to unfold, so the comparison with the unfolded state would not
        // apply.
        if (card->quoteToggle() == nullptr) {
          continue;
        }
        // Visibility is asked relative to the card, because a view can exist and still be hidden
        // while folded.
        const bool shown = card->quotedView() != nullptr && card->quotedView()->isVisibleTo(card);
        EXPECT_EQ(shown, unfolded);
        if (shown) {
          EXPECT_TRUE(inside(card->quotedView(), card));
          EXPECT_TRUE(apart({card->quotedView(), card->quoteToggle(), card->textView()}));
        }
      }
    }
  }
}

} // namespace draftboxtest
} // namespace vto::test
