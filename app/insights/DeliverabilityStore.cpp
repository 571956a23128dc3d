/*
 * Fetches the deliverability report through the session and derives from it what the page shows:
 * the filtered inboxes, the counts per stage and the agent's account. A first showing goes through
 * `load`, which passes once through `reload`; `refresh` starts `reload` directly as the store's
 * own task. Both end in `report_`, and the derived answers are worked out from its value at each
 * call, so nothing else has to be kept in step. The session must be set before a reload, which
 * otherwise returns without asking. One constant table supplies the stages' order, labels and
 * tones.
 */
#include "insights/DeliverabilityStore.h"

#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "models/deliverability/RequestsDeliverability.h"

#include <algorithm>
#include <array>

namespace vto {

namespace {

// Made with no QObject parent, because the returned unique_ptr owns the store.
const PageStore::Registration
    deliverabilityPageRegistration(Page::deliverability,
                                   [](WorkspaceSession &session) -> std::unique_ptr<PageStore> {
                                     auto store = std::make_unique<DeliverabilityStore>();
                                     store->setSession(&session);
                                     return store;
                                   });

struct DeliverabilityStage {
  const char *key;
  const char *label;
  BadgeTone tone;
};

// The lifecycle, in order: the stage bar's order and the table's stage sort.
constexpr std::array<DeliverabilityStage, 8> deliverabilityStages{{
    {"setup", "Setup", BadgeTone::neutral},
    {"warmup", "Warm-up", BadgeTone::neutral},
    {"placement", "Placement test", BadgeTone::neutral},
    {"repair", "Repair", BadgeTone::warning},
    {"rampup", "Ramp-up", BadgeTone::brand},
    {"live", "Live", BadgeTone::success},
    {"quarantine", "Quarantine", BadgeTone::danger},
    {"retired", "Retired", BadgeTone::danger},
}};

// The match is exact and case-sensitive. The pointer goes into the constant table itself, which
// `stageRank` needs for its subtraction.
const DeliverabilityStage *deliverabilityStageOf(const QString &key) {
  const auto found = std::ranges::find_if(
      deliverabilityStages, [&key](const auto &stage) { return key == QLatin1String(stage.key); });
  return found != deliverabilityStages.end() ? &*found : nullptr;
}

// Each blank-separated word with its first letter upper case and the rest lower case.
QString deliverabilityCapitalized(const QString &key) {
  QStringList words = key.split(u' ');
  for (QString &word : words) {
    // Two blanks in a row split into an empty word, which stays in the list so that the join gives
    // both blanks back.
    if (!word.isEmpty()) {
      word = word.left(1).toUpper() + word.mid(1).toLower();
    }
  }
  return words.join(u' ');
}

} // namespace

DeliverabilityStore::DeliverabilityStore(QObject *parent)
    : QObject(parent), report_(new Resource<DeliverabilityReport>(
                           [](const DeliverabilityReport &) { return false; }, this)) {}

DeliverabilityStore::~DeliverabilityStore() = default;

DeliverabilityStore *DeliverabilityStore::of(const WorkspaceSession &session) {
  // The cast also gives null when the session has no store for the page.
  return dynamic_cast<DeliverabilityStore *>(session.store(Page::deliverability));
}

WorkspaceSession *DeliverabilityStore::session() const {
  return session_;
}

void DeliverabilityStore::setSession(WorkspaceSession *session) {
  if (session_ != session) {
    session_ = session;
    emit sessionChanged();
  }
}

void DeliverabilityStore::setStage(const QString &stage) {
  // The key is not checked against the table: an unknown one leaves `rows` with only the inboxes
  // that carry exactly that stage.
  if (stage_ != stage) {
    stage_ = stage;
    emit stageChanged();
  }
}

void DeliverabilityStore::setSort(const std::optional<VtoSort> &sort) {
  if (sort_ != sort) {
    sort_ = sort;
    emit sortChanged();
  }
}

QCoro::Task<> DeliverabilityStore::load(CancelToken cancel) {
  if (loaded_) {
    co_return;
  }
  // Set before the first suspension, so a second showing while the answer is still out returns at
  // once instead of sending the request twice.
  loaded_ = true;
  QPointer<DeliverabilityStore> self(this);
  auto loading = reload(cancel);
  co_await loading;
  // The store may be gone when the coroutine resumes, so the guard is tested before any member is
  // touched. Only a cancelled load clears the flag; after a failed one it stays set, and asking
  // again is left to `reload`.
  if (self && cancel.isCancelled()) {
    loaded_ = false;
  }
}

QCoro::Task<> DeliverabilityStore::reload(CancelToken cancel) {
  if (session_.isNull()) {
    co_return;
  }
  // The callbacks below capture this copy and not the store, and test it again because the session
  // can end before they run.
  QPointer<WorkspaceSession> session = session_;
  auto loading = report_->load(
      [session, cancel]() -> QCoro::Task<std::expected<DeliverabilityReport, APIError>> {
        if (!session) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto sending = session->send(Requests::deliverability(), cancel);
        co_return co_await sending;
      },
      [session](const APIError &error) {
        if (session) {
          session->reportAPIError(error);
        }
      });
  co_await loading;
}

QCoro::Task<std::expected<DeliverabilityInboxDetail, APIError>>
DeliverabilityStore::inboxDetail(const QString &id, CancelToken cancel) {
  QPointer<WorkspaceSession> session = session_;
  if (session.isNull()) {
    co_return std::unexpected(APIError::cancelled());
  }
  auto sending = session->send(Requests::deliverabilityInbox(id), std::move(cancel));
  co_return co_await sending;
}

void DeliverabilityStore::startReload() {
  // The bare `this` relies on `run` keeping the task in `work_`, which goes with the store.
  run([this](CancelToken cancel) { return reload(std::move(cancel)); });
}

void DeliverabilityStore::run(std::function<QCoro::Task<>(CancelToken)> work) {
  // Finished handles are dropped here, at the next start; nothing else removes them, so without
  // this the list would grow with every refresh.
  std::erase_if(work_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  work_.push_back(TaskHandle::start(std::move(work)));
}

QList<DeliverabilityInbox> DeliverabilityStore::rows() const {
  const DeliverabilityReport *held = report_->value();
  if (held == nullptr) {
    return {};
  }
  // "all" is a word of the filter and no stage. An inbox without a stage equals no key, so it
  // shows only here.
  if (stage_ == QLatin1String("all")) {
    return held->inboxes;
  }
  QList<DeliverabilityInbox> shown;
  for (const DeliverabilityInbox &inbox : held->inboxes) {
    if (inbox.stage == stage_) {
      shown << inbox;
    }
  }
  return shown;
}

qsizetype DeliverabilityStore::count(const QString &stage) const {
  const DeliverabilityReport *held = report_->value();
  if (held == nullptr) {
    return 0;
  }
  // Unlike in `rows`, "all" has no special meaning here, so it does not give the total.
  return std::ranges::count_if(
      held->inboxes, [&stage](const DeliverabilityInbox &inbox) { return inbox.stage == stage; });
}

// The cases run from least to most known: no report, no inboxes, none scanned, none measured, then
// the full account. With 12 inboxes, 9 of them with a stage and 5 with `n` above zero, and a pool
// rate of 91.26, it says 9 of 12 were scanned, 5 have real checks and the inboxes are at 91.3%.
QString DeliverabilityStore::summary(const QDateTime &now) const {
  const DeliverabilityReport *held = report_->value();
  if (held == nullptr) {
    return {};
  }
  const qsizetype total = held->inboxes.size();
  if (total == 0) {
    return QStringLiteral("No sending inboxes yet. I start watching as soon as one is connected.");
  }
  qsizetype scanned = 0;
  qsizetype measured = 0;
  for (const DeliverabilityInbox &inbox : held->inboxes) {
    // Having a stage is what counts as scanned, and an `n` above zero as measured.
    scanned += inbox.stage.has_value() ? 1 : 0;
    measured += inbox.n > 0 ? 1 : 0;
  }
  // Counts as plain digits, and "inboxes" for every count: the agent's own wording.
  if (scanned == 0) {
    return QStringLiteral("I can see ") + QString::number(total) +
           QStringLiteral(" inboxes and haven\u2019t scanned them yet. The first scan runs within "
                          "the hour.");
  }
  const QString when =
      held->lastScanAt ? Format::relative(held->lastScanAt, now) : QStringLiteral("not yet");
  const QString head = QStringLiteral("I scanned ") + QString::number(scanned) +
                       QStringLiteral(" of your ") + QString::number(total) +
                       QStringLiteral(" inboxes ") + when + u'.';
  if (measured == 0) {
    return head + QStringLiteral(" None have warm-up checks in the last 7 days, so I have no "
                                 "placement numbers yet.");
  }
  QString text =
      head + u' ' + QString::number(measured) + QStringLiteral(" have real checks behind them.");
  // The rate is already in percent and is printed without scaling. The pool can lack one even with
  // measured inboxes, and then the sentence is left out.
  if (held->pool.inboxRate) {
    text += QStringLiteral(" Sending inboxes are at ") +
            QString::asprintf("%.1f%%", *held->pool.inboxRate) + u'.';
  }
  return text;
}

const QStringList &DeliverabilityStore::stages() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const QStringList keys = [] {
    QStringList list;
    for (const DeliverabilityStage &stage : deliverabilityStages) {
      list << QString::fromLatin1(stage.key);
    }
    return list;
  }();
  return keys;
}

QString DeliverabilityStore::stageLabel(const QString &stage) {
  const DeliverabilityStage *known = deliverabilityStageOf(stage);
  // A key outside the table still gets a readable label: "on hold" becomes "On Hold".
  return known != nullptr ? QString::fromLatin1(known->label) : deliverabilityCapitalized(stage);
}

BadgeTone DeliverabilityStore::stageTone(const QString &stage) {
  const DeliverabilityStage *known = deliverabilityStageOf(stage);
  return known != nullptr ? known->tone : BadgeTone::neutral;
}

std::optional<int> DeliverabilityStore::stageRank(const QString &stage) {
  const DeliverabilityStage *known = deliverabilityStageOf(stage);
  if (known == nullptr) {
    return std::nullopt;
  }
  // The distance from the table's start is the rank: "setup" is 0, "live" 5 and "retired" 7.
  // Reordering the table therefore changes the sort.
  return int(known - deliverabilityStages.data());
}

bool DeliverabilityStore::hasData() const {
  // Asks only whether the report is loading, not whether a value is held.
  return !report_->isLoading();
}

void DeliverabilityStore::refresh() {
  // Goes past `loaded_`, so it asks again even after the first load.
  if (session_) {
    startReload();
  }
}

} // namespace vto
