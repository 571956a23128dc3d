#pragma once

#include "models/leads/LeadImport.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vto::e2e {

// The CSV imports of one seeded workspace. North starts with three that have ended (done with
// skipped rows, failed, cancelled); other workspaces with none. Each read of the history moves a
// queued import to running and a running one to done, so a followed import ends after two polls.
class SeededLeadImports {
public:
  static SeededLeadImports of(const QString &slug);

  // `ended` hears each import that ends as done in this read.
  LeadImportPage read(const std::function<void(const LeadImport &)> &ended = {});
  // A new queued import of the file's data rows, newest first.
  LeadImport start(const QString &fileName, const QString &csv, std::optional<QString> listId);
  // Ends a queued or running import as cancelled; none when the id names no import.
  std::optional<LeadImport> cancel(const QString &id);

private:
  QList<LeadImport> items_;
  int made_ = 0;
};

} // namespace vto::e2e
