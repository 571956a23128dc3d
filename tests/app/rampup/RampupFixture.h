/*
 * Gives the ramp-up tests their sample data, their server answers and short ways to the store
 * under test. The free functions build rows, templates and details as models or as the JSON the
 * server would send, so both sides of a test start from the same values. The fixture's hold
 * functions write straight into the store without a request, while its serve functions prepare
 * answers for a later load. The remaining helpers read back what the store holds and which
 * requests were sent.
 */
#pragma once

#include "accounts/AccountsFixture.h"

#include "rampup/RampupCaches.h"
#include "rampup/RampupOperations.h"
#include "rampup/RampupSelection.h"
#include "rampup/RampupStore.h"
#include "rampup/RampupTemplateOperations.h"

#include "api/JSONCoding.h"
#include "models/rampup/RampupItem.h"

#include <QJsonDocument>

namespace vto::test {

inline const QByteArray rampupPath = "/api/v1/w/north/rampup";
inline const QByteArray templatesPath = "/api/v1/w/north/rampup/templates";

// The tail may hold more than an id: "m1/stats" gives "/api/v1/w/north/rampup/m1/stats".
inline QByteArray rampupPathOf(const QByteArray &tail) {
  return rampupPath + '/' + tail;
}

// One ramp-up row in the given phase: "pending" (no plan), "warmup", "rampup", "live", or
// "pool" (a warm-up-only mailbox in its warm-up stage).
inline RampupItem rampupRow(const QString &id, const QString &phase = QStringLiteral("warmup")) {
  RampupItem item;
  item.mailboxId = id;
  item.address = id + QStringLiteral("@north.example");
  item.provider = QStringLiteral("google");
  item.role = phase == u"pool" ? QStringLiteral("pool") : QStringLiteral("sender");
  item.status = QStringLiteral("active");
  // The dates fit together: a start on 2026-12-15 with day index 3, counted from 0, is 2026-12-18,
  // and 28 days from that start end on 2027-01-11. Change them as a set.
  item.today = QStringLiteral("2026-12-18");
  item.settings.enabled = true;
  item.settings.dailyLimit = 40;
  item.settings.replyRate = 30;
  item.sent.warmup = 4;
  item.sent.campaign = 1;
  item.health.score = 90;
  item.health.checked = 10;
  item.health.saved = 1;
  // A pending row keeps its plan unset, so code that reads plan fields from it must check first.
  if (phase != u"pending") {
    RoadmapPlan plan;
    plan.id = QStringLiteral("p-") + id;
    plan.state = phase == u"live" ? QStringLiteral("live") : QStringLiteral("running");
    plan.templateId = QStringLiteral("t1");
    plan.templateName = QStringLiteral("Google Workspace");
    plan.stages = Roadmap::defaultStages(QStringLiteral("google"));
    plan.startedOn = QStringLiteral("2026-12-15");
    plan.length = 28;
    plan.dayIndex = 3;
    // The "live" and "pool" phases keep the warm-up stage here; what sets them apart is the plan's
    // state and the row's role.
    plan.stage = RoadmapPlan::StageNow{phase == u"rampup" ? QStringLiteral("slow_ramp")
                                                          : QStringLiteral("warmup"),
                                       QStringLiteral("Stage"), 4, 7};
    plan.warmupToday = 5;
    plan.campaignCapToday = 2;
    plan.endsOn = QStringLiteral("2027-01-11");
    // Saves send this number as If-Match, and tests expect the literal "3" there.
    plan.version = 3;
    item.plan = plan;
  }
  return item;
}

inline QJsonArray rampupRowsJson(const QList<RampupItem> &items) {
  QJsonArray out;
  for (const RampupItem &item : items) {
    // Written by the model's own toJson(), so the served rows follow the model when its fields
    // change.
    out.append(item.toJson());
  }
  return out;
}

inline RoadmapTemplate roadmapTemplate(const QString &id, const QString &name, qint64 version = 1) {
  RoadmapTemplate t;
  t.id = id;
  t.name = name;
  t.stages = Roadmap::defaultStages(QStringLiteral("google"));
  t.length = 28;
  t.version = version;
  t.updatedAt = QStringLiteral("2026-12-01T00:00:00Z");
  return t;
}

inline QJsonObject templatePageJson(const QList<RoadmapTemplate> &items,
                                    std::optional<qint64> archivedCount = std::nullopt) {
  TemplatePage page;
  page.items = items;
  // Left unset unless a test passes a count, which keeps "no count known" apart from a count of 0.
  page.archivedCount = archivedCount;
  return page.toJson();
}

inline QJsonObject detailJson(const RampupItem &item, qint64 days = 2) {
  // A detail is the row's own JSON with a list of days added to the same object.
  QJsonObject detail = item.toJson();
  QJsonArray list;
  for (qint64 i = 0; i < days; ++i) {
    RoadmapDay day;
    // Days count on from the plan's start: i = 2 gives 2026-12-17, day index 2, stage day 3 and a
    // warm-up of 4. The stage length stays 7, so more than 7 days would run past it.
    day.day = Roadmap::addDays(QStringLiteral("2026-12-15"), i);
    day.dayIndex = i;
    day.stageKey = QStringLiteral("warmup");
    day.stageName = QStringLiteral("Warm-up only");
    day.stageDay = i + 1;
    day.stageDays = 7;
    day.warmup = 2 + i;
    day.when = QStringLiteral("past");
    list.append(day.toJson());
  }
  detail.insert("days", list);
  return detail;
}

inline QJsonObject statsJson() {
  return QJsonObject{{"days", QJsonArray{}},
                     {"totals", QJsonObject{{"sent", 10},
                                            {"inbox", 8},
                                            {"spam", 1},
                                            {"saved", 1},
                                            {"received", 4},
                                            {"replies", 2}}}};
}

// A signed-in member of "north" with the ramp-up store at hand.
class RampupFixture : public AccountsFixture {
protected:
  // Looks up the current session at each call and dereferences it, so it needs a signed-in model.
  // A test that ends the session has to take its references first.
  RampupStore &rampup() const { return *RampupStore::of(*model->session()); }
  RampupSelection &selection() const { return *rampup().selection(); }
  RampupCaches &caches() const { return *rampup().caches(); }
  RampupOperations &operations() const { return *rampup().operations(); }
  RampupTemplateOperations &templateOps() const { return *rampup().templateOperations(); }

