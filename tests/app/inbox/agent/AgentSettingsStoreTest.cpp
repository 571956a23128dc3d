/*
 * Checks the agent settings store against a scripted server: loading, unsaved edits, saves,
 * single-field patches, campaign switches, lessons and shutdown. The store keeps the server's
 * record apart from the form being edited, and most of the tests turn on how the two are compared
 * and merged. A typical test loads, edits the form, scripts the next answer, acts, and then checks
 * the request sent, the record, the form and the toasts. Where timing matters, answers are held:
 * the test waits until the requests have reached the server, changes something, and then releases
 * them.
 */
#include "AgentSettingsFixture.h"

#include "campaigns/CampaignListStore.h"
#include "campaigns/CampaignsPageStore.h"

#include <QSignalSpy>

namespace vto::test {
namespace agentsettingsstoretest {

// Only the start of the message. A failed save adds a space and further detail, so the test
// compares the prefix.
const QString saveFailed = QStringLiteral("Couldn\u2019t save the agent settings.");

class AgentSettingsStoreTest : public AgentSettingsFixture {
protected:
  // Needs at least one PATCH to have been sent, since last() on an empty list is invalid. The same
  // holds for the header helper below.
  QJsonObject lastPatchBody() const {
    return bodyOf(requestsTo("PATCH", agentSettingsPath).last());
  }
  QByteArray lastIfMatch() const {
    return requestsTo("PATCH", agentSettingsPath).last().header("If-Match");
  }
  // Collects every entry for the campaign in list order instead of stopping at the first, so a
  // leftover duplicate fails the comparison. With no modes held the result is empty.
  QList<SetterCampaignMode> entriesOf(const QString &campaignId) const {
    QList<SetterCampaignMode> out;
    if (const SetterCampaignModes *modes = agent().modes().value()) {
      for (const SetterCampaignMode &entry : modes->items) {
        if (entry.campaignId == campaignId) {
          out << entry;
        }
      }
    }
    return out;
  }
  // A missing list and an empty one both give no texts, so tests that care about the difference
  // look at value() itself.
  QStringList lessonTexts() const {
    QStringList texts;
    if (const SetterLessons *lessons = agent().lessons().value()) {
      for (const SetterLesson &lesson : lessons->items) {
        texts << lesson.text;
      }
    }
    return texts;
  }
};

// Loading

TEST_F(AgentSettingsStoreTest, LoadAsksForAllFiveSideBySideThenSeedsTheForm) {
  signedIn();
  // Holding the answers is what proves the requests overlap: a load that waited for one answer
  // before asking for the next would stop at one held request, and the wait for five would fail.
  serveAgent(agentRecord(), true);
  const QList<QByteArray> paths = {agentSettingsPath, agentTrainingPath, agentLessonsPath,
                                   agentModesPath, agentCampaignsPath};
  auto loading = agent().load();
  // Every request is out before any answer came back.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 5; }));
  EXPECT_FALSE(agent().form()) << "the form waits for all five";
  server.releaseAll();
  finish(std::move(loading));
  for (const QByteArray &path : paths) {
    EXPECT_EQ(count("GET", path), 1) << path.constData();
  }
  EXPECT_EQ(agent().form(), agentRecord());
  EXPECT_FALSE(agent().dirty());
  EXPECT_TRUE(agent().training().value());
  EXPECT_EQ(lessonTexts(), (QStringList{"Say hi", "No emoji"}));
  EXPECT_FALSE(agent().loaded()) << "only the page marks its first load";
  EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(AgentSettingsStoreTest, AnEmptyListIsAValueNeverTheEmptyState) {
  signedIn();
  serveAgent();
  // These two replace routes set just above, so the other three requests still get full answers.
  server.on("GET", agentLessonsPath).json(200, agentLessons({}).toJson());
  server.on("GET", agentModesPath).json(200, agentModes({}).toJson());
  finish(agent().load());
  // value() is a pointer that is null when nothing is held, so this passes for a held list with no
  // items.
  EXPECT_TRUE(agent().lessons().value());
  EXPECT_TRUE(agent().modes().value());
}

TEST_F(AgentSettingsStoreTest, TheCampaignsAreTheSessionsCampaignListLoadedAgainWithTheRest) {
  signedIn();
  serveAgent();
  // Taken before the load and kept across both, so the checks show that the same list object is
  // filled and later refilled, not swapped for another.
  const Resource<CampaignList> &list = CampaignsPageStore::of(*model->session())->list()->list();
  finish(agent().load());
  ASSERT_TRUE(list.value());
  EXPECT_EQ(list.value()->items.size(), 2) << "the campaigns page's store holds what was loaded";
  EXPECT_EQ(count("GET", agentCampaignsPath), 1);

  // One campaign where there were two: a size of 1 afterwards shows that the second load replaces
  // the list and does not append to it.
  server.on("GET", agentCampaignsPath)
      .json(200, agentCampaigns({agentCampaign("c3", "Summer")}).toJson());
  finish(agent().load());
  ASSERT_TRUE(list.value());
  EXPECT_EQ(list.value()->items.size(), 1);
  EXPECT_EQ(list.value()->items[0].id, "c3");
}

TEST_F(AgentSettingsStoreTest, AReloadReplacesTheRecordAndKeepsUnsavedEdits) {
  loadAgent();
  edit([](SetterSettings &form) { form.repName = "Bob"; });
  ASSERT_TRUE(agent().dirty());
  // The stored record moves from version 3 to 5 while the form keeps "Bob". The save below must
  // therefore compare with version 5 and send "5" in If-Match; sending "3" would mean the old
  // record was still in use.
  server.on("GET", agentSettingsPath).json(200, agentRecord(5).toJson());
  finish(agent().load());
  EXPECT_EQ(agent().settings().value()->version, 5);
  EXPECT_EQ(agent().form()->repName, "Bob");
  EXPECT_TRUE(agent().dirty());

  server.on("PATCH", agentSettingsPath).json(200, agentRecord(6).toJson());
  finish(agent().save());
  EXPECT_EQ(lastPatchBody(), (QJsonObject{{"repName", "Bob"}}))
      << "measured against the new record";
  EXPECT_EQ(lastIfMatch(), "\"5\"");
}

TEST_F(AgentSettingsStoreTest, AReloadWithoutEditsTakesTheRecordChangedElsewhere) {
  loadAgent();
  // The form still equals record 3 here, so there is no edit to protect and it follows the reload.
  // Had it kept the old instructions, it would look dirty and the next save would write them back
  // over the newer text.
  SetterSettings changed = agentRecord(4);
  changed.instructions = "Changed elsewhere.";
  server.on("GET", agentSettingsPath).json(200, changed.toJson());
  finish(agent().load());
  EXPECT_EQ(agent().form(), changed) << "not the old text, passing for an edit";
  EXPECT_FALSE(agent().dirty());

  // With an edit of its own, the form keeps all of its text.
  edit([](SetterSettings &form) { form.repName = "Bob"; });
  // The merge is not done field by field. The form was dirty through repName alone, yet it also
  // keeps tone "default" when the new record says "casual". Its instructions are the ones taken
  // over by the previous reload.
  SetterSettings again = agentRecord(5);
  again.tone = "casual";
  server.on("GET", agentSettingsPath).json(200, again.toJson());
  finish(agent().load());
  EXPECT_EQ(agent().form()->repName, "Bob");
  EXPECT_EQ(agent().form()->instructions, "Changed elsewhere.");
  EXPECT_EQ(agent().form()->tone, "default");
}

TEST_F(AgentSettingsStoreTest, NoRecordLeavesTheFormAbsentUntilAGoodLoad) {
  signedIn();
  serveAgent();
  server.on("GET", agentSettingsPath).reply(500);
  finish(agent().load());
  EXPECT_TRUE(agent().settings().error());
  EXPECT_FALSE(agent().form());
  EXPECT_FALSE(agent().dirty());
  EXPECT_TRUE(toastMessages().isEmpty()) << "the page shows the error state";

  // A failed first load is not final: the next good one seeds the form as a first load would.
  server.on("GET", agentSettingsPath).json(200, agentRecord().toJson());
  finish(agent().load());
  EXPECT_EQ(agent().form(), agentRecord());
}

TEST_F(AgentSettingsStoreTest, FailuresToastOnlyForTheRecordAndKeepWhatIsHeld) {
  struct Case {
    const char *name;
    QByteArray path;
    std::function<bool(AgentSettingsStore &)> hasError;
    // Whether a failed reload raises a toast when a value is already held. Only the settings
    // record does so; the other three fail silently and keep their old value.
    bool toastWhenHeld;
  };
  const Case cases[] = {
      {"settings", agentSettingsPath, [](auto &s) { return bool(s.settings().error()); }, true},
      {"training", agentTrainingPath, [](auto &s) { return bool(s.training().error()); }, false},
      {"lessons", agentLessonsPath, [](auto &s) { return bool(s.lessons().error()); }, false},
      {"modes", agentModesPath, [](auto &s) { return bool(s.modes().error()); }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Signing in again for each case gives a store that holds nothing, which the first half
    // depends on. Otherwise the value loaded in the previous round would hide the error.
    signedIn();
    serveAgent();
    server.on("GET", c.path).reply(500);
    finish(agent().load());
    EXPECT_TRUE(c.hasError(agent())) << "nothing held: the holder's error";
    EXPECT_TRUE(toastMessages().isEmpty());

    // Restores all the routes, including the failing one, so that a value is held before the same
    // path fails again.
    serveAgent();
    finish(agent().load());
    server.on("GET", c.path).reply(500);
    finish(agent().load());
    EXPECT_FALSE(c.hasError(agent())) << "held: the value stays";
    EXPECT_TRUE(agent().form());
    EXPECT_EQ(toastMessages(),
              c.toastWhenHeld ? QStringList{APIError::server(500).userMessage()} : QStringList{});
    clearToasts();
  }
}

// Unsaved changes

TEST_F(AgentSettingsStoreTest, DirtyComparesTheNineFormFieldsOnly) {
  struct Case {
    const char *name;
    std::function<void(SetterSettings &)> change;
    bool dirty;
  };
  // The first nine changes after "nothing" each touch a field that a save can send. The last four
  // touch fields set through their own calls or supplied by the server, so a difference there is
  // not an unsaved edit.
  const Case cases[] = {
      {"nothing", [](SetterSettings &) {}, false},
      {"rep name", [](SetterSettings &f) { f.repName = "Bob"; }, true},
      {"signature line", [](SetterSettings &f) { f.signature.phone = "+1 555"; }, true},
      {"knowledge", [](SetterSettings &f) { f.knowledgeBase = ""; }, true},
      {"instructions", [](SetterSettings &f) { f.instructions += "!"; }, true},
      {"training", [](SetterSettings &f) { f.training = "x"; }, true},
      {"booking link", [](SetterSettings &f) { f.bookingUrl.reset(); }, true},
      {"tone", [](SetterSettings &f) { f.tone = "casual"; }, true},
      {"interval", [](SetterSettings &f) { f.followupIntervalMinutes = 60; }, true},
      {"per chat", [](SetterSettings &f) { f.followupMax = 2; }, true},
      {"default mode", [](SetterSettings &f) { f.defaultMode = "off"; }, false},
      {"auto send", [](SetterSettings &f) { f.autoSendEnabled = true; }, false},
      {"AI key", [](SetterSettings &f) { f.hasOpenAiKey = false; }, false},
      {"version", [](SetterSettings &f) { f.version = 99; }, false},
  };
  loadAgent();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the form back before each change, so a case is judged by its own field and not by what
    // earlier cases left behind.
    agent().setForm(agentRecord());
    edit(c.change);
    EXPECT_EQ(agent().dirty(), c.dirty);
  }
  SetterSettings noLink = agentRecord();
  noLink.bookingUrl.reset();
  // The record is set directly, without a request, because both sides must lack the link for this
  // comparison.
  agent().settings().set(noLink);
  agent().setForm(noLink);
  EXPECT_FALSE(agent().dirty()) << "two absent links are equal";
}

TEST_F(AgentSettingsStoreTest, FormNotifiesOnlyOnARealChangeAndEditsInPlaceAlways) {
  loadAgent();
  QSignalSpy changes(&agent(), &AgentSettingsStore::formChanged);
  // The form already equals this record, so setting it again must stay silent. editForm works in
  // place and signals for each call that finds a form.
  agent().setForm(agentRecord());
  EXPECT_EQ(changes.size(), 0);
  edit([](SetterSettings &form) { form.repName = "B"; });
  edit([](SetterSettings &form) { form.repName = "Bo"; });
  EXPECT_EQ(changes.size(), 2) << "one change per keystroke";
  // Dropping the form is itself a change and signals once, which takes the count from 2 to 3. The
  // edit after it finds no form to write to and must neither signal nor create one.
  agent().setForm(std::nullopt);
  EXPECT_EQ(changes.size(), 3);
  edit([](SetterSettings &form) { form.repName = "lost"; });
  EXPECT_EQ(changes.size(), 3) << "a write without a form is dropped";
  EXPECT_FALSE(agent().form());
}

// Saving

TEST_F(AgentSettingsStoreTest, SaveSendsTheChangedFieldsWithTheRecordsVersion) {
  struct Case {
    const char *name;
    std::function<void(SetterSettings &)> change;
    QJsonObject body;
  };
  // The expected signature keeps the name and loses the company. A signature is sent whole, so one
  // changed line brings its unchanged lines along.
  SetterSignature signature = agentRecord().signature;
  signature.company.reset();
  // A link that was cleared and one emptied to "" both go out as null, while an untouched link is
  // left out of the body. The two must stay distinct, because null clears the link on the server.
  const Case cases[] = {
      {"a cleared booking link", [](SetterSettings &f) { f.bookingUrl.reset(); },
       QJsonObject{{"bookingUrl", QJsonValue::Null}}},
      {"an emptied booking link", [](SetterSettings &f) { f.bookingUrl = ""; },
       QJsonObject{{"bookingUrl", QJsonValue::Null}}},
      {"a new booking link", [](SetterSettings &f) { f.bookingUrl = "https://example.com/b"; },
       QJsonObject{{"bookingUrl", "https://example.com/b"}}},
      {"the tone alone", [](SetterSettings &f) { f.tone = "casual"; },
       QJsonObject{{"tone", "casual"}}},
      {"rep name with the link unchanged", [](SetterSettings &f) { f.repName = "Bob"; },
       QJsonObject{{"repName", "Bob"}}},
      {"one signature line sends the whole signature",
       [](SetterSettings &f) { f.signature.company.reset(); },
       QJsonObject{{"signature", signature.toJson()}}},
      {"numbers and texts",
       [](SetterSettings &f) {
         f.followupIntervalMinutes = 60;
         f.followupMax = 2;
         // Unlike the booking link, an emptied text is sent as an empty string and not as null.
         f.knowledgeBase = "";
         f.instructions = "New.";
         f.training = "t";
       },
       QJsonObject{{"followupIntervalMinutes", 60},
                   {"followupMax", 2},
                   {"knowledgeBase", ""},
                   {"instructions", "New."},
                   {"training", "t"}}},
      {"the switch fields never go with a save",
       [](SetterSettings &f) {
         // Tone is changed along with the switches so that there is something to send. The body
         // must then hold tone alone, though the form differs from the record in three fields.
         f.tone = "friendly";
         f.defaultMode = "off";
         f.autoSendEnabled = true;
       },
       QJsonObject{{"tone", "friendly"}}},
  };
  signedIn();
  serveAgent();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    finish(agent().load());
    // Pins both form and record to version 3, so each body is measured from the same start even
    // though the previous round ended with a saved version 4.
    agent().setForm(agentRecord());
    agent().settings().set(agentRecord());
    edit(c.change);
    // The answer is the edited form at version 4 with both switch fields put back to their stored
    // values, since the request never carried them. Record and form must both end up equal to it,
    // which undoes the switch edits made in the form.
    SetterSettings saved = *agent().form();
    saved.version = 4;
    saved.defaultMode = "auto";
    saved.autoSendEnabled = false;
    server.on("PATCH", agentSettingsPath).json(200, saved.toJson());
    finish(agent().save());
    EXPECT_EQ(lastPatchBody(), c.body);
    EXPECT_EQ(lastIfMatch(), "\"3\"");
    EXPECT_EQ(*agent().settings().value(), saved);
    EXPECT_EQ(agent().form(), saved);
    EXPECT_FALSE(agent().saving());
    EXPECT_EQ(toastMessages(), QStringList{"Agent settings saved"});
    EXPECT_EQ(toastTones(), QList{Toasts::Toast::Tone::success});
    clearToasts();
  }
}

TEST_F(AgentSettingsStoreTest, SaveDoesNothingWithoutARecordOrAForm) {
  signedIn();
  serveAgent();
  server.on("GET", agentSettingsPath).reply(500);
  finish(agent().load());
  // A form alone is not enough: without a record there is nothing to compare with and no version
  // to send. The second half tries the reverse, a record with no form.
  agent().setForm(agentRecord());
  finish(agent().save());
  agent().settings().set(agentRecord());
  agent().setForm(std::nullopt);
  finish(agent().save());
  EXPECT_EQ(count("PATCH", agentSettingsPath), 0);
}

TEST_F(AgentSettingsStoreTest, TwoQuickSavesSendOneRequest) {
  loadAgent();
  edit([](SetterSettings &form) { form.repName = "Bob"; });
  SetterSettings saved = *agent().form();
  saved.version = 4;
  // Holding the answer keeps the first save in flight while the second is called. Without it, the
  // first could finish early and the second would be a normal save.
  server.on("PATCH", agentSettingsPath).json(200, saved.toJson()).hold();
  // Two signals are expected in all, one when saving starts and one when it ends. A third would
  // mean that the ignored second save touched the flag.
  QSignalSpy saving(&agent(), &AgentSettingsStore::savingChanged);
  auto first = agent().save();
  // The task starts running as soon as save() is called, so the flag is already set before the
  // event loop turns. That is what lets an immediate second call see it.
  EXPECT_TRUE(agent().saving());
  // This must complete while the first answer is still held, so the second save returns at once
  // and does not wait for the first.
  finish(agent().save());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  finish(std::move(first));
  EXPECT_EQ(count("PATCH", agentSettingsPath), 1);
  EXPECT_FALSE(agent().saving());
  EXPECT_EQ(saving.size(), 2);
}

TEST_F(AgentSettingsStoreTest, AFailedSaveKeepsTheEditsAndReloadsNothingNotEvenOnAConflict) {
  for (const int status : {409, 412, 500}) {
    SCOPED_TRACE(status);
    loadAgent();
    edit([](SetterSettings &form) { form.repName = "Bob"; });
    // Counted after the load, so one more request afterwards can only be the PATCH. The settle()
    // further down gives an unwanted reload time to show up in the count.
    const qsizetype loads = server.requests().size();
    server.on("PATCH", agentSettingsPath).reply(status).once();
    finish(agent().save());
    settle();
    ASSERT_EQ(toastMessages().size(), 1);
    EXPECT_TRUE(toastMessages()[0].startsWith(saveFailed + ' '))
        << toastMessages()[0].toStdString();
    EXPECT_EQ(server.requests().size(), loads + 1) << "the save alone";
    EXPECT_EQ(agent().form()->repName, "Bob");
    EXPECT_TRUE(agent().dirty());
    EXPECT_FALSE(agent().saving());

    // The retry repeats the same body and the same If-Match "3". A failed save must not adopt a
    // newer version by itself, because that would let the form overwrite changes the user has not
    // seen.
    server.on("PATCH", agentSettingsPath).json(200, agentRecord(8).toJson()).once();
    finish(agent().save());
    EXPECT_EQ(lastIfMatch(), "\"3\"") << "the record held is still the one the form came from";
    EXPECT_EQ(lastPatchBody(), (QJsonObject{{"repName", "Bob"}}));
  }
}

TEST_F(AgentSettingsStoreTest, ASavedRecordBecomesTheFormUnlessItWasEditedMeanwhile) {
  struct Case {
    const char *name;
    bool editMeanwhile;
  };
  for (const Case c : {Case{"nothing typed meanwhile", false}, Case{"typed meanwhile", true}}) {
    SCOPED_TRACE(c.name);
    loadAgent();
    edit([](SetterSettings &form) {
      form.repName = "Bob";
      form.tone = "casual";
    });
    // The service writes the record its own way, and its switches moved meanwhile.
    SetterSettings saved = *agent().form();
    saved.version = 4;
    saved.tone = "Casual";
    saved.autoSendEnabled = true;
    saved.defaultMode = "off";
    saved.followupMax = 3;
    server.on("PATCH", agentSettingsPath).json(200, saved.toJson()).hold();
    auto saving = agent().save();
    // The edit has to come after the request has reached the server. Typed earlier, it could
    // belong to the save and would not count as made meanwhile.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    if (c.editMeanwhile) {
      edit([](SetterSettings &form) {
        form.repName = "Bobby";
        form.instructions = "Typed meanwhile.";
        form.followupMax = 2;
      });
    }
    server.releaseAll();
    finish(std::move(saving));
    EXPECT_EQ(*agent().settings().value(), saved);
    if (!c.editMeanwhile) {
      EXPECT_EQ(agent().form(), saved);
      EXPECT_FALSE(agent().dirty());
      continue;
    }
    // Two rules meet here. Text fields come from the form, so tone stays "casual" against the
    // saved "Casual". The version, both switches and followupMax come from the saved record, so
    // the 2 typed meanwhile gives way to 3.
    SetterSettings kept = saved;
    kept.repName = "Bobby";
    kept.instructions = "Typed meanwhile.";
    kept.tone = "casual";
    EXPECT_EQ(agent().form(), kept)
        << "the noted form, with the version, the switches and follow-ups of the saved record";
    EXPECT_TRUE(agent().dirty());
  }
}

// One-field patches

TEST_F(AgentSettingsStoreTest, OneFieldPatchesKeepUnsavedEditsAndTakeTheSwitchFields) {
  struct Case {
    const char *name;
    std::function<QCoro::Task<>(AgentSettingsStore &)> act;
    QJsonObject body;
    std::function<void(SetterSettings &)> answer;
    // The follow-up count expected in the form. It stays at the unsaved 2 when the patch is about
    // something else, and takes the answer's 0 or 4 when the patch is about follow-ups.
    qint64 formFollowupMax;
    QStringList toasts;
  };
  // Each body holds exactly one field. Turning follow-ups on sends 4 although the form says 2, so
  // the unsaved number does not leak into the patch.
  const Case cases[] = {
      {"auto mode on",
       [](AgentSettingsStore &s) { return s.setAutoSend(true, QStringLiteral("Auto mode on")); },
       QJsonObject{{"autoSendEnabled", true}}, [](SetterSettings &r) { r.autoSendEnabled = true; },
       2, QStringList{"Auto mode on"}},
      {"draft mode on",
       [](AgentSettingsStore &s) { return s.setAutoSend(false, QStringLiteral("Draft mode on")); },
       QJsonObject{{"autoSendEnabled", false}}, [](SetterSettings &) {}, 2,
       QStringList{"Draft mode on"}},
      {"follow-ups off", [](AgentSettingsStore &s) { return s.setFollowUps(false); },
       QJsonObject{{"followupMax", 0}}, [](SetterSettings &r) { r.followupMax = 0; }, 0,
       QStringList{}},
      {"follow-ups on", [](AgentSettingsStore &s) { return s.setFollowUps(true); },
       QJsonObject{{"followupMax", 4}}, [](SetterSettings &) {}, 4, QStringList{}},
      {"inactive by default", [](AgentSettingsStore &s) { return s.setDefaultMode("off"); },
       QJsonObject{{"defaultMode", "off"}}, [](SetterSettings &r) { r.defaultMode = "off"; }, 2,
       QStringList{}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    loadAgent();
    // Two unsaved edits: repName must survive every patch, while followupMax survives only those
    // that leave follow-ups alone.
    edit([](SetterSettings &form) {
      form.repName = "Bob";
      form.followupMax = 2;
    });
    SetterSettings answer = agentRecord(4);
    answer.tone = "friendly"; // changed elsewhere: the unsaved form keeps its own
    c.answer(answer);
    server.on("PATCH", agentSettingsPath).json(200, answer.toJson()).once();
    // Each accepted patch is followed by one more load of the training counts, checked below as
    // this number plus one.
    const qsizetype trainings = count("GET", agentTrainingPath);
    finish(c.act(agent()));
    EXPECT_EQ(lastPatchBody(), c.body);
    EXPECT_EQ(lastIfMatch(), "\"3\"");
    EXPECT_EQ(*agent().settings().value(), answer);
    // Starts from the old record, so the tone stays "default" although the answer says "friendly".
    // On top come the edits, then the version and the two switches from the answer. Without the
    // new version, the next save would send an outdated If-Match.
    SetterSettings expected = agentRecord();
    expected.repName = "Bob";
    expected.followupMax = c.formFollowupMax;
    expected.version = 4;
    expected.defaultMode = answer.defaultMode;
    expected.autoSendEnabled = answer.autoSendEnabled;
    EXPECT_EQ(agent().form(), expected);
    EXPECT_EQ(toastMessages(), c.toasts);
    EXPECT_EQ(count("GET", agentTrainingPath), trainings + 1);
    EXPECT_FALSE(agent().flipping());
  }
}

TEST_F(AgentSettingsStoreTest, AOneFieldPatchWithoutEditsTakesTheAnswer) {
  loadAgent();
  // The form has no edits this time, so it takes the whole answer, including the tone that nobody
  // here asked to change. Keeping the old tone would make the form look dirty.
  SetterSettings answer = agentRecord(4);
  answer.autoSendEnabled = true;
  answer.tone = "friendly";
  server.on("PATCH", agentSettingsPath).json(200, answer.toJson());
  finish(agent().setAutoSend(true));
  EXPECT_EQ(agent().form(), answer);
  EXPECT_FALSE(agent().dirty());
  EXPECT_TRUE(toastMessages().isEmpty()) << "no toast unless the caller gives one";
}

TEST_F(AgentSettingsStoreTest, FlippingLastsUntilTheTrainingReloadAndBlocksASecondPatch) {
  loadAgent();
  SetterSettings answer = agentRecord(4);
  answer.autoSendEnabled = true;
  server.on("PATCH", agentSettingsPath).json(200, answer.toJson());
  // Only the training reload is held. The PATCH is answered straight away, so the one held request
  // shows that the call has moved on to its second step.
  server.on("GET", agentTrainingPath).json(200, agentTraining(8).toJson()).hold();
  auto flipping = agent().setAutoSend(true);
  EXPECT_TRUE(agent().flipping());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(agent().flipping()) << "the training reload is still out";
  // Both calls must return while the first is still out, and neither may send anything, which
  // leaves the PATCH count at 1.
  finish(agent().setFollowUps(false));
  finish(agent().setDefaultMode("off"));
  EXPECT_EQ(count("PATCH", agentSettingsPath), 1);
  server.releaseAll();
  finish(std::move(flipping));
  EXPECT_FALSE(agent().flipping());
  EXPECT_EQ(agent().training().value()->reviewed, 8);
}

TEST_F(AgentSettingsStoreTest, AFailedOneFieldPatchOnlyReports) {
  loadAgent();
  edit([](SetterSettings &form) { form.repName = "Bob"; });
  const SetterSettings before = *agent().form();
  // A rejected patch changed nothing on the server, so the training counts are not loaded again
  // and this number must stay the same.
  const qsizetype trainings = count("GET", agentTrainingPath);
  server.on("PATCH", agentSettingsPath).reply(500);
  finish(agent().setAutoSend(true, QStringLiteral("Auto mode on")));
  EXPECT_EQ(toastMessages(), QStringList{APIError::server(500).userMessage()});
  EXPECT_EQ(agent().form(), before);
  EXPECT_EQ(*agent().settings().value(), agentRecord());
  EXPECT_EQ(count("GET", agentTrainingPath), trainings);
  EXPECT_FALSE(agent().flipping());
}

// Campaign modes

TEST_F(AgentSettingsStoreTest, IsActiveFollowsTheFirstEntryElseTheDefault) {
  struct Case {
    const char *name;
    std::optional<QString> defaultMode; // none: no record
    QList<SetterCampaignMode> entries;
    bool active;
  };
  // The campaign's own mode decides when it has one, and an entry without a mode falls back to the
  // default. In both places only the word "off" makes a campaign inactive, so "draft" and "paused"
  // count as active. With two entries for c1, the earlier one decides.
  const Case cases[] = {
      {"no entry under auto", "auto", {}, true},
      {"no entry under off", "off", {}, false},
      {"no entry under another word", "paused", {}, true},
      {"no entry and no record", std::nullopt, {}, true},
      {"an entry off under auto", "auto", {{"c1", QStringLiteral("off")}}, false},
      {"an entry auto under off", "off", {{"c1", QStringLiteral("auto")}}, true},
      {"an entry without a mode under off", "off", {{"c1", std::nullopt}}, false},
      {"an entry with another word under off", "off", {{"c1", QStringLiteral("draft")}}, true},
      {"the first entry wins",
       "auto",
       {{"c1", QStringLiteral("off")}, {"c1", QStringLiteral("auto")}},
       false},
      {"another campaign's entry", "auto", {{"c2", QStringLiteral("off")}}, true},
  };
  signedIn();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.defaultMode) {
      SetterSettings record = agentRecord();
      record.defaultMode = *c.defaultMode;
      agent().settings().set(record);
    }
    agent().modes().set(agentModes(c.entries));
    EXPECT_EQ(agent().isActive("c1"), c.active);
  }
}

