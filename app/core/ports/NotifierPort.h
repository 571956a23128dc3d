#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace vto {

class AppModel;

// What the app model offers of the notifier, so that the core and the pages never include it:
// its start once the restore ended, a pass of its poll (which stores ask for after they changed
// what its badges and counts read; a quiet pass updates them but raises no notification), its
// stop when the session ends, and the waiting count. Main thread only.
class NotifierPort : public QObject {
  Q_OBJECT

public:
  ~NotifierPort() override = default;

  // Called once per process, when the restore at launch has ended whatever its outcome.
  virtual void start(AppModel &app) { Q_UNUSED(app); }

  virtual QCoro::Task<> poll(bool quiet) = 0;

  // The user changed their notification preferences in `workspace`: what the port remembers
  // of that workspace is stale, and a quiet pass reads it afresh. A port that remembers
  // nothing per workspace only runs the pass.
  virtual QCoro::Task<> refresh(QString workspace) {
    Q_UNUSED(workspace);
    auto polling = poll(true);
    co_await polling;
  }

  // The session ended: what the port remembers of it goes.
  virtual void stop() {}

  // Positive replies waiting, over every workspace of the user. Announced by waitingChanged().
  virtual qint64 waiting() const { return 0; }

signals:
  void waitingChanged();
};

} // namespace vto
