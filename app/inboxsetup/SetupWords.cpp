#include "inboxsetup/SetupWords.h"

#include "api/Format.h"
#include "models/inboxsetup/SetupProject.h"

namespace vto {

SetupWord lastRunWord(const SetupProject &project) {
  if (!project.lastRun) {
    return {QStringLiteral("Not run yet"), BadgeTone::neutral, false};
  }
  const SetupLastRun &run = *project.lastRun;
  if (run.control == RunControl::paused) {
    return {QStringLiteral("Paused"), BadgeTone::warning, false};
  }
  if (run.running > 0) {
    return {QStringLiteral("Running"), BadgeTone::info, true};
  }
  if (run.failed > 0) {
    return {Format::num(run.failed) + QStringLiteral(" failed"), BadgeTone::danger, false};
  }
  if (run.control == RunControl::terminated && run.connected < run.total) {
    return {QStringLiteral("Stopped"), BadgeTone::neutral, false};
  }
  return {QStringLiteral("Complete"), BadgeTone::success, false};
}

} // namespace vto
