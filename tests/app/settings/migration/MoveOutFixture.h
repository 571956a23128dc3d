#pragma once

#include "settings/MembersTabFixture.h"

#include "settings/migration/ConfirmStep.h"
#include "settings/migration/MoveOutFlow.h"

#include "api/Format.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoSelect.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/widgets/CopyText.h"

#include <QJsonArray>
#include <QLineEdit>

#include <chrono>

namespace vto::test {

inline const QByteArray tagsPath = "/api/v1/w/north/tags";
inline const QByteArray previewPath = "/api/v1/w/north/migrations/preview";
inline const QByteArray confirmPath = "/api/v1/w/north/migrations/confirm";
inline const QByteArray startPath = "/api/v1/w/north/migrations";
inline const QByteArray confirmStatePath = "/api/v1/w/north/migrations/confirm/c1";

inline const QString targetId = QStringLiteral("ws_test_ab12cd34ef56");
inline const QString transferCode = QStringLiteral("K7QM-2XPA");
inline const QString copiedText =
    QStringLiteral("Workspace ID: ws_test_ab12cd34ef56\nTransfer code: K7QM-2XPA");

inline QJsonObject tagRowJson(const QString &label, qint64 accounts) {
  return {{"label", label}, {"accounts", accounts}, {"campaigns", 0}};
}

struct PreviewShape {
  qint64 total = 3;
  qint64 movable = 3;
  QList<std::pair<QString, QString>> blockers;
  std::optional<qint64> room;
  QStringList sample{QStringLiteral("ada@north.test"), QStringLiteral("bo@north.test")};
};

inline QJsonObject previewJson(const PreviewShape &shape) {
  QJsonArray blockers;
  for (const auto &[address, reason] : shape.blockers) {
    blockers.append(QJsonObject{{"address", address}, {"reason", reason}});
  }
  QJsonObject json{{"target", QJsonObject{{"name", "South"}, {"publicId", targetId}}},
                   {"total", shape.total},
                   {"movable", shape.movable},
                   {"blockers", blockers},
                   {"sample", QJsonArray::fromStringList(shape.sample)}};
  if (shape.room) {
    json.insert("room", *shape.room);
  }
  return json;
}

inline QJsonObject problemJson(int status, const QString &title, const QString &code = {},
                               const QString &detail = {}) {
  QJsonObject json{{"title", title}, {"status", status}};
  if (!code.isEmpty()) {
    json.insert("code", code);
  }
  if (!detail.isEmpty()) {
    json.insert("detail", detail);
  }
  return json;
}

// The move-out flow alone in the window's frame, in the signed-in workspace "north", on the
// manual clock, with the clock's wall time fixed and numbers read in en_US.
class MoveOutFixture : public MembersTabFixture {
protected:
  void SetUp() override {
    MembersTabFixture::SetUp();
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
    clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc()));
    signedIn();
  }
  void TearDown() override {
    window.reset();
    MembersTabFixture::TearDown();
    Format::resetEnvironment();
  }

  // A time `seconds` from the clock's now, as the service writes it.
  QString at(int seconds) const { return clock.now().addSecs(seconds).toString(Qt::ISODate); }

  QJsonObject confirmJson(const QString &id = QStringLiteral("c1"), int expiresIn = 600,
                          int resendIn = 30) const {
    return {{"id", id},
            {"sentTo", "olga@north.test"},
            {"expiresAt", at(expiresIn)},
            {"resendAt", at(resendIn)}};
  }

  void serveTags(const QJsonArray &rows = {tagRowJson("warm", 3), tagRowJson("empty", 0),
                                           tagRowJson("cold", 1)}) {
    server.on("GET", tagsPath).json(200, QJsonObject{{"items", rows}});
  }

  // The flow of the signed-in session (or `session`), shown with its tags loaded.
  MoveOutFlow &open(std::optional<QStringList> ids = std::nullopt,
                    WorkspaceSession *session = nullptr,
                    std::optional<WorkspaceDetail> ws = std::nullopt) {
    pick = std::move(ids);
    WorkspaceSession *in = session != nullptr ? session : model->session().get();
    flow = new MoveOutFlow(
        in, std::move(ws),
        MoveOutFlow::Ids{[this] { return pick; },
                         [this](std::optional<QStringList> next) { pick = std::move(next); }},
        [this](const QString &runId) { started << runId; });
    host(flow, QSize(900, 760));
    EXPECT_TRUE(waitUntil([&] { return !flow->tags().refreshing(); }));
    settle();
    return *flow;
  }

  // Runs the clock on by `ms` and lets what came due run.
  void pass(std::chrono::milliseconds ms) {
    clock.advance(ms);
    settle();
  }

  // Fills both fields as a paste into the ID field does, and waits for the check's answer.
  void pasteAndCheck() {
    flow->setTarget(copiedText);
    pass(MoveOutFlow::checkDelay);
    EXPECT_TRUE(waitUntil([&] { return flow->preview() || flow->error(); }));
    settle();
  }

  // A session of "north" whose requests time out after a second without an answer: long
  // enough for every answer the test server does give.
  std::shared_ptr<WorkspaceSession> timingOutSession() {
    using namespace std::chrono_literals;
    auto api = std::make_shared<APIClient>(APIEnvironment(server.url()),
                                           ClientIdentity{"2.4.1", "318", "12.0"},
                                           APIClient::Limits{1s, 60s});
    return std::make_shared<WorkspaceSession>(workspace(QStringLiteral("north")),
                                              QStringLiteral("vto_sess_token"), api, model.get(),
                                              clock);
  }

  QJsonObject lastPreviewBody() const { return lastBody("POST", previewPath); }
  qsizetype count(const QByteArray &method, const QByteArray &path) const {
    return countSince(0, method, path);
  }

  // The texts of the visible text blocks and banners under `root`.
  static QStringList textsIn(const QWidget *root) {
    QStringList out;
    for (const TextBlock *block : root->findChildren<TextBlock *>()) {
      if (block->isVisibleTo(root)) {
        out << block->text();
      }
    }
    for (const VtoBanner *banner : root->findChildren<VtoBanner *>()) {
      if (banner->isVisibleTo(root)) {
        out << banner->text();
      }
    }
    return out;
  }

  std::optional<QStringList> pick;
  QStringList started;
  MoveOutFlow *flow = nullptr;
};

} // namespace vto::test
