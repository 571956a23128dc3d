/*
 * Drives the add-to-campaign modal from opening to its result against a scripted server. The
 * picker loads the campaigns and lands on choosing one or on an empty step, and from either it can
 * move to naming a new campaign. Submitting asks which leads are the workspace's own, sends them
 * to the campaign in batches and ends in a result view. Replies are held where a test needs to
 * look at a state in between, and tests that loop dismiss the modal after each round so that the
 * next picker starts fresh. The campaign reply must be scripted before opening, the others before
 * submitting.
 */
#include "leads/LeadUseFixture.h"

#include "leads/lists/NewListModal.h"
#include "leads/pickers/AddResultView.h"
#include "leads/pickers/CampaignPicker.h"

#include "api/Format.h"
#include "core/Router.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/campaigns/CampaignStatus.h"
#include "overlays/widgets/StepSwap.h"

#include <QDir>
#include <QLineEdit>

#include "support/LookChecks.h"

namespace vto::test {
namespace campaignpickertest {

inline LeadCount countOf(qint64 value, bool exact) {
  LeadCount count;
  count.value = value;
  count.exact = exact;
  return count;
}

inline const QByteArray campaignsPath = workspacePath + "/campaigns";

// The id goes into the path as it is, without escaping: "c1" gives the campaigns path followed by
// "/c1/leads". Test ids should therefore stay plain.
inline QByteArray addPathOf(const QString &id) {
  return campaignsPath + "/" + id.toUtf8() + "/leads";
}

// One row of the campaign list as the service sends it.
inline QJsonObject rowJson(const QString &id, const QString &name, const QString &status) {
  // Only the id, name and status vary. The figures are the same in every row, so no test can tell
  // campaigns apart by them.
  return {{"id", id},
          {"name", name},
          {"status", status},
          {"senders", 1},
          {"steps", 2},
          {"leads", 10},
          {"sent", 0},
          {"replied", 0},
          {"positive", 0},
          {"bounced", 0},
          {"createdAt", "2026-03-02T09:00:00Z"},
          {"version", 1}};
}

// The same shape serves as a reply body and as input to CampaignList::fromJson, where tests put
// campaigns into the store without a request.
inline QJsonObject rowsJson(const QJsonArray &rows) {
  return {{"items", rows}};
}

// Every skip reason starts at 0 and the given ones overwrite it, so a test names just those it
// needs. The total repeats the added number and leaves the skipped out: 6 added with 16 skipped
// still says 6.
inline QJsonObject sumJson(qint64 added, const QJsonObject &skipped = {}) {
  QJsonObject all{{"alreadyInCampaign", 0}, {"inOtherCampaign", 0}, {"inList", 0},
                  {"suppressed", 0},        {"invalid", 0},         {"duplicateInFile", 0}};
  for (auto it = skipped.begin(); it != skipped.end(); ++it) {
    all.insert(it.key(), it.value());
  }
  return {{"added", added}, {"skipped", all}, {"total", added}};
}

class CampaignPickerTest : public LeadUseFixture {
protected:
  // Does not wait for the campaigns, so a test can look at the loading state. Gives null when no
  // modal opened or when it holds something else.
  CampaignPicker *open(const LeadTarget &target) {
    presentAddToCampaignPicker(&store(), target, model.get());
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<CampaignPicker *>(modal->content()) : nullptr;
  }

  // Opens the picker over the campaigns given and waits for them.
  CampaignPicker *openOver(const QJsonArray &rows, const LeadTarget &target) {
    // The reply has to be scripted before the picker opens, since opening it starts the load. The
    // checks are expectations because fatal assertions work only in functions returning void; that
    // is why callers assert the pointer again.
    server.on("GET", campaignsPath).json(200, rowsJson(rows));
    CampaignPicker *picker = open(target);
    EXPECT_NE(picker, nullptr);
    EXPECT_TRUE(waitUntil([&] { return picker != nullptr && picker->isLoaded(); }));
    return picker;
  }