TEST_F(AgentSettingsStoreTest, ASwitchShowsAtOnceAndNamesTheCampaignOnceAccepted) {
  loadAgent();
  ASSERT_TRUE(agent().isActive("c2"));
  // Held so that the checks right after the call see the store before the server has agreed to the
  // switch.
  server.on("PUT", agentModePath("c2"))
      .json(200, QJsonObject{{"campaignId", "c2"}, {"mode", "off"}})
      .hold();
  // setCampaign gives no task to wait for, so these tests wait for its toast or for a request
  // count instead.
  agent().setCampaign(agentCampaign("c2", "Spring"), false);
  EXPECT_FALSE(agent().isActive("c2")) << "moved before the answer";
  // c2 had no entry after the load, so the switch appends one. The c1 switch below meets an
  // existing "off" entry and must replace it, because the first entry wins and an appended "auto"
  // would have no effect.
  EXPECT_EQ(agent().modes().value()->items.constLast(), (SetterCampaignMode{"c2", "off"}));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(bodyOf(server.requests().constLast()), (QJsonObject{{"mode", "off"}}));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(toastMessages(), QStringList{"AI off for \u201cSpring\u201d"});
  // Switching the AI off uses the standard tone, where a saved form gets the success tone.
  EXPECT_EQ(toastTones(), QList{Toasts::Toast::Tone::standard});

  clearToasts();
  server.on("PUT", agentModePath("c1"))
      .json(200, QJsonObject{{"campaignId", "c1"}, {"mode", "auto"}});
  agent().setCampaign(agentCampaign("c1", "Launch"), true);
  EXPECT_TRUE(agent().isActive("c1"));
  EXPECT_EQ(entriesOf("c1"), (QList<SetterCampaignMode>{{"c1", "auto"}}))
      << "the old entry is replaced";
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(toastMessages(), QStringList{"AI on for \u201cLaunch\u201d"});
}

