/*
 * Covers the preview of a campaign's e-mails and the test e-mail sent from it. The Sequence tab
 * opens the preview, which asks the server to render its steps for a lead or a sample; the preview
 * in turn opens the test modal, which posts the message and then asks for its status until there
 * is an outcome. Each modal is moved into a panel of the test's own before it is checked. Status
 * waits run on the fixture's clock, which the tests move by hand, and the last test saves pictures
 * of the states in both colour schemes.
 */
#include "SequenceTabFixture.h"

#include "campaigns/sequence/EmailPreviewModal.h"
#include "campaigns/sequence/TestEmailModal.h"
#include "campaigns/sequence/editor/EmailEditor.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "models/campaigns/PreviewResponse.h"

#include "support/LookChecks.h"

#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>

namespace vto::test {
namespace emailpreviewmodaltest {

using namespace std::chrono_literals;

// Subject and body are made from the label, so a variant shown by mistake can be told from its
// text.
PreviewResponse::Variant rendered(const QString &label, bool picked = false,
                                  QList<QString> warnings = {}) {
  PreviewResponse::Variant v;
  v.label = label;
  v.subject = QStringLiteral("Subject ") + label;
  v.body = QStringLiteral("Body ") + label;
  v.picked = picked;
  v.warnings = std::move(warnings);
  return v;
}

// Three steps rendered, each with variant A, for `email` (none: a sample lead), sent from
// `sender` (none: no sender named).
QJsonObject renderedFor(const QString &email, std::optional<QString> sender = std::nullopt) {
  // Built with the app's own response types and written by toJson(), so the scripted answer keeps
  // to the shape the modal reads. The three positions match campaignOfSteps(3), which the tests
  // use alongside.
  PreviewResponse answer;
  PreviewResponse::Lead lead;
  lead.email = email;
  answer.lead = lead;
  if (sender) {
    PreviewResponse::Sender from;
    from.address = QStringLiteral("ada@north.example");
    from.displayName = *sender;
    answer.sender = from;
  }
  for (int position = 1; position <= 3; ++position) {
    PreviewResponse::Step step;
    step.position = position;
    // The two warnings differ on purpose: the card lists the missing unsubscribe link but leaves
    // out "variant is off".
    step.variants = {
        rendered(QStringLiteral("A"), true,
                 {QStringLiteral("variant is off"), QStringLiteral("No unsubscribe link")})};
    answer.steps << step;
  }
  return answer.toJson();
}

// The Sequence tab over three steps, and the preview it presents, shown in a window of the
// test's own (the overlay layer's panel is the shell's business).
class EmailPreviewModalTest : public SequenceTabFixture {
protected:
  // The panel has become the parent of the modal's content, so it goes, with the modal in it,
  // while the fixture's tab and model are still there.
  void TearDown() override {
    panel.reset();
    SequenceTabFixture::TearDown();
  }

  // The lead options have to be in before the preview opens, as the modal picks the first of them
  // for its first request. The checks are EXPECT because ASSERT needs a function that returns
  // nothing; callers must look at the pointer themselves.
  EmailPreviewModal *openPreview(QStringList leads, const Role &role = Role::owner) {
    openWith(campaignOfSteps(3), role);
    server.on("GET", path("/c1/leads")).json(200, leadPage(leads).toJson());
    server.on("POST", previewPath()).json(200, renderedFor(QStringLiteral("l1@acme.example")));
    showTab();
    EXPECT_TRUE(waitUntil([this, leads] { return tab->leadOptions().size() == leads.size(); }));
    drainEvents();
    return presentShown();
  }

