#pragma once

#include "app/core/AppFixture.h"

#include "campaigns/CampaignAnalytics.h"
#include "campaigns/CampaignLeads.h"
#include "campaigns/CampaignSequence.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/CampaignsPageStore.h"

#include "design/controls/TextBlock.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignLead.h"
#include "overlays/host/Overlays.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QUrlQuery>

#include <memory>

namespace vto::test {

// Runs what the event loop holds, deferred deletions included.
inline void drainEvents(int rounds = 5) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The end of an operation started on its own: whether it has ended, and what it gave.
template <typename T> struct Outcome {
  bool done = false;
  std::optional<T> value;
};
template <> struct Outcome<void> { bool done = false; };

template <typename T>
QCoro::Task<> settleInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out) {
  if constexpr (std::is_void_v<T>) {
    co_await task;
  } else {
    out->value = co_await task;
  }
  out->done = true;
}

// Starts an operation; the test awaits `done` with `finish` (or looks at it midway).
template <typename T> std::shared_ptr<Outcome<T>> begin(QCoro::Task<T> task) {
  auto out = std::make_shared<Outcome<T>>();
  auto settling = settleInto(std::move(task), out);
  Q_UNUSED(settling);
  return out;
}

template <typename T> bool finish(const std::shared_ptr<Outcome<T>> &out) {
  return waitUntil([&out] { return out->done; });
}

// Runs an operation to its end and gives what it gave.
template <typename T> T run(QCoro::Task<T> task) {
  auto out = begin(std::move(task));
  EXPECT_TRUE(finish(out));
  if constexpr (!std::is_void_v<T>) {
    return *out->value;
  }
}

inline CampaignStep step(const QString &id, qint64 position, QStringList labels = {"A"}) {
  CampaignStep s;
  s.id = id;
  s.position = position;
  s.delayMinutes = 1440 * position;
  s.sameThread = position > 1;
  for (const QString &label : labels) {
    CampaignVariant v;
    v.id = id + QStringLiteral("-") + label;
    v.label = label;
    v.subject = QStringLiteral("Subject ") + label;
    v.body = QStringLiteral("Body ") + label;
    v.weight = 1;
    v.enabled = true;
    s.variants.append(v);
  }
  return s;
}

inline CampaignSender sender(const QString &id) {
  CampaignSender s;
  s.mailboxId = id;
  s.address = id + QStringLiteral("@north.example");
  s.displayName = id;
  s.status = QStringLiteral("active");
  s.ready = true;
  return s;
}

// A whole campaign record: steps and senders present.
inline Campaign wholeCampaign(const QString &id = QStringLiteral("c1"),
                              const QString &name = QStringLiteral("Spring outreach"),
                              const CampaignStatus &status = CampaignStatus::draft) {
  Campaign c;
  c.id = id;
  c.number = 12;
  c.name = name;
  c.status = status;
  c.version = 4;
  c.steps = QList<CampaignStep>{step(id + QStringLiteral("-s1"), 1, {"A", "B"}),
                                step(id + QStringLiteral("-s2"), 2)};
  c.senders = QList<CampaignSender>{sender(QStringLiteral("m1"))};
  CampaignStats stats;
  stats.leads.total = 40;
  stats.leads.queued = 30;
  stats.leads.active = 5;
  c.stats = stats;
  return c;
}

// A campaign record as some answers carry it: no steps, no senders.
inline Campaign bareCampaign(const QString &id, const QString &name, const CampaignStatus &status) {
  Campaign c;
  c.id = id;
  c.name = name;
  c.status = status;
  return c;
}

inline CampaignLead lead(const QString &id) {
  CampaignLead l;
  l.id = id;
  l.email = id + QStringLiteral("@acme.example");
  l.status = LeadStatus::queued;
  return l;
}