  // The own-leads answer gives back the ids asked for.
  void serveOwn() {
    // Echoing the ids means that every lead asked about counts as the workspace's own, so none is
    // dropped before the add.
    server.on("POST", ownPath).respond([](const RecordedRequest &request) {
      return jsonReply({{"ids", bodyOf(request).value("leadIds").toArray()}});
    });
  }

  // A step can replace the modal's title and description through the overlay heading; without a
  // heading, the modal's own texts count. A modal must be open when this is called without one.
  QString title() const {
    const auto &heading = model->overlays()->heading();
    return heading ? heading->title : model->overlays()->modal()->title;
  }
  std::optional<QString> description() const {
    const auto &heading = model->overlays()->heading();
    return heading ? heading->description : model->overlays()->modal()->description;
  }

  static std::optional<QString> message(VtoField *field) {
    TextBlock *line = field->messageLine();
    // Visibility is asked relative to the field, so the answer does not depend on whether the
    // window itself is on screen. A missing line and a hidden one both count as no message.
    if (line == nullptr || !line->isVisibleTo(field)) {
      return std::nullopt;
    }
    return line->text();
  }

  static QStringList offeredIds(const CampaignPicker *picker) {
    QStringList out;
    for (const CampaignSummary &campaign : picker->campaigns()) {
      out << campaign.id;
    }
    return out;
  }
};

TEST_F(CampaignPickerTest, OffersEveryCampaignButTheArchivedWithItsStatus) {
  signedIn();
  server.on("GET", campaignsPath)
      .json(200, rowsJson({rowJson("c1", "Spring", "running"), rowJson("c2", "Old", "archived"),
                           rowJson("c3", "Fall", "draft"), rowJson("c4", "Hold", "paused")}))
      .hold();
  CampaignPicker *picker = open(LeadTarget::ids({"x"}));
  ASSERT_NE(picker, nullptr);
  const auto &modal = model->overlays()->modal();
  EXPECT_EQ(modal->title, "Add to campaign");
  EXPECT_EQ(modal->description, "Put 1 selected lead in a campaign.");
  EXPECT_EQ(modal->width, 420);
  // Waits until the request has reached the server and is being held, so the checks below see a
  // load that is truly under way.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_FALSE(picker->isLoaded());
  EXPECT_FALSE(picker->placeholder()->isHidden()) << "the skeleton shows while loading";
  EXPECT_TRUE(picker->steps()->isHidden());
  EXPECT_TRUE(picker->primaryButton()->isHidden());
  server.release();
  ASSERT_TRUE(waitUntil([&] { return picker->isLoaded(); }));

  // The archived campaign is left out and the others keep the order in which the server sent them.
  EXPECT_EQ(offeredIds(picker), (QStringList{"c1", "c3", "c4"}));
  EXPECT_EQ(picker->step(), "pick");
  EXPECT_TRUE(picker->placeholder()->isHidden());
  ASSERT_NE(picker->campaignSelect(), nullptr);
  EXPECT_EQ(picker->campaignSelect()->value(), "Spring") << "the first is preselected";
  const auto items = picker->campaignSelect()->items().value<QList<VtoMenuItem>>();
  ASSERT_EQ(items.size(), 3);
  EXPECT_TRUE(items[0].checked);
  EXPECT_FALSE(items[1].checked);
  // Compared with the status type's own label, so the test holds even if the wording of a status
  // changes.
  EXPECT_EQ(items[0].hint, CampaignStatus{QStringLiteral("running")}.label());
  EXPECT_EQ(items[1].hint, CampaignStatus{QStringLiteral("draft")}.label());
  EXPECT_EQ(items[2].hint, CampaignStatus{QStringLiteral("paused")}.label());
  EXPECT_FALSE(picker->primaryButton()->isHidden());
  EXPECT_EQ(picker->primaryButton()->title(), "Add");
  EXPECT_EQ(picker->newCampaignButton()->variant(), ButtonVariant::secondary);
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), picker->primaryButton());