  // Moves the modal on screen into the test's own window, where it shows.
  template <typename Modal = EmailPreviewModal> Modal *presentShown() {
    // The preview is opened here through the tab. A test modal must already be open, as it comes
    // from the preview's own openTest(); opening the preview again would replace it.
    if (!std::is_same_v<Modal, TestEmailModal>) {
      tab->openPreview();
    }
    const auto &modal = model->overlays()->modal();
    // Null when no modal is open or it is of another type than asked for.
    auto *content = modal ? qobject_cast<Modal *>(modal->content()) : nullptr;
    if (content == nullptr) {
      return nullptr;
    }
    // Assigning a new panel deletes the one before it, along with any modal still inside. After
    // presentShown<TestEmailModal>() a pointer to the preview must not be used any more.
    panel = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(panel.get());
    layout->addWidget(content);
    panel->resize(720, 640);
    panel->show();
    drainEvents();
    return content;
  }

  qsizetype previews() const { return requestsTo("POST", previewPath()).size(); }
  // Needs at least one preview request to have arrived, since last() may not be called on an empty
  // list. Callers wait for preview() first.
  QJsonObject lastPreviewBody() const {
    return QJsonDocument::fromJson(requestsTo("POST", previewPath()).last().body).object();
  }
  QString title() const { return model->overlays()->modal()->title; }
  // Paging sets a heading over the modal's own title. Until there is one, the title given at
  // opening is what shows.
  QString shownTitle() const {
    const auto &heading = model->overlays()->heading();
    return heading ? heading->title : title();
  }
  static QByteArray previewPath() { return path(QStringLiteral("/c1/preview")); }

