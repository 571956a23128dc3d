/*
 * Holds the choices behind the analytics figures, turns them into one summary request and writes
 * the held summary out as a file on demand. A setter stores its value, emits its signal and, where
 * the value shapes the request, ends in startReload, which hands load to run as a task kept in
 * work_. load reads the day range and the filters, sends through the session and leaves the answer
 * in summary_. exportCSV works on whatever summary_ holds at that moment and requests nothing. A
 * load does nothing until setSession has been given a session.
 */
#include "insights/AnalyticsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/CSVCell.h"
#include "api/Clock.h"
#include "api/Format.h"
#include "api/PlatformDate.h"
#include "models/analytics/AnalyticsSummary.h"
#include "models/analytics/RequestsAnalytics.h"
#include "overlays/desktop/SaveFilePanel.h"
#include "overlays/desktop/ShowInFolder.h"
#include "overlays/host/Toasts.h"

#include <QFileInfo>
#include <QSaveFile>

namespace vto {

namespace {

const PageStore::Registration
    analyticsPageRegistration(Page::analytics,
                              [](WorkspaceSession &session) -> std::unique_ptr<PageStore> {
                                // The store keeps a reference to this clock, not a copy, so the
                                // clock has to outlive it. The session follows through setSession,
                                // before the store is handed over.
                                auto store = std::make_unique<AnalyticsStore>(session.clock());
                                store->setSession(&session);
                                return store;
                              });

// Today in the user's own calendar and time zone.
QDate analyticsStoreToday(const Clock &clock) {
  return clock.now().toTimeZone(Format::environment().timeZone).date();
}

// Zero-padded to a fixed width, so month 3 is written "03" and day 5 "05".
QString analyticsStoreDayKey(QDate date) {
  return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

// The request takes lists while the store holds at most one id: a chosen id becomes a list of one,
// no choice an empty list.
QList<QString> analyticsStoreList(const std::optional<QString> &id) {
  return id ? QList<QString>{*id} : QList<QString>{};
}

// A number as its plain digits; "" when absent.
QString analyticsStoreCount(std::optional<qint64> value) {
  // Keeps an untracked count apart from a real zero: 0 is written "0", an absent value leaves the
  // cell empty.
  return value ? QString::number(*value) : QString();
}

// Joins without quoting, so text that could hold a comma has to be escaped by the caller. An empty
// cell still gets its comma, which keeps later columns in place.
QString analyticsStoreLine(const QStringList &cells) {
  return cells.join(QLatin1Char(',')) + QLatin1Char('\n');
}

} // namespace

AnalyticsStore::AnalyticsStore(Clock &clock, QObject *parent)
    : QObject(parent), clock_(clock), summary_(new Resource<AnalyticsSummary>(
                                          [](const AnalyticsSummary &) { return false; }, this)),
      series_{Series::sent, Series::opens, Series::replies, Series::clicks},
      savePanel_(askSaveLocation) {
  to_ = analyticsStoreToday(clock_);
  // Both ends are included, so 27 days back gives 28 days: with today the 28th, the range starts
  // on the 1st.
  from_ = to_.addDays(-27);
}

AnalyticsStore::~AnalyticsStore() = default;

AnalyticsStore *AnalyticsStore::of(const WorkspaceSession &session) {
  // Null when the session has no store for the page, and also when the one it has is of another
  // type.
  return dynamic_cast<AnalyticsStore *>(session.store(Page::analytics));
}

WorkspaceSession *AnalyticsStore::session() const {
  return session_;
}

// Starts no load by itself; the first one comes from loadOnce, refresh or a changed choice.
void AnalyticsStore::setSession(WorkspaceSession *session) {
  if (session_ != session) {
    session_ = session;
    emit sessionChanged();
  }
}

// The new preset is stored before the custom range is switched off, because the reload that
// setCustom starts resolves its days from preset_. With the custom range on and another preset
// picked, listeners get presetChanged, then customChanged, and one load starts.
void AnalyticsStore::setPreset(RangePreset preset) {
  const bool changed = preset_ != preset;
  if (changed) {
    preset_ = preset;
    emit presetChanged();
  }
  if (custom_) {
    // Leaving the custom range is the one reload, also for the preset already stored.
    setCustom(false);
  } else if (changed) {
    startReload();
  }
}

void AnalyticsStore::setCustom(bool custom) {
  if (custom_ == custom) {
    return;
  }
  // The field changes first, then the signal, then the reload, so that listeners and the new load
  // both see the new value. The other reloading setters keep this order.
  custom_ = custom;
  emit customChanged();
  startReload();
}

void AnalyticsStore::setFrom(QDate from) {
  if (from_ == from) {
    return;
  }
  from_ = from;
  emit fromChanged();
  // While a preset is on, dayRange ignores the two dates, so an edit is only remembered for the
  // next switch to custom. A start after the end is accepted here and put in order by dayRange.
  if (custom_) {
    startReload();
  }
}

void AnalyticsStore::setTo(QDate to) {
  if (to_ == to) {
    return;
  }
  to_ = to;
  emit toChanged();
  if (custom_) {
    startReload();
  }
}

// nullopt clears the filter. Setting the id already chosen returns without a signal or a request.
void AnalyticsStore::setCampaign(const std::optional<QString> &campaign) {
  if (campaign_ != campaign) {
    campaign_ = campaign;
    emit campaignChanged();
    startReload();
  }
}

void AnalyticsStore::setMailbox(const std::optional<QString> &mailbox) {
  if (mailbox_ != mailbox) {
    mailbox_ = mailbox;
    emit mailboxChanged();
    startReload();
  }
}

void AnalyticsStore::setTag(const std::optional<QString> &tag) {
  if (tag_ != tag) {
    tag_ = tag;
    emit tagChanged();
    startReload();
  }
}

void AnalyticsStore::setSeries(const QSet<Series> &series) {
  if (series_ != series) {
    series_ = series;
    emit seriesChanged();
  }
}

// The tab needs no reload, since one summary carries both row sets. It also decides which layout
// exportCSV writes.
void AnalyticsStore::setTab(Tab tab) {
  if (tab_ != tab) {
    tab_ = tab;
    emit tabChanged();
  }
}

void AnalyticsStore::setDayView(DayView view) {
  if (dayView_ != view) {
    dayView_ = view;
    emit dayViewChanged();
  }
}

void AnalyticsStore::setExporting(bool exporting) {
  if (exporting_ != exporting) {
    exporting_ = exporting;
    emit exportingChanged();
  }
}

RangePreset::Range AnalyticsStore::dayRange() const {
  // Dates entered backwards are swapped: from the 10th to the 3rd is sent as the 3rd to the 10th.
  // The stored fields stay as the user set them.
  if (custom_) {
    const QDate first = std::min(from_, to_);
    const QDate last = std::max(from_, to_);
    return {analyticsStoreDayKey(first), analyticsStoreDayKey(last)};
  }
  // Today is read afresh on each call, so a preset moves on with the calendar when the app stays
  // open past midnight.
  const QString today = PlatformDate::day(clock_.now(), Format::environment().timeZone);
  return preset_.resolve(today);
}

bool AnalyticsStore::hasFilter() const {
  // Tests whether an id is present, not what it contains.
  return campaign_ || mailbox_ || tag_;
}

QCoro::Task<> AnalyticsStore::load(CancelToken cancel) {
  if (session_.isNull()) {
    co_return;
  }
  // The store and the session can both go while the request waits. The callbacks therefore hold
  // guarded pointers and check them before use.
  QPointer<AnalyticsStore> self(this);
  QPointer<WorkspaceSession> session = session_;
  // Fixed before the request is built, so both ends of the range come from one reading of the
  // clock and the choices.
  const RangePreset::Range range = dayRange();
  auto loading = summary_->load(
      [self, session, range, cancel]() -> QCoro::Task<std::expected<AnalyticsSummary, APIError>> {
        if (!self || !session) {
          co_return std::unexpected(APIError::cancelled());
        }
        // The filters as they stand when the request goes, not when the reload was asked.
        auto sending = session->send(Requests::analyticsSummary(range.from, range.to,
                                                                analyticsStoreList(self->campaign_),
                                                                analyticsStoreList(self->mailbox_),
                                                                analyticsStoreList(self->tag_)),
                                     cancel);
        co_return co_await sending;
      },
      [session](const APIError &error) {
        if (session) {
          session->reportAPIError(error);
        }
      });
  co_await loading;
}

QCoro::Task<> AnalyticsStore::loadOnce(CancelToken cancel) {
  if (loaded_) {
    co_return;
  }
  // Set before the wait, so a second showing during the first load returns at the check above
  // instead of sending again.
  loaded_ = true;
  // Every load reads the selection as it stands when it starts, and a change starts one: a
  // load running now is for what is chosen now, and its answer is this showing's.
  if (summary_->refreshing()) {
    co_return;
  }
  QPointer<AnalyticsStore> self(this);
  auto loading = load(cancel);
  co_await loading;
  // Only a cancelled load reopens the way for the next showing. One that fails without being
  // cancelled leaves loaded_ set, and a new attempt then has to come from refresh or a changed
  // choice.
  if (self && cancel.isCancelled()) {
    loaded_ = false;
  }
}

void AnalyticsStore::startReload() {
  run([this](CancelToken cancel) { return load(std::move(cancel)); });
}

void AnalyticsStore::run(std::function<QCoro::Task<>(CancelToken)> work) {
  // Finished tasks are dropped whenever new work is added, so the list does not grow with each
  // reload. Running ones stay: a new reload does not cancel an older one.
  std::erase_if(work_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  work_.push_back(TaskHandle::start(std::move(work)));
}

// Answers from the loading state alone, not from whether a summary is held.
bool AnalyticsStore::hasData() const {
  return !summary_->isLoading();
}

void AnalyticsStore::refresh() {
  if (session_) {
    startReload();
  }
}

QCoro::Task<> AnalyticsStore::exportCSV(AppModel *model, CancelToken cancel) {
  // The dialog is awaited, not modal to the store: one export at a time.
  if (exporting_) {
    co_return;
  }
  QPointer<AppModel> app(model);
  // This pointer is used only before the first wait, because a later load can replace the summary
  // it points to.
  const AnalyticsSummary *held = summary_->value();
  if (held == nullptr) {
    if (app) {
      app->toasts()->show(QStringLiteral("Nothing to export yet."), Toasts::Tone::error);
    }
    co_return;
  }
  // Raised after the check for a held summary, so the early return above cannot leave the flag
  // set.
  setExporting(true);
  // Built now: a load that ends while the dialog is open changes nothing in the file.
  const QByteArray bytes =
      (tab_ == Tab::accounts ? accountsCSV(*held) : campaignsCSV(*held)).toUtf8();
  const QString name = csvFileName(tab_, *held);

  QPointer<AnalyticsStore> self(this);
  QPointer<WorkspaceSession> session = session_;
  auto asking = savePanel_(name);
  const std::optional<QString> path = co_await asking;
  // The dialog may outlive the store and the session that asked: then nothing is written.
  if (!self) {
    co_return;
  }
  // Cleared before the outcome is examined, so a dismissed dialog, a cancelled task and a failed
  // write all leave the store ready for another export.
  self->setExporting(false);
  if (!session || !app || cancel.isCancelled() || !path || path->isEmpty()) {
    co_return;
  }
  QSaveFile file(*path);
  // The steps stop at the first failure, so commit runs only after every byte was accepted.
  // QSaveFile replaces the target at commit, so a failed write leaves an existing file as it was.
  const bool written =
      file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
  if (!written) {
    app->toasts()->show(QStringLiteral("Couldn\u2019t save the file."), Toasts::Tone::error);
    co_return;
  }
  // Copied for the toast's action, which can run long after this coroutine and its path are gone.
  const QString saved = *path;
  app->toasts()->show(QStringLiteral("Saved ") + QFileInfo(saved).fileName(), Toasts::Tone::success,
                      Toasts::Action{QStringLiteral("Show in folder"), self.data(),
                                     [saved] { showInFolder(saved); }});
}

void AnalyticsStore::startExport(AppModel *model) {
  QPointer<AppModel> app(model);
  // The model is guarded because it may go before the work uses it; exportCSV then gets null and
  // shows no toast.
  run([this, app](CancelToken cancel) { return exportCSV(app.data(), std::move(cancel)); });
}

QString AnalyticsStore::campaignsCSV(const AnalyticsSummary &summary) {
  // These twelve headings and the twelve cells built for each row are matched by position alone,
  // so a column has to be added or moved in both places.
  QString text = analyticsStoreLine(
      {QStringLiteral("Campaign"), QStringLiteral("Status"), QStringLiteral("Leads"),
       QStringLiteral("Contacted"), QStringLiteral("Sent"), QStringLiteral("Opened"),
       QStringLiteral("Replied"), QStringLiteral("Clicked"), QStringLiteral("Bounced"),
       QStringLiteral("Interested"), QStringLiteral("Opportunities"), QStringLiteral("Value")});
  for (const AnalyticsSummary::CampaignRow &row : summary.campaigns) {
    // Text from the workspace goes through `csvCell`, so that no name runs as a formula; the
    // service's status words and the numbers are written bare.
    text += analyticsStoreLine(
        {csvCell(row.name), row.status, QString::number(row.leads), QString::number(row.contacted),
         QString::number(row.sent), analyticsStoreCount(row.opens), QString::number(row.replies),
         analyticsStoreCount(row.clicks), QString::number(row.bounces),
         QString::number(row.interested), QString::number(row.opportunities),
         row.opportunityValue ? QString::asprintf("%.2f", *row.opportunityValue) : QString()});
  }
  return text;
}

QString AnalyticsStore::accountsCSV(const AnalyticsSummary &summary) {
  QString text = analyticsStoreLine(
      {QStringLiteral("Account"), QStringLiteral("Status"), QStringLiteral("Health"),
       QStringLiteral("Inbox 7d %"), QStringLiteral("Contacted"), QStringLiteral("Sent"),
       QStringLiteral("Opened"), QStringLiteral("Replied"), QStringLiteral("Clicked"),
       QStringLiteral("Bounced"), QStringLiteral("Interested")});
  for (const AnalyticsSummary::AccountRow &row : summary.accounts) {
    // Eleven cells in the order of the headings above. The inbox share is a bare number, since its
    // heading already carries the percent sign.
    text += analyticsStoreLine({csvCell(row.address), row.status, row.health.value_or(QString()),
                                analyticsStoreCount(row.inboxPct7d), QString::number(row.contacted),
                                QString::number(row.sent), analyticsStoreCount(row.opens),
                                QString::number(row.replies), analyticsStoreCount(row.clicks),
                                QString::number(row.bounces), QString::number(row.interested)});
  }
  return text;
}

QString AnalyticsStore::csvFileName(Tab tab, const AnalyticsSummary &summary) {
  QString stem =
      rawValue(tab) + QLatin1Char('-') + summary.from + QStringLiteral("-to-") + summary.to;
  // The days come from the service: a separator in them must not pick another folder.
  stem.replace(QLatin1Char('/'), QLatin1Char('-'));
  stem.replace(QLatin1Char('\\'), QLatin1Char('-'));
  const QString extension = QStringLiteral(".csv");
  // A file name holds at most 255 bytes; the stem is cut after its last whole character that
  // fits beside the extension.
  const qsizetype budget = 255 - extension.toUtf8().size();
  qsizetype bytes = 0;
  qsizetype end = 0;
  while (end < stem.size()) {
    // A character outside the basic plane takes two QChars. Treating them as one step keeps the
    // cut from splitting the pair.
    const bool pair = stem.at(end).isHighSurrogate() && end + 1 < stem.size() &&
                      stem.at(end + 1).isLowSurrogate();
    const char32_t code = pair ? QChar::surrogateToUcs4(stem.at(end), stem.at(end + 1))
                               : char32_t(stem.at(end).unicode());
    // The character's length in UTF-8: "a" takes 1 byte, "é" 2, "€" 3 and an emoji held as a pair
    // 4. With 250 bytes used, a "€" would make 253, so the stem ends before it.
    const qsizetype size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (bytes + size > budget) {
      break;
    }
    bytes += size;
    end += pair ? 2 : 1;
  }
  stem.truncate(end);
  return stem + extension;
}

// These words serve both as the switch's item values and as the start of the export's file name,
// so changing one changes both.
QString AnalyticsStore::rawValue(Tab tab) {
  return tab == Tab::accounts ? QStringLiteral("accounts") : QStringLiteral("campaigns");
}

QString AnalyticsStore::rawValue(DayView view) {
  return view == DayView::table ? QStringLiteral("table") : QStringLiteral("chart");
}

} // namespace vto