TEST_F(AgentSettingsStoreTest, AFailedSwitchComesBackEvenWhenTheReloadFailsToo) {
  struct Case {
    const char *name;
    bool reloadWorks;
  };
  for (const Case c : {Case{"reload fails", false}, Case{"reload answers", true}}) {
    SCOPED_TRACE(c.name);
    loadAgent();
    // A failed switch asks for the modes again, so one more GET marks the point where the failure
    // has been handled.
    const qsizetype reloads = count("GET", agentModesPath);
    server.on("PUT", agentModePath("c2")).reply(500);
    if (c.reloadWorks) {
      server.on("GET", agentModesPath)
          .json(
              200,
              agentModes({{"c1", QStringLiteral("off")}, {"c2", QStringLiteral("auto")}}).toJson());
    } else {
      // With the reload failing as well, the store has to undo the switch from what it held
      // before. c2 had no entry then, so it follows the default "auto" and is active again.
      server.on("GET", agentModesPath).reply(503);
    }
    agent().setCampaign(agentCampaign("c2", "Spring"), false);
    EXPECT_FALSE(agent().isActive("c2"));
    ASSERT_TRUE(waitUntil([&] { return count("GET", agentModesPath) == reloads + 1; }));
    // The count rises when the reload reaches the server. The store still needs time to handle the
    // answer before the final state can be checked.
    settle();
    EXPECT_TRUE(agent().isActive("c2")) << "back in Active";
    EXPECT_EQ(toastMessages(), QStringList{APIError::server(500).userMessage()})
        << "the failed reload is dropped";
  }
}

