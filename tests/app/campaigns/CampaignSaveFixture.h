#pragma once

#include "CampaignFixture.h"

#include "api/APIClient.h"
#include "api/ClientIdentity.h"
#include "api/Reachability.h"
#include "models/campaigns/StepIn.h"

#include <QJsonDocument>

namespace vto::test {

// Whether the machine has a network, as the client asks after a transfer failed.
class SaveTestNetwork final : public Reachability {
public:
  explicit SaveTestNetwork(bool usable) : usable_(usable) {}
  bool networkUsable() const override { return usable_; }

private:
  bool usable_;
};

// A new step whose first variant's subject names it.
inline DraftStep newStep(const QString &subject) {
  DraftStep step = DraftStep::blank();
  step.variants[0].subject = subject;
  return step;
}

class CampaignSaveFixture : public CampaignFixture {
protected:
  void TearDown() override {
    server.releaseAll();
    store.reset();
    own.reset();
    CampaignFixture::TearDown();
  }

  // The app's session for "north" with the campaign's store loaded, and saves answered by
  // `storedAnswer` unless a test scripts otherwise.
  void open(const Role &role = Role::owner) {
    auto session = signIn(role);
    store = openStore(session);
    answerSaves();
  }

  // A session of its own over a client that sees the network as given, for failures that
  // depend on it; nothing of the app model stands behind it.
  void openOwn(bool networkUsable) {
    auto client = std::make_shared<APIClient>(
        APIEnvironment(server.url()), ClientIdentity{"2.4.1", "318", "12.0"}, APIClient::Limits{},
        std::make_shared<SaveTestNetwork>(networkUsable));
    own = std::make_shared<WorkspaceSession>(workspace(QStringLiteral("north")),
                                             QStringLiteral("vto_sess_token"), client, nullptr,
                                             clock);
    server.on("GET", "/api/v1/w/north/campaigns").json(200, QJsonObject{{"items", QJsonArray{}}});
    store = openStore(own);
  }

  static QByteArray stepsPath() { return path(QStringLiteral("/c1/steps")); }

  // The service's answer to a save: the campaign with the sent sequence stored in the order
  // sent, one version further. A step or variant sent without an id gets the next new one
  // ("new-1", "new-2", ...). `reversed` lists the steps last first, positions unchanged.
  QJsonObject storedAnswer(const RecordedRequest &request, bool reversed = false) {
    const QJsonArray sent =
        QJsonDocument::fromJson(request.body).object().value(QStringLiteral("steps")).toArray();
    QJsonArray steps;
    qint64 position = 1;
    for (const QJsonValue &value : sent) {
      QJsonObject step = value.toObject();
      if (!step.value(QStringLiteral("id")).isString()) {
        step.insert(QStringLiteral("id"), QStringLiteral("new-%1").arg(++lastId));
      }
      step.insert(QStringLiteral("position"), position++);
      QJsonArray variants;
      for (const QJsonValue &v : step.value(QStringLiteral("variants")).toArray()) {
        QJsonObject variant = v.toObject();
        if (!variant.value(QStringLiteral("id")).isString()) {
          variant.insert(QStringLiteral("id"), QStringLiteral("new-%1").arg(++lastId));
        }
        variants.append(variant);
      }
      step.insert(QStringLiteral("variants"), variants);
      if (reversed) {
        steps.prepend(step);
      } else {
        steps.append(step);
      }
    }
    QJsonObject campaign = wholeCampaign().toJson();
    campaign.insert(QStringLiteral("steps"), steps);
    campaign.insert(QStringLiteral("version"), 4 + ++version);
    return campaign;
  }

  // Saves are answered as stored; while `holdSaves` is set, their answers wait for release().
  void answerSaves(bool reversed = false) {
    server.on("PUT", stepsPath()).respond([this, reversed](const RecordedRequest &request) {
      ScriptedReply reply;
      reply.status = 200;
      reply.headers = {{"Content-Type", "application/json"}};
      reply.body = QJsonDocument(storedAnswer(request, reversed)).toJson(QJsonDocument::Compact);
      if (holdSaves) {
        reply.action = ScriptedReply::Action::hold;
      }
      return reply;
    });
  }

  // The saves sent, one per idempotency key: the network layer may send a request again on a
  // fresh connection when the first one dropped before any answer.
  QList<RecordedRequest> puts() const {
    QList<RecordedRequest> saves;
    QSet<QByteArray> keys;
    for (const RecordedRequest &request : requestsTo("PUT", stepsPath())) {
      const QByteArray key = request.header("Idempotency-Key");
      EXPECT_FALSE(key.isEmpty());
      if (!keys.contains(key)) {
        keys.insert(key);
        saves << request;
      }
    }
    return saves;
  }

  // The steps of the n-th save sent.
  QJsonArray sentSteps(qsizetype n) const {
    return QJsonDocument::fromJson(puts().at(n).body)
        .object()
        .value(QStringLiteral("steps"))
        .toArray();
  }

  // Changes the drafts as the sequence editor does: the change, then `scheduleSave`.
  void edit(const std::function<void(QList<DraftStep> &)> &change) {
    QList<DraftStep> steps = store->sequence()->steps();
    change(steps);
    store->sequence()->setSteps(steps);
    store->sequence()->scheduleSave();
  }

  void setSubject(qsizetype step, const QString &subject) {
    edit([&](QList<DraftStep> &steps) { steps[step].variants[0].subject = subject; });
  }

  // Moves the manual clock; the waits that come due run.
  void after(Clock::Duration time) {
    clock.advance(time);
    drainEvents();
  }

  // Waits until the n-th save has been sent and no save runs any more.
  bool savedTimes(qsizetype n) {
    return waitUntil([&] {
             return puts().size() >= n && !store->sequence()->saving() && server.heldCount() == 0;
           }) &&
           puts().size() == n;
  }

  // Waits until the n-th save has been sent and is held.
  bool heldSave(qsizetype n) {
    return waitUntil([&] { return puts().size() >= n && server.heldCount() >= 1; }) &&
           puts().size() == n;
  }

  // Each draft as its first subject and its id ("" without).
  QList<std::pair<QString, QString>> draftIds() const {
    QList<std::pair<QString, QString>> ids;
    for (const DraftStep &step : store->sequence()->steps()) {
      ids.append({step.variants.value(0).subject, step.id.value_or(QString())});
    }
    return ids;
  }

  std::shared_ptr<WorkspaceSession> own;
  std::shared_ptr<CampaignStore> store;
  int lastId = 0;
  int version = 0;
  bool holdSaves = false;
};

} // namespace vto::test