  // Runs the menu entry's action directly, without opening the menu. It moves the choice off the
  // first campaign, which the fallback below needs to prove anything.
  items[1].action();
  EXPECT_EQ(picker->selected()->id, "c3");
  EXPECT_EQ(picker->campaignSelect()->value(), "Fall");

  // Archived elsewhere: the choice silently falls back to the first offered.
  store().campaignList().set(*CampaignList::fromJson(
      rowsJson({rowJson("c1", "Spring", "running"), rowJson("c3", "Fall", "archived")})));
  EXPECT_EQ(picker->selected()->id, "c1");
  EXPECT_EQ(picker->campaignSelect()->value(), "Spring");
}

TEST_F(CampaignPickerTest, NoCampaignsShowsTheEmptyStepWithNewCampaignFirst) {
  signedIn();
  // A failed load first (nothing held, so the next picker loads again), then only archived.
  for (const int status : {500, 200}) {
    SCOPED_TRACE(status);
    if (status == 200) {
      server.on("GET", campaignsPath).json(200, rowsJson({rowJson("c2", "Old", "archived")}));
    } else {
      server.on("GET", campaignsPath).json(500, problemJson());
    }
    CampaignPicker *picker = open(LeadTarget::ids({"x", "y"}));
    ASSERT_NE(picker, nullptr);
    // Loaded means that the load has ended, not that it succeeded: it also becomes true after the
    // 500.
    ASSERT_TRUE(waitUntil([&] { return picker->isLoaded(); }));
    EXPECT_EQ(picker->step(), "none");
    EXPECT_EQ(picker->newCampaignButton()->variant(), ButtonVariant::primary);
    EXPECT_FALSE(picker->cancelButton()->isHidden());
    EXPECT_TRUE(picker->primaryButton()->isHidden()) << "no Add";
    // New campaign is drawn as the primary choice here, yet the modal has no default button until
    // the name step.
    EXPECT_EQ(model->overlays()->modal()->defaultButton(), nullptr);
    if (status == 500) {
      EXPECT_TRUE(waitUntil([&] { return toastMessages().size() == 1; }))
          << "the failed load is a toast";
    }
    picker->newCampaignButton()->click();
    EXPECT_EQ(picker->step(), "name");
    EXPECT_FALSE(picker->primaryButton()->isHidden());
    EXPECT_EQ(picker->primaryButton()->title(), "Create and add");
    EXPECT_EQ(model->overlays()->modal()->defaultButton(), picker->primaryButton());
    model->overlays()->dismiss();
  }
}

