#pragma once

#include "api/Resource.h"
#include "models/analytics/RangePreset.h"
#include "overlays/widgets/Series.h"

#include <QObject>
#include <QSet>

#include <QCoroTask>

namespace vto {

class CampaignStore;
struct AnalyticsSummary;
struct FeedPage;
struct MessagePage;

// The figures of an open campaign, as its stats tab shows them: the date range, the series
// drawn in the chart, the summary over the range, the activity feed and the sent messages.
// Owned by its campaign's store, whose session, id and lifetime it uses. Main thread only.
class CampaignAnalytics final : public QObject {
  Q_OBJECT

public:
  explicit CampaignAnalytics(CampaignStore &store);
  ~CampaignAnalytics() override;

  // Server data: created once, observed through their own signals.
  Resource<AnalyticsSummary> *summary() const { return summary_; }
  Resource<FeedPage> *feed() const { return feed_; }
  Resource<MessagePage> *messages() const { return messages_; }

  // Observed fields.
  RangePreset range() const { return range_; }
  void setRange(RangePreset range);
  const QSet<Series> &series() const { return series_; }
  void setSeries(QSet<Series> series);

  // The summary over `range` as it stands now, the feed and the messages, side by side; ends
  // when all three have. Without the session: nothing.
  QCoro::Task<> load();

signals:
  void rangeChanged();
  void seriesChanged();

private:
  CampaignStore &store_;
  RangePreset range_ = RangePreset::last4w;
  QSet<Series> series_{Series::sent, Series::replies};
  Resource<AnalyticsSummary> *const summary_;
  Resource<FeedPage> *const feed_;
  Resource<MessagePage> *const messages_;
};

} // namespace vto