TEST_F(AgentSettingsStoreTest, AnOlderSwitchFailingLateLeavesTheNewerOne) {
  SetterSettings record = agentRecord();
  record.defaultMode = "off";
  loadAgent(Role::owner, record);
  // The starting entry has no mode and so is inactive under the default "off". It looks the same
  // as a real "off" entry to isActive, which matters for the last checks.
  agent().modes().set(agentModes({{"c2", std::nullopt}}));
  ASSERT_FALSE(agent().isActive("c2"));
  // The first PUT is kept back with its failure already decided. The route registered further down
  // answers only the second PUT, so the newer switch succeeds while the older one is still
  // waiting.
  server.on("PUT", agentModePath("c2")).respond([](const RecordedRequest &) {
    return agentHeld(500);
  });
  server.on("GET", agentModesPath).reply(503);
  agent().setCampaign(agentCampaign("c2", "Spring"), true);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.on("PUT", agentModePath("c2"))
      .json(200, QJsonObject{{"campaignId", "c2"}, {"mode", "off"}});
  agent().setCampaign(agentCampaign("c2", "Spring"), false);
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(toastMessages(), QStringList{"AI off for \u201cSpring\u201d"});
  clearToasts();
  // Read before the release, because the late failure is what triggers the reload. That reload
  // answers 503, so it cannot put the right entry in place and hide a bad undo.
  const qsizetype reloads = count("GET", agentModesPath);
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return count("GET", agentModesPath) == reloads + 1; }));
  settle();
  // Undoing the older switch would bring back the entry without a mode. isActive would be false
  // either way, so only comparing the entry itself shows that the newer "off" was left alone.
  EXPECT_EQ(entriesOf("c2"), (QList<SetterCampaignMode>{{"c2", "off"}}))
      << "the newer switch's entry stays, not the one before the older";
  EXPECT_FALSE(agent().isActive("c2"));
}