TEST_F(CampaignPickerTest, SwitchingRetitlesAndKeepsWhatWasTyped) {
  signedIn();
  struct Case {
    LeadTarget target;
    QString named;
    QString picked;
  };
  // The verb has to follow the words for the target: a single id "goes" straight in, every other
  // target "go". The filter's 40 matches stay out of both texts, and a filter limited to 1 is
  // still treated as plural.
  const Case cases[] = {
      {LeadTarget::ids({"x"}), "Name it and 1 selected lead goes straight in.",
       "Put 1 selected lead in a campaign."},
      {LeadTarget::ids({"x", "y"}), "Name it and 2 selected leads go straight in.",
       "Put 2 selected leads in a campaign."},
      {LeadTarget::filter(LeadSearch{}, countOf(40, true)),
       "Name it and the matching leads go straight in.", "Put the matching leads in a campaign."},
      {LeadTarget::filter(LeadSearch{}, std::nullopt, 1),
       "Name it and 1 selected leads go straight in.", "Put 1 selected leads in a campaign."},
  };
  for (const Case &c : cases) {
    CampaignPicker *picker = openOver({rowJson("c1", "Spring", "running")}, c.target);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(description(), c.picked);
    // The box starts switched on, so this click turns it off; the check after the switch shows
    // that the setting survived.
    picker->skipOthersBox()->click();
    picker->switchTo(true);
    EXPECT_EQ(title(), "New campaign");
    EXPECT_EQ(description(), c.named);
    EXPECT_FALSE(picker->backButton()->isHidden());
    EXPECT_TRUE(picker->newCampaignButton()->isHidden());
    EXPECT_TRUE(picker->cancelButton()->isHidden());
    EXPECT_EQ(message(picker->nameBox()), "e.g. Insurance owners, US. Press Enter to create it.");
    EXPECT_FALSE(picker->skipOthersBox()->isOn()) << "the flag stays across steps";

    // Blanks and a tab count as no name, so submitting stops at the error and sends nothing.
    picker->nameField()->setText("  \t");
    picker->submit();
    EXPECT_EQ(picker->nameError(), "Name the campaign");
    EXPECT_EQ(message(picker->nameBox()), "Name the campaign");
    picker->nameField()->editor()->setFocus();
    // Typing goes in after the blanks already there and must clear the error by itself, without
    // another submit.
    QTest::keyClicks(picker->nameField()->editor(), "Q3");
    EXPECT_FALSE(picker->nameError());

    picker->backButton()->click();
    EXPECT_EQ(title(), "Add to campaign");
    EXPECT_EQ(description(), c.picked);
    EXPECT_EQ(picker->step(), "pick");
    picker->switchTo(true);
    // The field gives back exactly what was entered, blanks included; nothing is trimmed while
    // moving between steps.
    EXPECT_EQ(picker->nameField()->text(), "  \tQ3") << "the name stays across steps";
    model->overlays()->dismiss();
  }
  EXPECT_TRUE(sent("POST", campaignsPath).isEmpty());
}

