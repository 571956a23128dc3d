/*
 * Opens the lead drawer over a served campaign and checks its buttons, activity, layout and remove
 * action, and calls its static text helpers directly. A test that shows a drawer registers the
 * reply to the lead's detail request first, then presents a lead, then waits for activity texts or
 * buttons to settle, because the reply arrives asynchronously. The fixture's server, store and
 * model are shared by all the steps of a test, while the window holding the drawer is replaced at
 * each presentation. The text tests run without a drawer and compare against literal strings.
 */
#include "LeadsTabFixture.h"

#include "campaigns/leads/ActivityWords.h"
#include "campaigns/leads/LeadDrawer.h"

#include "design/controls/Skeleton.h"
#include "design/controls/VtoButton.h"
#include "models/campaigns/AddLeadsResult.h"

#include "support/LookChecks.h"

namespace vto::test {
namespace leaddrawertest {

class LeadDrawerTest : public LeadsTabFixture {
protected:
  // The base set-up comes first, so the overlay hooks, reduced motion and light scheme are in
  // place before the session and store are made. Each test then starts as an owner with one lead,
  // and present() can dereference the store at once.
  void SetUp() override {
    LeadsTabFixture::SetUp();
    openWith(leadPage({"l1"}));
  }

  // Goes through the drawer's own static entry point, takes the drawer out of the modal's content
  // and lays it in a plain window, so that it gets real geometry. Assigning the host destroys the
  // window of the previous call and the drawer inside it, so a pointer from an earlier call must
  // not be used again.
  LeadDrawer *present(const CampaignLead &lead) {
    LeadDrawer::present(store, *store->campaign()->value(), lead, model.get());
    auto *drawer = qobject_cast<LeadDrawer *>(model->overlays()->modal()->content());
    EXPECT_TRUE(drawer);
    host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(host.get());
    layout->addWidget(drawer);
    // The stretch takes the spare height of the window, so the drawer is not pulled out to fill it
    // and the row heights can be measured.
    layout->addStretch(1);
    host->resize(720, 620);
    host->show();
    drainEvents();
    return drawer;
  }

  // The texts of the activity block, headings included.
  static QStringList activityTexts(LeadDrawer *drawer) {
    QStringList texts;
    for (auto *text : drawer->activityBlock()->findChildren<TextBlock *>()) {
      texts << text->text();
    }
    return texts;
  }