  std::unique_ptr<QWidget> panel;
};

TEST_F(EmailPreviewModalTest, WithoutLeadsItRendersForASampleLead) {
  EmailPreviewModal *modal = openPreview({});
  ASSERT_NE(modal, nullptr);
  const qsizetype before = previews();
  ASSERT_TRUE(waitUntil([modal] { return modal->preview().has_value(); }));
  // Leaving leadId out is how a sample lead is asked for.
  EXPECT_FALSE(lastPreviewBody().contains("leadId"));
  EXPECT_GE(previews(), before);
  // The line has no accessor of its own, so all text blocks of the modal are searched for its
  // exact wording.
  bool sampleLine = false;
  for (TextBlock *block : modal->findChildren<TextBlock *>()) {
    sampleLine = sampleLine ||
                 block->text() == QStringLiteral("Sample lead (add leads to preview a real one)");
  }
  EXPECT_TRUE(sampleLine);
  // With no leads there is nothing to choose, so the picker is not built at all.
  EXPECT_EQ(modal->findChild<VtoSelect *>(), nullptr);
  EXPECT_EQ(title(), QStringLiteral("Preview \u00B7 email 1 of 3"));
}

TEST_F(EmailPreviewModalTest, AChosenLeadIsRenderedAndAnOlderAnswerIsDropped) {
  EmailPreviewModal *modal = openPreview({"l1", "l2"});
  ASSERT_TRUE(waitUntil([modal] { return modal->preview().has_value(); }));
  EXPECT_EQ(lastPreviewBody().value("leadId").toString(), QStringLiteral("l1")) << "the first";

  // The first answer is held while a second is asked for: l1 waits at the server, the route is
  // then scripted anew for l2, and l2 is answered at once. Releasing l1 afterwards makes the older
  // answer arrive last, the order in which it could overwrite the newer one.
  server.on("POST", previewPath())
      .json(200, renderedFor(QStringLiteral("slow@acme.example")))
      .hold();
  modal->setLeadId(QStringLiteral("l1"));
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  server.on("POST", previewPath()).json(200, renderedFor(QStringLiteral("l2@acme.example")));
  modal->setLeadId(QStringLiteral("l2"));
  ASSERT_TRUE(waitUntil(
      [modal] { return modal->preview() && modal->preview()->lead->email.startsWith("l2"); }));
  EXPECT_EQ(lastPreviewBody().value("leadId").toString(), QStringLiteral("l2"));
  server.releaseAll();
  // Gives the released answer time to reach the modal; checked right away, the test would pass
  // even if the answer were about to be taken.
  drainEvents(20);
  EXPECT_EQ(modal->preview()->lead->email, QStringLiteral("l2@acme.example"))
      << "the slow answer for the first lead came last and was dropped";
  EXPECT_EQ(modal->chosenLead()->id, QStringLiteral("l2"));
}

TEST_F(EmailPreviewModalTest, UnsavedDraftsGoAlong) {
  openWith(campaignOfSteps(3));
  server.on("POST", previewPath()).json(200, renderedFor(QStringLiteral("x@acme.example")));
  showTab();
  // The fourth step exists only in the tab's draft. The request carries the steps in its body, so
  // four of them show that the preview renders the draft and not the saved campaign.
  tab->insertStep(3);
  EmailPreviewModal *modal = presentShown();
  ASSERT_TRUE(waitUntil([modal] { return modal->preview().has_value(); }));
  EXPECT_EQ(lastPreviewBody().value("steps").toArray().size(), 4);
}

TEST_F(EmailPreviewModalTest, ArrowsAndButtonsPageAndRetitleButNotWhileTyping) {
  EmailPreviewModal *modal = openPreview({});
  ASSERT_TRUE(waitUntil([modal] { return modal->preview().has_value(); }));
  // The index runs from 0 to 2 for three steps. At either end the button is off and the arrow key
  // leaves the index alone; it does not wrap around.
  EXPECT_FALSE(modal->previousButton()->isEnabled());
  QTest::keyClick(modal, Qt::Key_Left);
  EXPECT_EQ(modal->index(), 0);
  QTest::keyClick(modal, Qt::Key_Right);
  EXPECT_EQ(modal->index(), 1) << "one press, one step";
  EXPECT_EQ(shownTitle(), QStringLiteral("Preview \u00B7 email 2 of 3"));
  EXPECT_EQ(tab->currentIndex(), 1) << "the tab follows";
  QTest::mouseClick(modal->nextButton(), Qt::LeftButton);
  EXPECT_EQ(modal->index(), 2);
  EXPECT_FALSE(modal->nextButton()->isEnabled());
  QTest::keyClick(modal, Qt::Key_Right);
  EXPECT_EQ(modal->index(), 2);
  QTest::mouseClick(modal->previousButton(), Qt::LeftButton);
  EXPECT_EQ(modal->index(), 1);

  // The field sits in the same panel as the modal and holds the focus, so Left belongs to its
  // caret. The index must stay at 1, where Left would otherwise bring it to 0.
  auto *field = new QLineEdit(panel.get());
  field->show();
  field->setFocus();
  drainEvents();
  QTest::keyClick(field, Qt::Key_Left);
  EXPECT_EQ(modal->index(), 1) << "the caret moves instead";
}

TEST_F(EmailPreviewModalTest, TheCardShowsTheDraftsLetterAndListsWarnings) {
  EmailPreviewModal *modal = openPreview({});
  ASSERT_TRUE(waitUntil([modal] { return modal->preview().has_value(); }));
  // Widgets added to a shown layout show through a posted call of their own.
  drainEvents();
  EXPECT_EQ(modal->shownVariant()->label, QStringLiteral("A"));
  QStringList texts;
  for (TextBlock *block : modal->findChildren<TextBlock *>()) {
    // Only text that would show counts, since a hidden block could hold a warning or an address
    // without the user seeing it.
    if (block->isVisibleTo(modal)) {
      texts << block->text();
    }
  }
  EXPECT_TRUE(texts.contains(QStringLiteral("No unsubscribe link")));
  EXPECT_FALSE(texts.contains(QStringLiteral("variant is off")));
  // The answer names no sender, so the card falls back to "Your inbox", and the avatar takes its
  // first two characters, "Yo".
  EXPECT_TRUE(texts.contains(QStringLiteral("Your inbox")));
  EXPECT_TRUE(texts.contains(QStringLiteral("to l1@acme.example")));
  EXPECT_EQ(modal->findChild<QWidget *>(QStringLiteral("avatar"))->accessibleName(),
            QStringLiteral("Yo"));
}

// Which rendered variant shows for the letter the editor has on show.
TEST(PreviewStep, ShowsTheDraftsLetterElseThePickedElseTheFirst) {
  PreviewResponse::Step step;
  step.variants = {rendered("A"), rendered("B", true), rendered("C")};
  struct Case {
    QString letter;
    std::optional<QString> shown;
  };
  // The letter on show in the editor wins even over the picked variant: "C" gives C although B is
  // picked. A letter that was not rendered, or none, gives the picked B.
  for (const Case &c : {Case{"C", "C"}, Case{"Z", "B"}, Case{"", "B"}}) {
    EXPECT_EQ(step.shownVariant(c.letter)
                  ? std::optional<QString>(step.shownVariant(c.letter)->label)
                  : std::nullopt,
              c.shown)
        << c.letter.toStdString();
  }
  // With none picked the first variant is taken, and a step without variants gives nothing at all,
  // which callers have to expect.
  step.variants = {rendered("A"), rendered("B")};
  EXPECT_EQ(step.shownVariant("Z")->label, QStringLiteral("A"));
  step.variants.clear();
  EXPECT_FALSE(step.shownVariant("A").has_value());
}

TEST_F(EmailPreviewModalTest, InitialsTakeWholeGraphemes) {
  openWith(campaignOfSteps(3));
  // Each of the two emoji takes two UTF-16 units. Cutting the name after two units would leave
  // just the first one; counting whole graphemes keeps both.
  server.on("POST", previewPath())
      .json(200, renderedFor(QStringLiteral("x@acme.example"),
                             QStringLiteral("\U0001F600\U0001F680 Team")));
  showTab();
  EmailPreviewModal *modal = presentShown();
  ASSERT_TRUE(waitUntil([modal] { return modal->preview().has_value(); }));
  auto *avatar = modal->findChild<QWidget *>(QStringLiteral("avatar"));
  ASSERT_NE(avatar, nullptr);
  EXPECT_EQ(avatar->accessibleName(), QStringLiteral("\U0001F600\U0001F680"));
}

TEST_F(EmailPreviewModalTest, AViewerIsNotOfferedATest) {
  EmailPreviewModal *modal = openPreview({}, Role::viewer);
  // Visibility is asked relative to the modal, so the answer does not depend on whether the panel
  // is on screen.
  EXPECT_FALSE(modal->testButton()->isVisibleTo(modal));
}

// --- The test e-mail ------------------------------------------------------------------------

class TestEmailModalTest : public EmailPreviewModalTest {
protected:
  // The test modal of the first step's variant, opened from the preview.
  TestEmailModal *openTest(const Campaign &campaign) {
    // The steps depend on each other: the preview route must be scripted before the tab presents
    // the preview, and the test modal can only be opened from a preview. Presenting it then
    // replaces the panel, and the preview goes with the old one.
    openWith(campaign);
    server.on("POST", previewPath()).json(200, renderedFor(QStringLiteral("x@acme.example")));
    showTab();
    EmailPreviewModal *preview = presentShown();
    EXPECT_NE(preview, nullptr);
    preview->openTest();
    return presentShown<TestEmailModal>();
  }
  // The POST and the status request get the same answer, so a state such as "queued" stays that
  // way however often it is asked for. The id t1 ties the answer to statusPath().
  void answerTest(const QString &state, std::optional<QString> error = std::nullopt) {
    QJsonObject answer{{"id", "t1"}, {"state", state}, {"from", "ada@north.example"}};
    if (error) {
      answer.insert("error", *error);
    }
    server.on("POST", testPath()).json(200, answer);
    server.on("GET", statusPath()).json(200, answer);
  }
  QJsonObject sentBody() const {
    return QJsonDocument::fromJson(requestsTo("POST", testPath()).last().body).object();
  }
  static QByteArray testPath() { return path(QStringLiteral("/c1/test-email")); }
  static QByteArray statusPath() { return path(QStringLiteral("/c1/test-email/t1")); }
};

TEST_F(TestEmailModalTest, TheAddressIsTrimmedOfBlanksAndRefusedWithoutAtOrWithABreak) {
  TestEmailModal *modal = openTest(campaignOfSteps(3));
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(
      model->overlays()->modal()->description,
      QStringLiteral("Step 1, variant A, rendered for a sample lead. Test emails copy nobody."));
  answerTest("sent");
  struct Case {
    QString typed;
    std::optional<QString> sent;
  };
  for (const Case &c : {Case{"abc", std::nullopt}, Case{"a@b.co\nBcc: x@y.co", std::nullopt},
                        Case{"a@b.co\r", std::nullopt}, Case{" \ta@b.co ", "a@b.co"}}) {
    SCOPED_TRACE(c.typed.toStdString());
    const qsizetype before = requestsTo("POST", testPath()).size();
    modal->toField()->setText(c.typed);
    modal->send();
    if (!c.sent) {
      EXPECT_EQ(modal->error(), QStringLiteral("Enter the address to send the test to."));
      EXPECT_TRUE(modal->banner()->isVisibleTo(modal));
      // A request sent in spite of the refusal gets the chance to arrive before the count is
      // compared.
      drainEvents();
      EXPECT_EQ(requestsTo("POST", testPath()).size(), before);
      continue;
    }
    ASSERT_TRUE(waitUntil([modal] { return modal->result().has_value(); }));
    EXPECT_EQ(sentBody().value("to").toString(), *c.sent);
  }
}

TEST_F(TestEmailModalTest, TheBodyLeavesOutASenderAndAVariantIdItDoesNotHave) {
  Campaign c = campaignOfSteps(3);
  // With no senders there is no inbox to choose: the select is off and reads "First ready inbox",
  // and the request names no mailbox.
  c.senders = QList<CampaignSender>{};
  openWith(c);
  server.on("POST", previewPath()).json(200, renderedFor(QStringLiteral("x@acme.example")));
  showTab();
  tab->editor()->addVariant(); // B, never saved
  EmailPreviewModal *preview = presentShown();
  preview->openTest();
  auto *modal = presentShown<TestEmailModal>();
  ASSERT_NE(modal, nullptr);
  EXPECT_FALSE(modal->fromSelect()->isEnabled());
  EXPECT_EQ(modal->fromSelect()->value(), QStringLiteral("First ready inbox"));
  answerTest("sent");
  modal->toField()->setText(QStringLiteral("a@b.co"));
  modal->send();
  ASSERT_TRUE(waitUntil([modal] { return modal->result().has_value(); }));
  const QJsonObject body = sentBody();
  // The keys have to be absent, not empty. The new variant has no id from the server yet, so the
  // step's position and the subject itself are sent in the body, which lets unsaved copy be
  // tested.
  EXPECT_FALSE(body.contains("mailboxId"));
  EXPECT_FALSE(body.contains("variantId"));
  EXPECT_EQ(body.value("stepPosition").toInt(), 1);
  EXPECT_EQ(body.value("subject").toString(), QStringLiteral("S1"));
}

TEST_F(TestEmailModalTest, EachOutcomeHasItsBanner) {
  struct Case {
    QString state;
    std::optional<QString> error;
    VtoBanner::Tone tone;
    QString text;
  };
  // A failure without a reason gets a sentence of its own, one with a reason shows it after "Not
  // sent." An unknown state is a warning and no failure, because the message may still arrive.
  const QList<Case> cases{
      {"sent", std::nullopt, VtoBanner::Tone::info,
       "Sent from ada@north.example to a@b.co. Check that inbox."},
      {"failed", std::nullopt, VtoBanner::Tone::danger, "Not sent. The inbox refused it."},
      {"failed", QStringLiteral("Mailbox paused"), VtoBanner::Tone::danger,
       "Not sent. Mailbox paused"},
      {"unknown", std::nullopt, VtoBanner::Tone::warning,
       "Handed to the inbox; it should arrive in a moment."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // The modal of the round before goes first, before openWith() sets up the campaign again under
    // it.
    panel.reset();
    TestEmailModal *modal = openTest(campaignOfSteps(3));
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->fromSelect()->value(), QStringLiteral("m1@north.example"));
    answerTest(c.state, c.error);
    modal->toField()->setText(QStringLiteral("a@b.co"));
    modal->send();
    ASSERT_TRUE(waitUntil([modal] { return modal->result().has_value(); }));
    EXPECT_EQ(modal->banner()->tone(), c.tone);
    EXPECT_EQ(modal->banner()->text(), c.text);
    EXPECT_EQ(modal->closeButton()->title(), QStringLiteral("Done"));
  }
}

TEST_F(TestEmailModalTest, StillPendingAfterThirtyAsksItSaysItWasHandedOver) {
  TestEmailModal *modal = openTest(campaignOfSteps(3));
  after(1s); // the session's own first wait passes
  // Waits that are pending now belong to others, so a count above this one means the modal itself
  // is waiting for its next status request.
  const qsizetype base = clock.pendingWaits();
  answerTest("queued");
  modal->toField()->setText(QStringLiteral("a@b.co"));
  modal->send();
  EXPECT_TRUE(modal->isSending());
  // Each round has the modal waiting, with as many status requests made as rounds gone by: none in
  // the first, 29 in the last. Moving the clock by a second lets exactly one more go out. After
  // the thirtieth the modal stops asking and shows the warning, as the answer was "queued"
  // throughout.
  for (int asked = 0; asked < 30; ++asked) {
    ASSERT_TRUE(waitUntil([this, base] { return clock.pendingWaits() > base; })) << asked;
    EXPECT_EQ(requestsTo("GET", statusPath()).size(), asked);
    after(1s);
  }
  ASSERT_TRUE(waitUntil([modal] { return modal->result().has_value(); }));
  EXPECT_EQ(requestsTo("GET", statusPath()).size(), 30);
  EXPECT_EQ(modal->banner()->tone(), VtoBanner::Tone::warning);
  EXPECT_FALSE(modal->isSending());
}

TEST_F(TestEmailModalTest, ClosingStopsTheStatusRequests) {
  TestEmailModal *modal = openTest(campaignOfSteps(3));
  after(1s);
  const qsizetype base = clock.pendingWaits();
  answerTest("queued");
  modal->toField()->setText(QStringLiteral("a@b.co"));
  modal->send();
  ASSERT_TRUE(waitUntil([this, base] { return clock.pendingWaits() > base; }));
  after(1s);
  // Both conditions matter: the first request has been answered and the next wait has begun, so
  // closing catches the modal in the middle of its asking.
  ASSERT_TRUE(waitUntil([this, base] {
    return requestsTo("GET", statusPath()).size() == 1 && clock.pendingWaits() > base;
  }));
  modal->closeButton()->click();
  drainEvents();
  EXPECT_FALSE(model->overlays()->modal().has_value());
  EXPECT_EQ(clock.pendingWaits(), base) << "the wait went with the modal";
  // Long enough for five further requests if the asking went on; the count has to stay at 1.
  after(5s);
  EXPECT_EQ(requestsTo("GET", statusPath()).size(), 1);
}

// --- Pictures -------------------------------------------------------------------------------

TEST_F(TestEmailModalTest, PreviewAndTestStatesLookRightInBothSchemes) {
  // Events are drained before the grab so that pending layout and painting get in. The pictures
  // land next to the test binary, named by state and scheme, and a later run overwrites them.
  const auto save = [this](const QString &name, ColorScheme scheme) {
    drainEvents();
    const QImage picture = panel->grab().toImage();
    EXPECT_TRUE(picture.save(
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("preview-%1-%2.png")
                          .arg(name, scheme == ColorScheme::dark ? QStringLiteral("dark")
                                                                 : QStringLiteral("light")))));
  };
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    for (const char *state : {"loading", "loaded", "failed"}) {
      SCOPED_TRACE(state);
      // Both are cleared before openWith(), so each picture starts from new widgets and not from
      // the state before.
      panel.reset();
      host.reset();
      openWith(campaignOfSteps(3));
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      server.on("GET", path("/c1/leads")).json(200, leadPage({"l1", "l2"}).toJson());
      // The route is kept by reference and completed below, so that holding the answer can be
      // added for the loading state alone.
      auto &route = server.on("POST", previewPath());
      if (QByteArray(state) == "failed") {
        route.json(500, QJsonObject{{"title", "Renderer down"}});
      } else {
        route.json(200, renderedFor(QStringLiteral("l1@acme.example"), QStringLiteral("Ada")));
      }
      if (QByteArray(state) == "loading") {
        route.hold();
      }
      showTab();
      ASSERT_TRUE(waitUntil([this] { return tab->leadOptions().size() == 2; }));
      EmailPreviewModal *modal = presentShown();
      ASSERT_NE(modal, nullptr);
      // The loading state is the held answer itself; waiting for a preview or an error here would
      // run into the time limit.
      if (QByteArray(state) != "loading") {
        ASSERT_TRUE(waitUntil([modal] { return modal->preview() || modal->error(); }));
      }
      save(QString::fromLatin1(state), scheme);
      // The modal whole in its panel, nothing in it cut; the failure's banner shows only when
      // the preview failed, and the footer's buttons stand apart.
      EXPECT_TRUE(laidOut(panel.get()));
      EXPECT_TRUE(inside(modal, panel.get()));
      const auto *banner = modal->findChild<VtoBanner *>();
      ASSERT_NE(banner, nullptr);
      // The banner exists in all three states, so finding it proves nothing; its visibility is
      // what tells a failure.
      EXPECT_EQ(banner->isVisibleTo(panel.get()), QByteArray(state) == "failed");
      EXPECT_TRUE(apart({modal->testButton(), modal->doneButton()}));
      // Lets the held answer of the loading state go before the next round starts.
      server.releaseAll();
    }
    for (const char *outcome : {"sent", "failed", "unknown", "invalid"}) {
      SCOPED_TRACE(outcome);
      panel.reset();
      host.reset();
      TestEmailModal *modal = openTest(campaignOfSteps(3));
      // The scheme changes with the modal already open; save() drains events first, so the picture
      // is taken after the widgets had their chance to take it up.
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      ASSERT_NE(modal, nullptr);
      answerTest(QString::fromLatin1(outcome));
      // "ada" has no at sign, so send() refuses it without a request. No result ever comes, which
      // is why this outcome is left out of the wait below.
      modal->toField()->setText(QByteArray(outcome) == "invalid" ? QStringLiteral("ada")
                                                                 : QStringLiteral("a@b.co"));
      modal->send();
      if (QByteArray(outcome) != "invalid") {
        ASSERT_TRUE(waitUntil([modal] { return modal->result().has_value(); }));
      }
      save(QStringLiteral("test-") + QString::fromLatin1(outcome), scheme);
      // The modal whole, nothing in it cut; an answer's banner shows apart from the fields and
      // the buttons.
      EXPECT_TRUE(laidOut(panel.get()));
      EXPECT_TRUE(inside(modal, panel.get()));
      QList<const QWidget *> parts{modal->toField(), modal->fromSelect(), modal->sendButton(),
                                   modal->closeButton()};
      // The banner joins the parts that must not overlap only when the server has answered.
      if (QByteArray(outcome) != "invalid") {
        EXPECT_TRUE(modal->banner()->isVisibleTo(panel.get()));
        parts.append(modal->banner());
      }
      EXPECT_TRUE(apart(parts));
    }
  }
}

} // namespace emailpreviewmodaltest
} // namespace vto::test