inline LeadPage leadPage(QStringList ids, std::optional<QString> next = std::nullopt,
                         std::optional<QMap<QString, qint64>> counts = std::nullopt) {
  LeadPage page;
  for (const QString &id : ids) {
    page.items.append(lead(id));
  }
  page.nextCursor = std::move(next);
  page.counts = std::move(counts);
  return page;
}

// A signed-in app model over the test server, the workspace "north" with the given role,
// and the campaign stores of its session.
class CampaignFixture : public AppFixture {
protected:
  std::shared_ptr<WorkspaceSession> signIn(const Role &role = Role::owner) {
    WorkspaceSummary north = workspace(QStringLiteral("north"));
    north.role = role;
    seed(session({north}, north.slug));
    server.on("GET", "/api/v1/auth/me").stall();
    AppModel &app = start();
    EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
    server.on("GET", "/api/v1/w/north/campaigns").json(200, QJsonObject{{"items", QJsonArray{}}});
    return app.session();
  }

  static QByteArray path(const QString &tail) {
    return QByteArray("/api/v1/w/north/campaigns") + tail.toUtf8();
  }

  // Scripts the answer to GET of the campaign.
  void serveCampaign(const Campaign &campaign) {
    server.on("GET", path(QStringLiteral("/") + campaign.id)).json(200, campaign.toJson());
  }

  // The store of `id`, loaded with `campaign` when given.
  std::shared_ptr<CampaignStore>
  openStore(const std::shared_ptr<WorkspaceSession> &session,
            const std::optional<Campaign> &campaign = wholeCampaign()) {
    auto store =
        CampaignsPageStore::of(*session)->campaign(campaign ? campaign->id : QStringLiteral("c1"));
    if (campaign) {
      serveCampaign(*campaign);
      run(store->load());
    }
    return store;
  }

  // The workspace's requests in order, as "METHOD target", but for the list reloads, which
  // `listReloads` counts.
  QStringList sent(const QByteArray &prefix = "/api/v1/w/north/") const {
    QStringList lines;
    for (const auto &request : server.requests()) {
      if (request.target.startsWith(prefix) && request.path() != "/api/v1/w/north/campaigns") {
        lines << QString::fromUtf8(request.method + ' ' + request.target.mid(prefix.size()));
      }
    }
    return lines;
  }

  // The confirmation waiting on screen: its title and body.
  struct Asked {
    QString title;
    QString body;
    QString confirmLabel;
  };
  std::optional<Asked> asked() const {
    const auto &modal = model->overlays()->modal();
    if (!model->overlays()->awaitsAnswer() || !modal) {
      return std::nullopt;
    }
    Asked a{modal->title, {}, {}};
    if (auto *text = modal->content()->findChild<TextBlock *>()) {
      a.body = text->text();
    } else if (auto *own = qobject_cast<TextBlock *>(modal->content())) {
      a.body = own->text();
    }
    if (modal->defaultButton()) {
      a.confirmLabel = modal->defaultButton()->accessibleName();
      if (a.confirmLabel.isEmpty()) {
        a.confirmLabel = modal->defaultButton()->text();
      }
    }
    return a;
  }

  // Waits for the confirmation, notes it, and answers it.
  std::optional<Asked> answer(bool confirm) {
    if (!waitUntil([this] { return model->overlays()->awaitsAnswer(); })) {
      return std::nullopt;
    }
    auto question = asked();
    if (confirm) {
      model->overlays()->modal()->defaultButton()->click();
    } else {
      model->overlays()->close();
    }
    return question;
  }

  // The requests of a method and path so far.
  QList<RecordedRequest> requestsTo(const QByteArray &method, const QByteArray &target) const {
    QList<RecordedRequest> found;
    for (const auto &request : server.requests()) {
      if (request.method == method && request.path() == target) {
        found << request;
      }
    }
    return found;
  }

  // Reloads of the live campaign list so far.
  qsizetype listReloads() const { return count("GET", "/api/v1/w/north/campaigns"); }
};

} // namespace vto::test