TEST_F(AgentSettingsStoreTest, ASwitchWithoutHeldModesStillSends) {
  signedIn();
  server.on("PUT", agentModePath("c2"))
      .json(200, QJsonObject{{"campaignId", "c2"}, {"mode", "off"}});
  // There is no list to update ahead of the answer, and none is made up for the occasion: modes
  // stay without a value while the request still goes out.
  agent().setCampaign(agentCampaign("c2", "Spring"), false);
  EXPECT_FALSE(agent().modes().value());
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  EXPECT_EQ(count("PUT", agentModePath("c2")), 1);
}

// Lessons

TEST_F(AgentSettingsStoreTest, AddingALessonPutsItFirstWhenAListIsHeld) {
  loadAgent();
  server.on("POST", agentLessonsPath).json(201, agentLesson("l3", "Sign as Ada").toJson());
  EXPECT_TRUE(finish(agent().addLesson("Sign as Ada")));
  EXPECT_EQ(bodyOf(requestsTo("POST", agentLessonsPath).last()),
            (QJsonObject{{"text", "Sign as Ada"}}));
  // The list was not loaded again. The server's answer, with its id l3, goes in front of the two
  // lessons already held.
  EXPECT_EQ(lessonTexts(), (QStringList{"Sign as Ada", "Say hi", "No emoji"}));

  server.on("POST", agentLessonsPath).reply(500);
  EXPECT_FALSE(finish(agent().addLesson("Again")));
  // Exactly one toast in the whole test, which also shows that the successful add before it raised
  // none.
  EXPECT_EQ(toastMessages(), QStringList{APIError::server(500).userMessage()});
  EXPECT_EQ(lessonTexts().size(), 3);
}

