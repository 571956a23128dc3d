#pragma once

#include "models/inboxsetup/SetupProject.h"
#include "models/inboxsetup/SetupRun.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace vto {

class AppModel;
class InboxSetupStore;
class VtoButton;

// The run buttons of a setup project's page header: "Run" (or "Run again" once a run has
// settled), or, while a run is live, "Pause" or "Resume" with "Terminate". The start button's
// tooltip says why the project cannot run yet. The store does the work and keeps the busy set:
// while the project has a request in flight the start, pause and resume buttons show loading
// and take no clicks; "Terminate" stays usable and, once confirmed, waits for that request.
// Every press sends what it was given at that moment, so a poll replacing the run during the
// confirmation changes nothing.
class RunControls final : public QWidget {
  Q_OBJECT

public:
  // What shows, first match wins: no run; a run that is not live (every terminated run);
  // live and paused; live and running.
  enum class Shown { run, runAgain, resume, pause };

  RunControls(InboxSetupStore *store, SetupProject project, std::optional<SetupRun> run,
              AppModel *model, QWidget *parent = nullptr);
  ~RunControls() override;

  // The project and its latest run changed; the buttons follow.
  void set(SetupProject project, std::optional<SetupRun> run);

  static Shown shownFor(const std::optional<SetupRun> &run);
  Shown shown() const { return shownFor(run_); }
  // The project has a request in flight.
  bool isBusy() const;

  // "Run" or "Run again"; hidden while a run is live.
  VtoButton *startButton() const { return start_; }
  // "Pause" or "Resume"; hidden while no run is live.
  VtoButton *steerButton() const { return steer_; }
  VtoButton *terminateButton() const { return terminate_; }

  // The presses, as the buttons run them.
  void start();
  void steer();
  void terminate();

private:
  void render();

  QPointer<InboxSetupStore> store_;
  SetupProject project_;
  std::optional<SetupRun> run_;
  QPointer<AppModel> model_;
  VtoButton *start_ = nullptr;
  VtoButton *steer_ = nullptr;
  VtoButton *terminate_ = nullptr;
};

} // namespace vto