TEST_F(CampaignPickerTest, ProgressShowsOnThePrimaryButton) {
  loadedStore();
  // Numbers grouped as the app groups them.
  const auto adding = [](qint64 done) {
    // The total is fixed at 12,345 because just the larger case shows progress in numbers.
    return "Adding " + Format::num(done) + " of " + Format::num(12'345) + "\u2026";
  };
  struct Case {
    int ids;
    QStringList titles; // at each held request, in order
  };
  // 12,345 leads go out as 5,000, 5,000 and 2,345, so the title counts 0, 5,000 and 10,000 done
  // while each batch is held. With 5,000 there is a single batch, and the title stays at
  // "Preparing leads" throughout.
  const Case cases[] = {
      {12'345, {"Preparing leads\u2026", adding(0), adding(5'000), adding(10'000)}},
      {5'000, {"Preparing leads\u2026"}},
  };
  // Echoes the ids as serveOwn does but holds each reply too, so that the title can be read during
  // this first request.
  server.on("POST", ownPath).respond([](const RecordedRequest &request) {
    ScriptedReply reply = jsonReply({{"ids", bodyOf(request).value("leadIds").toArray()}});
    reply.action = ScriptedReply::Action::hold;
    return reply;
  });
  server.on("POST", addPathOf("c1")).json(200, sumJson(5)).hold();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ids);
    CampaignPicker *picker =
        openOver({rowJson("c1", "Spring", "running")}, LeadTarget::ids(ids("p", 0, c.ids)));
    ASSERT_NE(picker, nullptr);
    picker->submit();
    QStringList seen;
    // The own-ids request, then one per batch of 5,000, each held while the title is read.
    const qsizetype before = sent("POST", ownPath).size() + sent("POST", addPathOf("c1")).size();
    // The division rounds up: for 12,345 it is 17,344 / 5,000 = 3 batches, so 4 holds with the
    // own-ids request; for 5,000 it is 9,999 / 5,000 = 1, so 2 holds.
    const int holds = 1 + (c.ids + 4'999) / 5'000;
    for (int held = 1; held <= holds; ++held) {
      // One held reply does not say which request it belongs to. The running total makes sure that
      // it is the next one and not the one just released.
      ASSERT_TRUE(waitUntil([&] {
        return server.heldCount() == 1 &&
               sent("POST", ownPath).size() + sent("POST", addPathOf("c1")).size() == before + held;
      })) << held;
      seen << picker->primaryButton()->title();
      EXPECT_TRUE(picker->isBusy());
      EXPECT_FALSE(picker->primaryButton()->isEnabled());
      EXPECT_FALSE(picker->cancelButton()->isEnabled());
      // While the add runs, Add and Cancel are locked but New campaign stays usable.
      EXPECT_TRUE(picker->newCampaignButton()->isEnabled());
      server.release();
    }
    ASSERT_TRUE(waitUntil([&] { return picker->result().has_value(); }));
    // A single batch shows the same title at both holds, so equal titles are folded into one
    // before the comparison.
    seen.removeDuplicates();
    EXPECT_EQ(seen, c.titles);
    EXPECT_FALSE(picker->progress());
    EXPECT_EQ(title(), "Added to campaign");
    EXPECT_TRUE(picker->footer()->isHidden());
    model->overlays()->dismiss();
  }
}

TEST_F(CampaignPickerTest, TheResultHasSixPartsAndOpensTheCampaign) {
  loadedStore();
  serveOwn();
  server.on("POST", addPathOf("c1"))
      .json(200, sumJson(6, {{"alreadyInCampaign", 5},
                             {"inOtherCampaign", 4},
                             {"inList", 3},
                             {"suppressed", 2},
                             {"invalid", 1},
                             {"duplicateInFile", 1}}));
  CampaignPicker *picker = openOver({rowJson("c1", "Spring", "running")}, LeadTarget::ids({"x"}));
  ASSERT_NE(picker, nullptr);
  // The box starts on, so clicking it turns the skipping off, which reaches the server as
  // allowOtherCampaigns set to true.
  picker->skipOthersBox()->click();
  picker->submit();
  ASSERT_TRUE(waitUntil([&] { return picker->result().has_value(); }));
  EXPECT_EQ(bodyOf(sent("POST", addPathOf("c1")).constFirst()).value("allowOtherCampaigns"),
            QJsonValue(true));
  using Part = AddResultView::Part;
  ASSERT_NE(picker->resultView(), nullptr);
  EXPECT_EQ(picker->resultView()->added(), 6);
  // Seven counts make six parts: invalid and duplicateInFile, 1 each, are added together as "no
  // valid email" with 2. The other counts differ from one another, so a swapped pair would show.
  EXPECT_EQ(picker->resultView()->shown(),
            (QList<Part>{{"Added to Spring", 6, BadgeTone::success},
                         {"Already in this campaign", 5, BadgeTone::neutral},
                         {"Skipped: already in another campaign", 4, BadgeTone::warning},
                         {"Skipped: already in a list", 3, BadgeTone::warning},
                         {"Skipped: unsubscribed or bounced before", 2, BadgeTone::warning},
                         {"Skipped: no valid email", 2, BadgeTone::danger}}));
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), picker->doneButton());
  // Opening the campaign must both close the modal and route to the campaign that received the
  // leads.
  picker->openCampaignButton()->click();
  EXPECT_FALSE(model->overlays()->modal());
  EXPECT_EQ(model->router()->page(), Page::campaigns);
  EXPECT_EQ(model->router()->campaign(), "c1");
}

// No own-leads or add reply is scripted here, yet the picker still reaches a result: with no ids
// there is nothing to send to the campaign.
TEST_F(CampaignPickerTest, AnEmptyTargetAddsNothing) {
  loadedStore();
  CampaignPicker *picker = openOver({rowJson("c1", "Spring", "running")}, LeadTarget::ids({}));
  ASSERT_NE(picker, nullptr);
  picker->submit();
  ASSERT_TRUE(waitUntil([&] { return picker->result().has_value(); }));
  EXPECT_EQ(title(), "Nothing added");
  EXPECT_TRUE(picker->resultView()->shown().isEmpty());
  EXPECT_TRUE(sent("POST", addPathOf("c1")).isEmpty());
}