TEST_F(AgentSettingsStoreTest, AddingALessonWithoutAListAnswersTrueAndShowsNothing) {
  signedIn();
  serveAgent();
  server.on("GET", agentLessonsPath).reply(500);
  finish(agent().load());
  server.on("POST", agentLessonsPath).json(201, agentLesson("l3", "Sign as Ada").toJson());
  // The result says whether the server accepted the lesson, not whether it can be shown. A list
  // holding just the new lesson would hide the older ones and the load error, so the error stays.
  EXPECT_TRUE(finish(agent().addLesson("Sign as Ada")));
  EXPECT_FALSE(agent().lessons().value());
  EXPECT_TRUE(agent().lessons().error());
}

TEST_F(AgentSettingsStoreTest, EditingALessonReplacesItAndFailuresReport) {
  loadAgent();
  server.on("PATCH", agentLessonPath("l2"))
      .json(200, agentLesson("l2", "No emoji", "off").toJson());
  // Text and status are both optional, and one passed as nullopt is left out of the body. Here
  // only the status is sent, and the lesson with the same id is replaced in its place in the list.
  finish(agent().updateLesson(agentLesson("l2", "No emoji"), std::nullopt, QStringLiteral("off")));
  EXPECT_EQ(bodyOf(requestsTo("PATCH", agentLessonPath("l2")).last()),
            (QJsonObject{{"status", "off"}}));
  EXPECT_EQ(agent().lessons().value()->items[1].status, "off");

  server.on("PATCH", agentLessonPath("l1")).reply(500);
  finish(
      agent().updateLesson(agentLesson("l1", "Say hi"), QStringLiteral("Say hello"), std::nullopt));
  EXPECT_EQ(bodyOf(requestsTo("PATCH", agentLessonPath("l1")).last()),
            (QJsonObject{{"text", "Say hello"}}));
  // The failed edit was for l1, whose text is still "Say hi": the new text is not shown until the
  // server accepts it.
  EXPECT_EQ(lessonTexts(), (QStringList{"Say hi", "No emoji"}));
  EXPECT_EQ(toastMessages(), QStringList{APIError::server(500).userMessage()});
}

