#pragma once

#include <QCoroTask>

namespace vto {

// What the app model offers of the notifier: one pass of its poll, which stores ask for after
// they changed what its badges and counts read. A quiet pass updates them but raises no
// notification. Main thread only.
class NotifierPort {
public:
  virtual ~NotifierPort() = default;

  virtual QCoro::Task<> poll(bool quiet) = 0;
};

} // namespace vto
