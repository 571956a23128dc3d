#pragma once

#include "settings/MembersTabFixture.h"

#include "settings/migration/MigrationHistory.h"
#include "settings/migration/MigrationRunView.h"
#include "settings/migration/MigrationTab.h"
#include "settings/migration/ReceiveCard.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"

#include <QJsonArray>

namespace vto::test {

inline const QByteArray receivePath = "/api/v1/w/north/migrations/receive";
inline const QByteArray codePath = "/api/v1/w/north/migrations/code";
inline const QByteArray runsPath = "/api/v1/w/north/migrations";
inline const QByteArray runPath = "/api/v1/w/north/migrations/r1";

inline const QString northId = QStringLiteral("ws_test_abc123def456");

// One move as the history lists it.
inline QJsonObject runJson(const QString &id, const QString &direction, const QString &status,
                           qint64 total, qint64 moved, qint64 failed,
                           const QString &createdAt = QStringLiteral("2026-03-01T10:00:00Z"),
                           std::optional<QString> tag = std::nullopt) {
  QJsonObject json{{"id", id},
                   {"direction", direction},
                   {"otherName", "South"},
                   {"otherPublicId", "ws_test_south0000001"},
                   {"total", total},
                   {"moved", moved},
                   {"failed", failed},
                   {"status", status},
                   {"createdAt", createdAt}};
  if (tag) {
    json.insert("tag", *tag);
  }
  return json;
}

inline QJsonObject itemJson(const QString &id, const QString &status,
                            std::optional<QString> check = std::nullopt,
                            std::optional<QString> error = std::nullopt) {
  QJsonObject json{{"mailboxId", id}, {"address", id + "@north.example"}, {"status", status}};
  if (check) {
    json.insert("check", *check);
  }
  if (error) {
    json.insert("error", *error);
  }
  return json;
}

// The Migration tab's views alone in the window's frame, dates read in en_US and UTC on the
// manual clock (9:00 on 2 March 2026 at the start).
class MigrationFixture : public MembersTabFixture {
protected:
  void SetUp() override {
    MembersTabFixture::SetUp();
    Format::setEnvironment(
        {QLocale(QStringLiteral("en_US")), QTimeZone::utc(), [this] { return clock.now(); }});
    // The move-out card asks for the workspace's tags.
    server.on("GET", "/api/v1/w/north/tags").json(200, QJsonObject{{"items", QJsonArray()}});
  }
  void TearDown() override {
    MembersTabFixture::TearDown();
    Format::resetEnvironment();
  }

  // An ISO time `seconds` from the clock's now (before it when negative).
  QString at(double seconds) const {
    return clock.now().addMSecs(qint64(seconds * 1000)).toString(Qt::ISODateWithMs);
  }

  QJsonObject receiveJson(std::optional<QString> code, std::optional<double> expiresIn,
                          std::optional<double> lockedFor = std::nullopt) const {
    QJsonObject json{{"publicId", northId}};
    if (code) {
      json.insert("code", *code);
    }
    if (expiresIn) {
      json.insert("expiresAt", at(*expiresIn));
    }
    if (lockedFor) {
      json.insert("lockedUntil", at(*lockedFor));
    }
    return json;
  }

  // A move with its inboxes; `finishedAgo` gives its end that many seconds before now.
  QJsonObject detailJson(const QString &direction, const QString &status, qint64 total,
                         qint64 moved, qint64 failed, const QJsonArray &items,
                         double startedAgo = 60, std::optional<double> finishedAgo = std::nullopt) {
    QJsonObject json =
        runJson(QStringLiteral("r1"), direction, status, total, moved, failed, at(-startedAgo));
    json.insert("items", items);
    if (finishedAgo) {
      json.insert("finishedAt", at(-*finishedAgo));
    }
    return json;
  }

  // The tab of the signed-in session, shown.
  MigrationTab &openTab(QSize size = QSize(1100, 1400)) {
    migration = new MigrationTab(model->session().get(), &settings());
    host(migration, size);
    settle();
    return *migration;
  }

  // A run view of "r1" alone in the frame.
  MigrationRunView &openRun(bool mine, std::optional<WorkspaceDetail> ws = std::nullopt) {
    runView = new MigrationRunView(model->session().get(), std::move(ws), QStringLiteral("r1"),
                                   mine, [this] { ++backs; });
    host(runView, QSize(1100, 1200));
    settle();
    return *runView;
  }

  static bool idle(const ResourceBase &resource) { return !resource.refreshing(); }

  // Moves the manual clock on by `step`, then runs the event loop until `done` holds.
  bool tick(std::chrono::milliseconds step, const std::function<bool()> &done) {
    clock.advance(step);
    const bool reached = waitUntil(done);
    settle();
    return reached;
  }

  // The texts of the visible text blocks under `widget`, in creation order.
  static QStringList textsIn(const QWidget *widget) {
    QStringList out;
    for (const TextBlock *text : widget->findChildren<TextBlock *>()) {
      if (text->isVisibleTo(widget) && !text->text().isEmpty()) {
        out << text->text();
      }
    }
    return out;
  }

  // The texts of a cell's pieces.
  template <typename Row>
  static QStringList cellTexts(const VtoColumn<Row> &column, const Row &row) {
    CellBuilder builder;
    column.cell(builder, row);
    QStringList out;
    for (const CellPiece &piece : builder.take()) {
      if (const auto *text = std::get_if<CellText>(&piece)) {
        out << text->text;
      } else if (const auto *num = std::get_if<NumText>(&piece)) {
        out << num->text;
      } else if (const auto *custom = std::get_if<CellCustom>(&piece)) {
        out << custom->key.section(QLatin1Char('\n'), 1);
      }
    }
    return out;
  }

  void picture(const QString &state, ColorScheme scheme, QWidget *what) {
    settle();
    const QString name = QStringLiteral("migration-%1-%2.png")
                             .arg(state, scheme == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(
        what->grab().toImage().save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  MigrationTab *migration = nullptr;
  MigrationRunView *runView = nullptr;
  int backs = 0;
};

} // namespace vto::test