// Whether the create or the add after it failed, the picker stays on the name step with the
// error under the name and everything typed; after a failed add, pressing again creates a
// second campaign with the same name.
TEST_F(CampaignPickerTest, AFailureStaysOnTheNameStepWhetherTheCreateOrTheAddFailed) {
  struct Case {
    const char *name;
    int createStatus;
    // Creates sent in all, the retry's included.
    qsizetype creates;
  };
  // Both cases come to 2 creates. In the first, the failed create is followed by a good one; in
  // the second, n1 is created, its add fails, and the retry creates n2.
  const QList<Case> cases{
      {"the create failed", 500, 2},
      {"the add after the create failed", 201, 2},
  };
  loadedStore();
  serveOwn();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype before = sent("POST", campaignsPath).size();
    server.on("POST", campaignsPath)
        .json(c.createStatus, c.createStatus == 201 ? QJsonObject{{"id", "n1"},
                                                                  {"name", "Q3 owners"},
                                                                  {"status", "draft"},
                                                                  {"version", 1}}
                                                    : problemJson());
    // Matters to the second case alone; when the create itself fails, the id n1 is never handed
    // out.
    server.on("POST", addPathOf("n1")).json(500, problemJson());
    CampaignPicker *picker = openOver({rowJson("c1", "Spring", "running")}, LeadTarget::ids({"x"}));
    ASSERT_NE(picker, nullptr);
    picker->switchTo(true);
    picker->nameField()->setText(" Q3 owners ");
    // Submits with the Return key from inside the field, whereas the retry below calls submit
    // directly.
    QTest::keyClick(picker->nameField()->editor(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return picker->error().has_value(); }));
    // The name is trimmed for the request, while the field further down must still hold the blanks
    // around it.
    EXPECT_EQ(bodyOf(sent("POST", campaignsPath).constLast()).value("name"),
              QJsonValue("Q3 owners"));
    EXPECT_FALSE(picker->isBusy());
    EXPECT_EQ(picker->step(), "name");
    EXPECT_EQ(message(picker->nameBox()), *picker->error());
    EXPECT_EQ(picker->nameField()->text(), " Q3 owners ");
    EXPECT_EQ(title(), "New campaign");
    // The error belongs under the name field alone, so a toast saying the same would be one too
    // many.
    EXPECT_TRUE(toastMessages().isEmpty());

    // The retry answers with a different id. The result naming n2 shows that the leads went to the
    // new campaign and not to n1.
    server.on("POST", campaignsPath)
        .json(201, QJsonObject{
                       {"id", "n2"}, {"name", "Q3 owners"}, {"status", "draft"}, {"version", 1}});
    server.on("POST", addPathOf("n2")).json(200, sumJson(1));
    picker->submit();
    ASSERT_TRUE(waitUntil([&] { return picker->result().has_value(); }));
    // Requests from the earlier round are still on record, so the count is taken as a difference.
    EXPECT_EQ(sent("POST", campaignsPath).size() - before, c.creates);
    EXPECT_EQ(picker->result()->campaignId, "n2");
    model->overlays()->dismiss();
    // Lets whatever the finished add has set off come to rest before the next round scripts new
    // replies.
    settle();
  }
}

TEST_F(CampaignPickerTest, ClosingDuringTheAddLeavesTheNextModalAlone) {
  loadedStore();
  serveOwn();
  server.on("POST", addPathOf("c1")).json(200, sumJson(1)).hold();
  CampaignPicker *picker = openOver({rowJson("c1", "Spring", "running")}, LeadTarget::ids({"x"}));
  ASSERT_NE(picker, nullptr);
  picker->submit();
  // The modal must be closed while the add is really in flight, so the test waits for the held
  // request first.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  model->overlays()->close();
  presentNewListModal(model.get());
  auto *other = qobject_cast<NewListModal *>(model->overlays()->modal()->content());
  ASSERT_NE(other, nullptr);
  // Counted while the add is still held. A campaign load beyond this number therefore marks the
  // add as completed after its picker was closed.
  const qsizetype reloads = sent("GET", campaignsPath).size();
  server.release();
  ASSERT_TRUE(waitUntil([&] { return sent("GET", campaignsPath).size() > reloads; }))
      << "the add completes and the campaigns reload";
  settle();
  // Compares the very same widget, so replacing the new modal with another of its kind would fail
  // as well.
  EXPECT_EQ(model->overlays()->modal()->content(), other);
  EXPECT_EQ(title(), "New list");
}