  // Must run before present(), so that the drawer's request finds this reply. The lead in the
  // reply is the bare "l1", whatever lead the test hands to present().
  void serveDetail(const QList<LeadActivity> &activity) {
    LeadDetail detail;
    detail.lead = lead("l1");
    detail.activity = activity;
    server.on("GET", path("/c1/leads/l1")).json(200, detail.toJson());
  }
};

// Every entry carries the same fixed time. Step and variant stay absent unless given, which keeps
// the "email 1 A" part out of the label.
LeadActivity activity(const QString &kind, std::optional<qint64> step = std::nullopt,
                      std::optional<QString> variant = std::nullopt) {
  LeadActivity a;
  a.kind = kind;
  a.at = QStringLiteral("2025-03-04T10:00:00Z");
  a.step = step;
  a.variant = std::move(variant);
  return a;
}

// A history of every shape of row: a label alone, and a label with a line under it.
QList<LeadActivity> history() {
  LeadActivity sent = activity("sent", 1, "A");
  sent.subject = QStringLiteral("Quick question");
  sent.account = QStringLiteral("m1@north.example");
  LeadActivity replied = activity("reply");
  replied.detail = QStringLiteral("Sounds good, send me more.");
  // The layout test counts these four rows, and the tests that use this history wait for the
  // reply's "Replied" as the sign that the load is done.
  return {activity("added"), sent, replied, activity("link_clicked")};
}

// Each case edits a fresh lead and reads one of the seven facts. The step is held to the
// campaign's length: step 5 of 3 reads "3 of 3", no step reads "0 of 3", and a campaign without
// steps reads "-" even for a lead at step 1. An absent sender and an empty one differ: the first
// reads "Not yet picked", the second stays blank.
TEST_F(LeadDrawerTest, TheFactsReadAsWritten) {
  struct Case {
    const char *name;
    std::function<void(CampaignLead &)> edit;
    qint64 steps;
    QString label;
    QString value;
  };
  const QList<Case> cases{
      {"past the last step", [](CampaignLead &l) { l.currentStep = 5; }, 3, "Step", "3 of 3"},
      {"no step yet", [](CampaignLead &) {}, 3, "Step", "0 of 3"},
      {"no steps", [](CampaignLead &l) { l.currentStep = 1; }, 0, "Step", "-"},
      {"queued without a time", [](CampaignLead &) {}, 3, "Next send", "Soon"},
      {"active without a time", [](CampaignLead &l) { l.status = LeadStatus::active; }, 3,
       "Next send", "-"},
      {"no sender", [](CampaignLead &) {}, 3, "Sender", "Not yet picked"},
      {"an empty sender", [](CampaignLead &l) { l.senderAddress = QString(); }, 3, "Sender", ""},
      {"never e-mailed", [](CampaignLead &) {}, 3, "First email", "Not yet"},
      {"never replied", [](CampaignLead &) {}, 3, "Replied", "No"},
      {"no enrolment", [](CampaignLead &) {}, 3, "Added", "-"},
      {"a source", [](CampaignLead &l) { l.source = QStringLiteral("csv_import"); }, 3, "Source",
       "Csv Import"},
      {"no source", [](CampaignLead &) {}, 3, "Source", "-"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CampaignLead l = lead("l1");
    c.edit(l);
    const auto facts = LeadDrawer::facts(l, c.steps);
    ASSERT_EQ(facts.size(), 7);
    // Found by label, so the order of the facts is not tested here. The assertion after it stops a
    // missing label from being read through the end iterator.
    const auto found = std::ranges::find(facts, c.label, &std::pair<QString, QString>::first);
    ASSERT_NE(found, facts.end());
    EXPECT_EQ(found->second, c.value);
  }
}

// The order is by code point, not by UTF-16 unit. The emoji U+1F600 is stored as a surrogate pair
// starting at D83D, below FF21, so a plain string comparison would put it before the wide letter;
// by code point it comes last.
TEST_F(LeadDrawerTest, VariablesComeFixedFirstThenOtherKeysByCodePoint) {
  CampaignLead l = lead("l1");
  l.firstName = QStringLiteral("Kim");
  // Two of these keys meet built-in names. "email" is left out of the result, and "title" does not
  // fill the fixed title slot, which stays empty because the lead's own title is unset.
  l.data = QMap<QString, JSONValue>{{"zeta", JSONValue(QStringLiteral("z"))},
                                    {"Alpha", JSONValue(QStringLiteral("a"))},
                                    {"email", JSONValue(QStringLiteral("x@y"))},
                                    {"title", JSONValue(QStringLiteral("CEO"))},
                                    {"\U0001F600", JSONValue(QStringLiteral("smile"))},
                                    {"\uFF21", JSONValue(QStringLiteral("wide"))}};
  QStringList keys;
  for (const auto &[key, value] : LeadDrawer::variables(l)) {
    keys << key;
  }
  EXPECT_EQ(keys, (QStringList{"firstName", "lastName", "company", "title", "Alpha", "zeta",
                               "\uFF21", "\U0001F600"}));
  EXPECT_EQ(LeadDrawer::variables(l)[0].second, QStringLiteral("Kim"));
  EXPECT_EQ(LeadDrawer::variables(l)[3].second, QString()) << "never from data";
}

TEST_F(LeadDrawerTest, ActivityWordsColoursAndDetails) {
  struct Case {
    QString kind;
    std::optional<qint64> step;
    std::optional<QString> variant;
    std::optional<qint64> count;
    QString label;
    ThemedColor color;
  };
  // Only some kinds take the step and variant into their label: "sent" with step 2 and variant B
  // gives "Sent · email 2 B", while "reply" with step 2 and variant A is just "Replied". A count
  // turns "Added" into "Added 3 leads". "link_clicked" reads as its own words capitalised, in the
  // primary colour.
  const QList<Case> cases{
      {"sent", 2, "B", std::nullopt, "Sent \u00b7 email 2 B", Palette::textPrimary},
      {"bounced", 1, std::nullopt, std::nullopt, "Bounced \u00b7 email 1", Palette::dangerText},
      {"failed", 1, std::nullopt, std::nullopt, "Failed \u00b7 email 1", Palette::dangerText},
      {"scheduled", 3, std::nullopt, std::nullopt, "Booked \u00b7 email 3", Palette::textPrimary},
      {"unknown", 1, std::nullopt, std::nullopt, "Sent, unconfirmed \u00b7 email 1",
       Palette::textPrimary},
      {"reply", 2, "A", std::nullopt, "Replied", Palette::successText},
      {"interest", std::nullopt, std::nullopt, std::nullopt, "Labelled", Palette::successText},
      {"completed", std::nullopt, std::nullopt, std::nullopt, "Finished the sequence",
       Palette::successText},
      {"stopped", std::nullopt, std::nullopt, std::nullopt, "Stopped", Palette::warningText},
      {"auto_reply", 1, std::nullopt, std::nullopt, "Auto reply", Palette::warningText},
      {"added", std::nullopt, std::nullopt, std::nullopt, "Added", Palette::textPrimary},
      {"added", std::nullopt, std::nullopt, 3, "Added 3 leads", Palette::textPrimary},
      {"link_clicked", 1, std::nullopt, std::nullopt, "Link Clicked", Palette::textPrimary},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label.toStdString());
    EXPECT_EQ(activityLabel(c.kind, c.step, c.variant, c.count), c.label);
    EXPECT_EQ(activityColor(c.kind), c.color);
  }
  // Absent and empty parts are dropped alike, and the dot stands only between parts that remain.
  // With nothing left the result is no value rather than an empty string, so a caller can leave
  // the line out.
  EXPECT_EQ(activityDetail(QStringLiteral("Hello"), QString(), QStringLiteral("m1@x")),
            QStringLiteral("Hello \u00b7 from m1@x"));
  EXPECT_EQ(activityDetail(std::nullopt, QStringLiteral("550"), std::nullopt),
            QStringLiteral("550"));
  EXPECT_EQ(activityDetail(QString(), QString(), std::nullopt), std::nullopt);
}

TEST_F(LeadDrawerTest, TheActivityLoadsWhenShownAndAFailureLeavesTheRestUsable) {
  serveDetail({activity("sent", 2, "B"), activity("reply")});
  LeadDrawer *drawer = present(lead("l1"));
  ASSERT_TRUE(waitUntil([drawer] { return activityTexts(drawer).contains("Replied"); }));
  EXPECT_TRUE(activityTexts(drawer).contains(QStringLiteral("Sent \u00b7 email 2 B")));

  LeadDetail empty;
  empty.lead = lead("l1");
  // The reply is held so that the loading state can be seen: once the server holds the request,
  // the block must show its three placeholder lines, and releasing the reply replaces them with
  // the empty text.
  server.on("GET", path("/c1/leads/l1")).json(200, empty.toJson()).hold();
  drawer = present(lead("l1"));
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  EXPECT_EQ(drawer->activityBlock()->findChildren<SkeletonLine *>().size(), 3);
  server.releaseAll();
  ASSERT_TRUE(waitUntil([drawer] { return activityTexts(drawer).contains("Nothing yet."); }));

  server.on("GET", path("/c1/leads/l1")).json(404, QJsonObject{{"title", "Lead not found"}});
  drawer = present(lead("l1"));
  // A failed load is recognised by the placeholder lines going away, which does not tie the wait
  // to the wording of the message.
  ASSERT_TRUE(waitUntil(
      [drawer] { return drawer->activityBlock()->findChildren<SkeletonLine *>().isEmpty(); }));
  EXPECT_EQ(activityTexts(drawer).size(), 2) << activityTexts(drawer).join('|').toStdString();
  ASSERT_TRUE(drawer->removeButton());
  EXPECT_TRUE(drawer->removeButton()->isEnabled());
  EXPECT_TRUE(drawer->pauseButton()) << "queued";
}

// The button getters return null for a button the drawer does not offer. A thread id brings the
// conversation button, a completed lead has neither pause nor resume, a paused one has resume, and
// a lead with a removal time has no remove button.
TEST_F(LeadDrawerTest, ButtonsFollowTheStatusAndTheRole) {
  serveDetail({});
  CampaignLead l = fullLead("l1", LeadStatus::completed);
  l.inboxThreadId = QStringLiteral("t1");
  LeadDrawer *drawer = present(l);
  EXPECT_TRUE(drawer->conversationButton());
  EXPECT_FALSE(drawer->pauseButton());
  EXPECT_FALSE(drawer->resumeButton());
  EXPECT_TRUE(drawer->removeButton());

  l.status = LeadStatus::paused;
  l.removedAt = QStringLiteral("2025-03-04T10:00:00Z");
  drawer = present(l);
  EXPECT_TRUE(drawer->resumeButton());
  EXPECT_FALSE(drawer->removeButton());

  // Name, title and company are joined by dots and missing ones are skipped, so a lead with only a
  // company gives "Acme" and one with none of them gives no value.
  EXPECT_EQ(LeadDrawer::description(fullLead("l1")),
            QStringLiteral("Kim Moreau \u00b7 Head of sales \u00b7 Acme"));
  CampaignLead companyOnly = lead("l1");
  companyOnly.company = QStringLiteral("Acme");
  EXPECT_EQ(LeadDrawer::description(companyOnly), QStringLiteral("Acme"));
  EXPECT_EQ(LeadDrawer::description(lead("l1")), std::nullopt);

  // The window goes first, so the old drawer is destroyed before openWith replaces the session and
  // store it was opened with.
  host.reset();
  openWith(leadPage({"l1"}), Role::viewer);
  serveDetail({});
  // An active lead that is not removed would give an editor both pause and remove, so their
  // absence here comes from the viewer role alone.
  l.status = LeadStatus::active;
  l.removedAt.reset();
  drawer = present(l);
  EXPECT_TRUE(drawer->conversationButton()) << "viewers still open the conversation";
  EXPECT_FALSE(drawer->pauseButton());
  EXPECT_FALSE(drawer->removeButton());
}

TEST_F(LeadDrawerTest, RemoveClosesTheDrawerOnlyOnSuccess) {
  serveDetail({});
  server.on("DELETE", path("/c1/leads/l1")).reply(500);
  LeadDrawer *drawer = present(lead("l1"));
  drawer->removeButton()->click();
  ASSERT_TRUE(waitUntil([this] { return !toastMessages().isEmpty(); }));
  // Pending events run before the check, so a close queued behind the error toast would show up as
  // a failure.
  drainEvents();
  EXPECT_EQ(model->overlays()->modal()->content(), drawer);

  // The same drawer and button are used again: after a failure the button must still send, and
  // this reply lets the second press succeed.
  server.on("DELETE", path("/c1/leads/l1")).reply(204);
  drawer->removeButton()->click();
  ASSERT_TRUE(waitUntil([this] { return !model->overlays()->modal(); }));
  EXPECT_EQ(toastMessages().constLast(),
            QStringLiteral("l1@acme.example removed. It\u2019s in Archived."));
}

TEST_F(LeadDrawerTest, EachActivityStandsBesideItsTimeInARowNoTallerThanItsLines) {
  serveDetail(history());
  LeadDrawer *drawer = present(lead("l1"));
  ASSERT_TRUE(waitUntil([drawer] { return activityTexts(drawer).contains("Replied"); }));
  drainEvents();
  // Rows are found by their object name "activity", and the first two texts in a row are taken as
  // time and label, so this relies on the row creating them in that order.
  const QList<QWidget *> rows = drawer->activityBlock()->findChildren<QWidget *>("activity");
  ASSERT_EQ(rows.size(), 4);
  for (QWidget *row : rows) {
    const QList<TextBlock *> texts = row->findChildren<TextBlock *>();
    ASSERT_GE(texts.size(), 2);
    const TextBlock *time = texts.at(0);
    const TextBlock *label = texts.at(1);
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_EQ(label->geometry().top(), time->geometry().top()) << "on the time's line";
    // Grows to cover all the row's children. QRect::bottom() is the last pixel inside, hence the 1
    // taken off the height below: in a row 40 high with content from 6 to 33, 40 - 1 - 33 leaves
    // 6, equal to the top. geometry() is relative to the parent, so the sum fits children placed
    // directly in the row.
    QRect content = label->geometry();
    for (const QWidget *child : row->findChildren<QWidget *>()) {
      content |= child->geometry();
    }
    // As much room under the last line as above the first: the row does not stretch.
    EXPECT_EQ(row->height() - 1 - content.bottom(), content.top());
  }
}

TEST_F(LeadDrawerTest, PicturesOfADrawer) {
  serveDetail(history());
  // A replied lead with a thread offers more than one action, which the side-by-side check below
  // needs.
  CampaignLead l = fullLead("l1", LeadStatus::replied);
  l.interest = QStringLiteral("interested");
  l.sentiment = QStringLiteral("positive");
  l.inboxThreadId = QStringLiteral("t1");
  l.data = QMap<QString, JSONValue>{{"city", JSONValue(QStringLiteral("Lyon"))}};
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    // Set before the drawer is built, so each round presents a new drawer under its own scheme and
    // saves its own picture beside the test program.
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    LeadDrawer *drawer = present(l);
    ASSERT_TRUE(waitUntil([drawer] { return activityTexts(drawer).contains("Replied"); }));
    drainEvents();
    EXPECT_TRUE(host->grab().toImage().save(
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("drawer-%1.png")
                          .arg(scheme == ColorScheme::dark ? "dark" : "light"))));
    // The drawer whole in its window, nothing in it cut; its actions side by side, and the
    // activity's labels and lines one under another.
    SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(inside(drawer, host.get()));
    EXPECT_TRUE(laidOut(host.get()));
    QList<const QWidget *> actions;
    // Buttons the status does not offer are null and must be filtered out before their places are
    // compared.
    for (const QWidget *button : {drawer->conversationButton(), drawer->pauseButton(),
                                  drawer->resumeButton(), drawer->removeButton()}) {
      if (button) {
        actions.append(button);
      }
    }
    EXPECT_GT(actions.size(), 1);
    EXPECT_TRUE(apart(actions));
    QList<const QWidget *> lines;
    for (const TextBlock *text : drawer->activityBlock()->findChildren<TextBlock *>()) {
      lines.append(text);
    }
    EXPECT_TRUE(apart(lines));
  }
}

} // namespace leaddrawertest
} // namespace vto::test
