/*
 * Holds the chosen range and series of one campaign and loads its summary, feed and messages. The
 * setters store and signal a change but start no load themselves, so a new range reaches the
 * summary with the next load().
 */
#include "campaigns/CampaignAnalytics.h"

#include "campaigns/CampaignStore.h"
#include "campaigns/CampaignStoreSupport.h"

#include "api/Clock.h"
#include "api/PlatformDate.h"
#include "models/analytics/AnalyticsSummary.h"
#include "models/analytics/RequestsAnalytics.h"
#include "models/campaigns/FeedItem.h"
#include "models/campaigns/RequestsCampaigns.h"

namespace vto {

using campaignstore::fetchThrough;

// The store becomes the QObject parent and so deletes this object.
CampaignAnalytics::CampaignAnalytics(CampaignStore &store)
    : QObject(&store), store_(store), summary_(campaignstore::heldResource<AnalyticsSummary>(this)),
      feed_(campaignstore::heldResource<FeedPage>(this)),
      messages_(campaignstore::heldResource<MessagePage>(this)) {}

CampaignAnalytics::~CampaignAnalytics() = default;

void CampaignAnalytics::setRange(RangePreset range) {
  if (range_ == range) {
    return;
  }
  range_ = range;
  emit rangeChanged();
}

void CampaignAnalytics::setSeries(QSet<Series> series) {
  if (series_ == series) {
    return;
  }
  series_ = std::move(series);
  emit seriesChanged();
}

QCoro::Task<> CampaignAnalytics::load() {
  auto session = store_.session();
  if (!session) {
    co_return;
  }
  const QString today = PlatformDate::day(session->clock().now());
  // Let go before the first wait, so the coroutine does not keep the session alive while requests
  // run.
  session.reset();
  const RangePreset::Range dates = range_.resolve(today);
  const QString id = store_.id();
  const auto link = store_.sessionLink();
  const CancelToken cancel = store_.lifetime();
  auto summary = summary_->load(
      fetchThrough(link, Requests::analyticsSummary(dates.from, dates.to, {id}, {}, {}), cancel),
      campaignstore::reporter(link));
  auto feed = feed_->load(fetchThrough(link, Requests::campaignActivity(id, std::nullopt), cancel));
  auto messages = messages_->load(fetchThrough(link, Requests::campaignMessages(id), cancel));
  // QCoro tasks start when they are created, so all three loads are already under way; waiting in
  // turn ends with the slowest.
  co_await summary;
  co_await feed;
  co_await messages;
}

} // namespace vto