// Pictures of the picker's steps, light and dark, for looking at.
TEST_F(CampaignPickerTest, Pictures) {
  loadedStore();
  // Without motion a step or a bar is drawn in its final state, so a picture does not catch it
  // halfway.
  ThemeEnvironment::shared().setReduceMotion(true);
  // The pictures land beside the test program, and each run writes over those of the run before.
  const QDir folder(QCoreApplication::applicationDirPath());
  serveOwn();
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    const QString suffix = scheme == ColorScheme::dark ? "dark" : "light";
    server.on("POST", addPathOf("c1")).json(200, sumJson(1)).hold();
    store().campaignList().set(
        *CampaignList::fromJson(rowsJson({rowJson("c1", "Spring", "running")})));
    const auto save = [&](CampaignPicker *picker, const QString &name) {
      // Qt answers -1 from heightForWidth when a widget's height does not depend on its width;
      // taking the larger value falls back on the size hint then.
      picker->resize(372, std::max(picker->heightForWidth(372), picker->sizeHint().height()));
      picker->show();
      settle();
      EXPECT_TRUE(picker->grab().save(folder.filePath(name + "-" + suffix + ".png")));
      // Nothing cut; the name field only on the step that makes a campaign, and the footer's
      // shown buttons side by side.
      SCOPED_TRACE((name + " " + suffix).toStdString());
      EXPECT_TRUE(laidOut(picker));
      // A step's widgets are made when it shows and go when it is left.
      const auto shows = [picker](const QWidget *part) {
        // Null has to be allowed for, because a step's widgets do not exist while another step
        // shows.
        return part != nullptr && part->isVisibleTo(picker);
      };
      EXPECT_EQ(shows(picker->nameBox()), name == "campaignpicker-name");
      QList<const QWidget *> buttons;
      for (const VtoButton *button : {picker->backButton(), picker->newCampaignButton(),
                                      picker->cancelButton(), picker->primaryButton()}) {
        if (shows(button)) {
          buttons.append(button);
        }
      }
      // Checking that buttons lie apart would prove nothing for an empty list, so at least one
      // must show.
      EXPECT_FALSE(buttons.isEmpty());
      EXPECT_TRUE(apart(buttons));
    };
    CampaignPicker *picker =
        openOver({rowJson("c1", "Spring", "running")}, LeadTarget::ids(ids("p", 0, 12'000)));
    save(picker, "campaignpicker-pick");
    picker->submit();
    // The own-leads reply is not held, so the held request is the first batch of the add and the
    // picture shows the picker busy.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    save(picker, "campaignpicker-busy");
    picker->switchTo(true);
    save(picker, "campaignpicker-name");
    // 12,000 leads make three batches. The new reply without a hold lets the remaining two through
    // once the first is released; otherwise each would be held in turn.
    server.on("POST", addPathOf("c1")).json(200, sumJson(1));
    server.releaseAll();
    ASSERT_TRUE(waitUntil([&] { return !picker->isBusy(); }));
    model->overlays()->dismiss();
    // An empty campaign list already in the store lets the next picker open on its empty step
    // without waiting for a load.
    store().campaignList().set(*CampaignList::fromJson(rowsJson({})));
    CampaignPicker *empty = open(LeadTarget::ids({"x"}));
    save(empty, "campaignpicker-none");
    model->overlays()->dismiss();
  }
  // Scheme and motion belong to the shared theme environment, so both are put back for the tests
  // that follow.
  ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  ThemeEnvironment::shared().setReduceMotion(false);
}

} // namespace campaignpickertest
} // namespace vto::test