TEST_F(AgentSettingsStoreTest, TwoEditsAnsweredInReverseKeepTheNewer) {
  loadAgent();
  // Each held answer repeats the text of its own request, so the two edits can be told apart when
  // they come back.
  server.on("PATCH", agentLessonPath("l1")).respond([](const RecordedRequest &request) {
    return agentHeld(200, agentLesson("l1", bodyOf(request)["text"].toString()).toJson());
  });
  auto first =
      agent().updateLesson(agentLesson("l1", "Say hi"), QStringLiteral("Say hey"), std::nullopt);
  // Waiting here fixes the order in which requests are held: the first edit gets index 0 and the
  // second index 1. Sent together, they could arrive the other way round.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  auto second =
      agent().updateLesson(agentLesson("l1", "Say hi"), QStringLiteral("Say hello"), std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
  // The newer edit is answered first and shows "Say hello". When index 0 is released afterwards,
  // its "Say hey" must be dropped, or the list would end on text the user has already replaced.
  server.release(1);
  finish(std::move(second));
  EXPECT_EQ(lessonTexts()[0], "Say hello");
  server.release(0);
  finish(std::move(first));
  EXPECT_EQ(lessonTexts()[0], "Say hello") << "the older answer came last";
}

// Lifetime

TEST_F(AgentSettingsStoreTest, ASessionEndedMidLoadOrMidSaveAppliesNothing) {
  loadAgent();
  // Taken while the session is still live, because agent() goes through the session and the checks
  // below run after it has ended.
  AgentSettingsStore &store = agent();
  edit([](SetterSettings &form) { form.repName = "Bob"; });
  // Versions 9 and 10 differ from the loaded 3 and from each other, so a version other than 3 at
  // the end would show which late answer got through.
  server.on("GET", agentSettingsPath).json(200, agentRecord(9).toJson()).hold();
  server.on("PATCH", agentSettingsPath).json(200, agentRecord(10).toJson()).hold();
  auto loading = store.load();
  auto saving = store.save();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
  // Ended with both requests at the server. Both tasks must still finish once the answers arrive,
  // and saving must be reset, even though neither result is applied.
  model->session()->end();
  server.releaseAll();
  finish(std::move(loading));
  finish(std::move(saving));
  settle();
  EXPECT_EQ(store.settings().value()->version, 3);
  EXPECT_EQ(store.form()->repName, "Bob");
  EXPECT_FALSE(store.saving());
  EXPECT_TRUE(toastMessages().isEmpty());
  // From here on nothing may be sent. load and save return without a request, and the switch does
  // not even move locally, so c2 stays active under the default "auto".
  const qsizetype sent = server.requests().size();
  finish(store.load());
  finish(store.save());
  store.setCampaign(agentCampaign("c2", "Spring"), false);
  EXPECT_TRUE(store.isActive("c2")) << "an ended session changes nothing";
  EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(AgentSettingsStoreTest, TheStoreGoingMidSaveLeavesNothingRunning) {
  loadAgent();
  edit([](SetterSettings &form) { form.repName = "Bob"; });
  server.on("PATCH", agentSettingsPath).json(200, agentRecord(4).toJson()).hold();
  // With the GET held too, a reload and a save are both waiting when the store goes away.
  server.on("GET", agentSettingsPath).hold();
  agent().reload();
  auto saving = agent().save();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
  // Destroys the model, and the store with it, while the save is suspended. The task is held by
  // the test and outlives the store, so it must still come to an end without touching it. There
  // are no expectations at the end: the test passes by finishing.
  model.reset();
  server.releaseAll();
  finish(std::move(saving));
  settle();
}

TEST_F(AgentSettingsStoreTest, RefreshReloadsTheStoreOnlyInTheSettingsSection) {
  loadAgent();
  const qsizetype loads = count("GET", agentSettingsPath);
  InboxPageStores::of(*model->session())->refresh();
  // Gives a reload that should not happen time to reach the server before the count is compared.
  settle();
  EXPECT_EQ(count("GET", agentSettingsPath), loads);
  inbox().setSection(InboxSection::settings);
  InboxPageStores::of(*model->session())->refresh();
  ASSERT_TRUE(waitUntil([&] { return count("GET", agentSettingsPath) == loads + 1; }));
  // The request count rises before the answer is handled. Waiting for the refresh to end keeps the
  // load from still running when the fixture is torn down.
  ASSERT_TRUE(waitUntil([&] { return !agent().settings().refreshing(); }));
}

} // namespace agentsettingsstoretest
} // namespace vto::test
