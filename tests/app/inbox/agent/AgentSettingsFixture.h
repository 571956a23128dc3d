/*
 * Supplies the data and server routes that the agent settings tests share. The free functions
 * build records with fixed defaults, so a test names just the values it cares about and compares
 * whole records for the rest. The fixture turns those records into GET answers on the test server,
 * then loads the store through the signed-in session. Sign-in comes first, because the store is
 * reached through the session, and the routes must be in place before a load starts.
 */
#pragma once

#include "inbox/InboxFixture.h"

#include "inbox/agent/AgentSettingsStore.h"

#include "core/WorkspaceSession.h"

#include "models/agent/SetterCampaignMode.h"
#include "models/agent/SetterLesson.h"
#include "models/agent/SetterSettings.h"
#include "models/agent/SetterTraining.h"
#include "models/campaigns/CampaignList.h"

namespace vto::test {

inline const QByteArray agentSettingsPath = northPath + "/setter/settings";
inline const QByteArray agentTrainingPath = northPath + "/setter/training";
inline const QByteArray agentLessonsPath = northPath + "/setter/lessons";
inline const QByteArray agentModesPath = northPath + "/setter/campaigns";
inline const QByteArray agentCampaignsPath = northPath + "/campaigns";

inline QByteArray agentLessonPath(const QByteArray &id) {
  return agentLessonsPath + '/' + id;
}
inline QByteArray agentModePath(const QByteArray &campaignId) {
  return agentModesPath + '/' + campaignId + "/mode";
}

// A record with every form field filled, in Draft mode, with an AI key.
inline SetterSettings agentRecord(qint64 version = 3) {
  SetterSettings record;
  record.repName = "Ada";
  record.signature.name = "Ada Lovelace";
  record.signature.company = "North";
  record.knowledgeBase = "We sell ledgers.";
  record.instructions = "Be brief.";
  record.training = "Good: Hi Ann";
  record.bookingUrl = "https://example.com/book";
  record.tone = "default";
  record.defaultMode = "auto";
  record.autoSendEnabled = false;
  record.followupIntervalMinutes = 240;
  record.followupMax = 4;
  record.hasOpenAiKey = true;
  // The version comes back as the quoted If-Match header of a later PATCH, so the default 3 is
  // expected there as "3".
  record.version = version;
  return record;
}

inline SetterTraining agentTraining(qint64 reviewed = 7, qint64 matched = 5) {
  SetterTraining training;
  training.reviewed = reviewed;
  training.matched = matched;
  training.window = 20;
  training.target = 18;
  return training;
}

inline SetterLesson agentLesson(const QString &id, const QString &text,
                                const QString &status = "active") {
  SetterLesson lesson;
  lesson.id = id;
  lesson.text = text;
  lesson.source = "typed";
  lesson.status = status;
  lesson.times = 1;
  lesson.createdAt = "2026-03-01T09:00:00Z";
  return lesson;
}

inline SetterLessons agentLessons(const QList<SetterLesson> &items) {
  SetterLessons lessons;
  lessons.items = items;
  return lessons;
}

inline SetterCampaignModes agentModes(const QList<SetterCampaignMode> &items) {
  SetterCampaignModes modes;
  modes.items = items;
  return modes;
}

inline CampaignSummary agentCampaign(const QString &id, const QString &name) {
  CampaignSummary campaign;
  campaign.id = id;
  campaign.name = name;
  campaign.status = CampaignStatus::running;
  campaign.createdAt = "2026-03-01T09:00:00Z";
  return campaign;
}

inline CampaignList agentCampaigns(const QList<CampaignSummary> &items) {
  CampaignList list;
  list.items = items;
  return list;
}

// An answer the server keeps back until the test releases it.
inline ScriptedReply agentHeld(int status, const QJsonObject &body = {}) {
  // Meant for a respond() handler, which builds a reply for each request and so can hold several
  // different answers at once. With no body given, the answer carries an empty JSON object.
  ScriptedReply reply;
  reply.action = ScriptedReply::Action::hold;
  reply.status = status;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
  return reply;
}

// A signed-in user whose agent settings store can load every record from the test server.
class AgentSettingsFixture : public InboxFixture {
protected:
  // Looked up through the current session on each call. A test that ends the session takes the
  // reference beforehand, and one that destroys the model must not call this afterwards.
  AgentSettingsStore &agent() const { return *InboxPageStores::of(*model->session())->agent(); }

  // Answers every load; `held` keeps each answer back until the test releases it.
  void serveAgent(const SetterSettings &record = agentRecord(), bool held = false) {
    // Registering a path again replaces its answer, so a test can call this first and then
    // override a single route.
    const auto route = [this, held](const QByteArray &path, const QJsonObject &body) {
      TestServer::Route &answer = server.on("GET", path).json(200, body);
      if (held) {
        answer.hold();
      }
    };
    route(agentSettingsPath, record.toJson());
    route(agentTrainingPath, agentTraining().toJson());
    route(agentLessonsPath,
          agentLessons({agentLesson("l1", "Say hi"), agentLesson("l2", "No emoji")}).toJson());
    // Campaign c1 is off by its own entry. c2 has none and follows the record's default mode, so
    // with "auto" it starts active.
    route(agentModesPath, agentModes({SetterCampaignMode{"c1", QStringLiteral("off")}}).toJson());
    route(agentCampaignsPath,
          agentCampaigns({agentCampaign("c1", "Launch"), agentCampaign("c2", "Spring")}).toJson());
  }

  // Signed in with every record loaded and the form seeded.
  void loadAgent(const Role &role = Role::owner, const SetterSettings &record = agentRecord()) {
    signedIn(role);
    serveAgent(record);
    finish(agent().load());
    // A failed ASSERT leaves this helper alone and the calling test runs on, so later failures
    // there may stem from here.
    ASSERT_TRUE(agent().form());
    clearToasts();
  }

  // Edits the form as the page's fields do.
  void edit(const std::function<void(SetterSettings &)> &change) { agent().editForm(change); }
};

} // namespace vto::test
