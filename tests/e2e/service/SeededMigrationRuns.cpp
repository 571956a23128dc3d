/*
 * Simulates moving inboxes between workspaces, with progress driven by reads instead of time.
 * Reading a single run first advances the running moves by one step and then returns the result;
 * listing the runs only summarises their current state. The seeded runs derive their totals and
 * status from their items, and each step keeps those counts up to date. The transfer code is
 * separate from the runs and is replaced, with a new expiry, on request.
 */
#include "e2e/service/SeededMigrationRuns.h"

namespace vto::e2e {

namespace {

// In seconds, shared by the seeded code and each new one.
constexpr qint64 seededCodeLife = 900;

MigrationRunItem seededItem(const QString &id, const QString &status,
                            std::optional<QString> check = std::nullopt,
                            std::optional<QString> error = std::nullopt) {
  MigrationRunItem item;
  item.mailboxId = id;
  item.address = id + QStringLiteral("@northwind.example");
  item.status = status;
  item.check = std::move(check);
  item.error = std::move(error);
  return item;
}

MigrationRunDetail seededRun(const QString &id, const QString &direction, const QString &other,
                             const QDateTime &created, QList<MigrationRunItem> items) {
  MigrationRunDetail run;
  run.id = id;
  run.direction = direction;
  run.otherName = other;
  run.otherPublicId =
      QStringLiteral("ws_test_") + other.left(4).toLower() + QStringLiteral("00000042");
  // The total has to be read before the items are moved into the run below.
  run.total = items.size();
  run.createdAt = created.toString(Qt::ISODate);
  run.items = std::move(items);
  for (const MigrationRunItem &item : run.items) {
    run.moved += item.status == QLatin1String("live");
    run.failed += item.status == QLatin1String("failed");
  }
  // The status follows from the counts: 1 moved and 0 failed out of 5 is still running, while 2
  // moved and 1 failed out of 3 is done, failures included.
  run.status =
      run.moved + run.failed < run.total ? QStringLiteral("running") : QStringLiteral("done");
  if (run.status != QLatin1String("running")) {
    run.finishedAt = created.addSecs(240).toString(Qt::ISODate);
  }
  return run;
}

MigrationRun seededSummary(const MigrationRunDetail &detail) {
  MigrationRun run;
  run.id = detail.id;
  run.direction = detail.direction;
  run.otherName = detail.otherName;
  run.otherPublicId = detail.otherPublicId;
  run.tag = detail.tag;
  run.total = detail.total;
  run.moved = detail.moved;
  run.failed = detail.failed;
  run.status = detail.status;
  run.createdAt = detail.createdAt;
  run.finishedAt = detail.finishedAt;
  return run;
}

} // namespace

SeededMigrationRuns SeededMigrationRuns::seeded(const QString &slug, const QDateTime &now) {
  SeededMigrationRuns seeded;
  // Zeros pad the slug and the cut fixes its length at 12, so "north" becomes
  // "ws_test_north0000000".
  seeded.publicId_ = QStringLiteral("ws_test_") + (slug + QStringLiteral("000000000000")).left(12);
  seeded.code_ = QStringLiteral("K7QM4XTP");
  seeded.expiresAt_ = now.addSecs(seededCodeLife);
  MigrationRunDetail running = seededRun(
      QStringLiteral("mig-3"), QStringLiteral("out"), QStringLiteral("Southwind"), now.addSecs(-40),
      {seededItem(QStringLiteral("ada"), QStringLiteral("live"), QStringLiteral("ok")),
       seededItem(QStringLiteral("ben"), QStringLiteral("copying")),
       seededItem(QStringLiteral("cai"), QStringLiteral("queued")),
       seededItem(QStringLiteral("dee"), QStringLiteral("queued")),
       seededItem(QStringLiteral("eve"), QStringLiteral("queued"))});
  running.tag = QStringLiteral("Outbound");
  MigrationRunDetail failures = seededRun(
      QStringLiteral("mig-2"), QStringLiteral("out"), QStringLiteral("Eastfield"), now.addDays(-3),
      {seededItem(QStringLiteral("fay"), QStringLiteral("live"), QStringLiteral("ok")),
       seededItem(QStringLiteral("gus"), QStringLiteral("live"), QStringLiteral("failed")),
       seededItem(QStringLiteral("hal"), QStringLiteral("failed"), std::nullopt,
                  QStringLiteral("Sign-in expired, reconnect the inbox first"))});
  MigrationRunDetail incoming =
      seededRun(QStringLiteral("mig-1"), QStringLiteral("in"), QStringLiteral("Northwind Labs"),
                now.addDays(-12),
                {seededItem(QStringLiteral("ivy"), QStringLiteral("live"), QStringLiteral("ok")),
                 seededItem(QStringLiteral("jon"), QStringLiteral("live"), QStringLiteral("ok"))});
  seeded.runs_ = {running, failures, incoming};
  return seeded;
}

MigrationReceive SeededMigrationRuns::receive() const {
  MigrationReceive receive;
  receive.publicId = publicId_;
  receive.code = code_;
  receive.expiresAt = expiresAt_.toString(Qt::ISODate);
  return receive;
}

MigrationReceive SeededMigrationRuns::newCode(const QDateTime &now) {
  static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
  ++made_;
  QString code;
  for (int i = 0; i < 8; ++i) {
    // The alphabet leaves out I, O, 0 and 1, which are easily confused. Each request shifts the
    // starting index by 7, so codes are predictable yet differ from one request to the next: the
    // first starts at index 7 and reads "HU7JV8KW".
    code += alphabet[(made_ * 7 + i * 11) % alphabet.size()];
  }
  code_ = code;
  expiresAt_ = now.addSecs(seededCodeLife);
  return receive();
}

// One step takes at most one inbox per run live and starts the next. For mig-3, the first read
// makes ben live with a pending check and sets cai copying; the fourth makes eve live and ends the
// run; the fifth passes eve's check.
void SeededMigrationRuns::step() {
  for (MigrationRunDetail &run : runs_) {
    // Checks pass a read after their inbox went live; then the next inbox is copied.
    for (MigrationRunItem &item : run.items) {
      if (item.check == QLatin1String("pending")) {
        item.check = QStringLiteral("ok");
      }
    }
    // Finished runs are skipped only after their checks were handled, otherwise the last inbox of
    // a run would stay pending for good.
    if (run.status != QLatin1String("running")) {
      continue;
    }
    // The copying inbox goes live before the next queued one is picked, which keeps a single inbox
    // copying at a time. Both loops stop at their first match.
    for (MigrationRunItem &item : run.items) {
      if (item.status == QLatin1String("copying")) {
        item.status = QStringLiteral("live");
        item.check = QStringLiteral("pending");
        ++run.moved;
        break;
      }
    }
    for (MigrationRunItem &item : run.items) {
      if (item.status == QLatin1String("queued")) {
        item.status = QStringLiteral("copying");
        break;
      }
    }
    if (run.moved + run.failed >= run.total) {
      run.status = QStringLiteral("done");
      run.finishedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    }
  }
}

MigrationRunList SeededMigrationRuns::runs() const {
  MigrationRunList list;
  for (const MigrationRunDetail &run : runs_) {
    list.items << seededSummary(run);
  }
  return list;
}

std::optional<MigrationRunDetail> SeededMigrationRuns::run(const QString &id) {
  // The step runs before the id is looked up and covers each run held, so reading a finished run,
  // or an unknown id, also moves the running one on.
  step();
  for (const MigrationRunDetail &run : runs_) {
    if (run.id == id) {
      return run;
    }
  }
  return std::nullopt;
}

} // namespace vto::e2e
