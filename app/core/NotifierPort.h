#pragma once

#include <QCoroTask>
#include <QString>

namespace vto {

// What the app model offers of the notifier: one pass of its poll, which stores ask for after
// they changed what its badges and counts read. A quiet pass updates them but raises no
// notification. Main thread only.
class NotifierPort {
public:
  virtual ~NotifierPort() = default;

  virtual QCoro::Task<> poll(bool quiet) = 0;

  // The user changed their notification preferences in `workspace`: what the port remembers
  // of that workspace is stale, and a quiet pass reads it afresh. A port that remembers
  // nothing per workspace only runs the pass.
  virtual QCoro::Task<> refresh(QString workspace) {
    Q_UNUSED(workspace);
    auto polling = poll(true);
    co_await polling;
  }
};

} // namespace vto
