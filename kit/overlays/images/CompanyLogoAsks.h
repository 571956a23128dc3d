#pragma once

#include "api/Clock.h"
#include "api/TaskHandle.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>

namespace vto {

class CompanyLogoSource;

// The logo asks of a painted table: once its rows have stayed on screen 0.12 s, the hosts they
// show are asked of the source; one wait per table and no object per row. A new round (the
// rows moved on) ends the asks of the last, so a load not yet started for rows that left sends
// nothing.
class CompanyLogoAsks {
public:
  static constexpr std::chrono::milliseconds askAfter{120};

  // `hosts`: the hosts of the rows on screen now, without a picture yet. `landed`: a picture
  // arrived, the rows should be drawn again.
  CompanyLogoAsks(Clock &clock, std::function<QSet<QString>()> hosts, std::function<void()> landed);

  // None, or a source that may go at any time.
  void setSource(CompanyLogoSource *source);
  // The source, while it lives.
  CompanyLogoSource *source() const;

  // The rows changed or moved: the wait starts again.
  void restart();
  // Asks for the rows on screen now.
  void askNow();
  // The rows went (the table hid): no wait, no asks.
  void stop();
  bool waiting() const { return wait_.isRunning(); }

private:
  Clock &clock_;
  std::function<QSet<QString>()> hosts_;
  std::function<void()> landed_;
  CompanyLogoSource *source_ = nullptr;
  QPointer<QObject> owner_;
  TaskHandle wait_;
  TaskHandle asks_;
  QSet<QString> asked_;
};

} // namespace vto
