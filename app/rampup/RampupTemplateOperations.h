#pragma once

#include "api/TaskHandle.h"
#include "models/rampup/RampupItem.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <expected>
#include <optional>

namespace vto {

class RampupStore;

// What changes the roadmap templates: creating one, renaming it or changing its stages with
// its version, archiving it at once with Undo, restoring it and deleting it for good. Part of
// `RampupStore`, made with it. Main thread only.
class RampupTemplateOperations final : public QObject {
  Q_OBJECT

public:
  explicit RampupTemplateOperations(RampupStore &store);

  // A template with Google Workspace's default stages; the template, or the text to show (empty
  // for a cancellation).
  QCoro::Task<std::expected<RoadmapTemplate, QString>> createTemplate(QString name,
                                                                      CancelToken cancel = {});
  // None when saved, else the text the modal shows. The rows on the template take the answered
  // name at once.
  QCoro::Task<std::optional<QString>> renameTemplate(RoadmapTemplate roadmapTemplate, QString name,
                                                     CancelToken cancel = {});
  // The same for the stages; the store then reloads in the background, so that the accounts on
  // the template show their new plans.
  QCoro::Task<std::optional<QString>> updateTemplateStages(RoadmapTemplate roadmapTemplate,
                                                           QList<RoadmapStage> stages,
                                                           CancelToken cancel = {});
  // Leaves the active list before the service answers and comes back at its place when
  // refused; the toast offers Undo.
  QCoro::Task<> archiveTemplate(RoadmapTemplate roadmapTemplate, CancelToken cancel = {});
  QCoro::Task<> restoreTemplate(RoadmapTemplate roadmapTemplate, CancelToken cancel = {});
  QCoro::Task<> deleteTemplateForGood(RoadmapTemplate roadmapTemplate, CancelToken cancel = {});

private:
  QCoro::Task<std::optional<QString>> updateTemplate(RoadmapTemplate roadmapTemplate,
                                                     TemplatePatch patch, CancelToken cancel);
  // Adds `by` to the active list's archived count, an absent count counting as 0, never
  // going below 0.
  void moveArchivedCount(qint64 by);

  RampupStore &store_;
};

} // namespace vto