  // Puts rows in the store as a load would.
  void holdRows(const QList<RampupItem> &items) {
    RampupList list;
    list.items = items;
    // Replaces the whole list, so rows held before are gone.
    rampup().list().set(list);
  }
  void holdTemplates(const QList<RoadmapTemplate> &items,
                     std::optional<qint64> archivedCount = std::nullopt) {
    TemplatePage page;
    page.items = items;
    page.archivedCount = archivedCount;
    rampup().templates().set(page);
  }

  void serveRows(const QList<RampupItem> &items) {
    server.on("GET", rampupPath).json(200, QJsonObject{{"items", rampupRowsJson(items)}});
  }
  void serveTemplates(const QList<RoadmapTemplate> &items,
                      std::optional<qint64> archivedCount = std::nullopt) {
    server.on("GET", templatesPath).json(200, templatePageJson(items, archivedCount));
  }
  // Everything a load reads, answered.
  void serveAll(const QList<RampupItem> &items, const QJsonArray &mailboxes = {}) {
    serveRows(items);
    // The template has the id "t1", the same one the plans from rampupRow() name.
    serveTemplates({roadmapTemplate("t1", "Google Workspace")});
    serveList(mailboxes);
  }

  // The held rows' ids, in order.
  static QStringList rowIds(const QList<RampupItem> &rows) {
    QStringList out;
    for (const RampupItem &row : rows) {
      out << row.mailboxId;
    }
    return out;
  }
  QStringList templateIds() const {
    QStringList out;
    // The value is a null pointer while no templates are held, which gives an empty list here.
    if (const TemplatePage *page = rampup().templates().value()) {
      for (const RoadmapTemplate &t : page->items) {
        out << t.id;
      }
    }
    return out;
  }
  std::optional<qint64> archivedCount() const {
    const TemplatePage *page = rampup().templates().value();
    // Empty both when no page is held and when the page came without a count.
    return page ? page->archivedCount : std::nullopt;
  }

  // The requests of `method` to `path`, in order.
  QList<RecordedRequest> sent(const QByteArray &method, const QByteArray &path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : server.requests()) {
      // The path is compared without its query, so a test that cares about parameters checks
      // query() on the result.
      if (r.method == method && r.path() == path) {
        out << r;
      }
    }
    return out;
  }
  static QJsonObject bodyOf(const RecordedRequest &request) {
    // A body that is no JSON object comes back as an empty object, so lookups in it find nothing
    // and do not fail.
    return QJsonDocument::fromJson(request.body).object();
  }
  // Requests of the ramp-up and mailbox endpoints, the sign-in's left out.
  qsizetype rampupRequests() const {
    return std::count_if(
        server.requests().cbegin(), server.requests().cend(), [](const RecordedRequest &r) {
          // Matching by prefix takes in the single rows, statistics, bulk actions and templates,
          // which sit below the same path.
          return r.path().startsWith(rampupPath) || r.path().startsWith(mailboxesPath);
        });
  }
};

} // namespace vto::test
