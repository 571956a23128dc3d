#pragma once

#include "api/TaskHandle.h"
#include "models/leads/SavedSearch.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AppModel;
class LeadsStore;
class ModalScroll;

// The body of "Archived searches": each deleted saved search with the day it goes for good, to
// restore or delete for good; "Nothing archived" when there is none. It loads the archive
// each time it comes on display, also when it comes back from a confirmation over it.
class ArchivedSearchesModal final : public QWidget {
  Q_OBJECT

public:
  static constexpr double listAtMost = 420;

  ArchivedSearchesModal(LeadsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~ArchivedSearchesModal() override;

  // The id of the row being restored.
  const std::optional<QString> &working() const { return working_; }
  // Whether the row of entry `id` is on screen, and drawn at half opacity.
  bool showsRow(const QString &id) const;
  bool dimsRow(const QString &id) const;
  QWidget *emptyState() const { return empty_; }

  void restore(const SavedSearch &entry);
  void confirmDeleteForGood(const SavedSearch &entry);

private:
  void rebuild();
  // Loads the archive each time the modal comes on display.
  void followDisplay();

  QPointer<LeadsStore> store_;
  QPointer<AppModel> model_;
  std::optional<QString> working_;
  // The entry being restored and where its row stood.
  std::optional<SavedSearch> restoring_;
  qsizetype restoringAt_ = 0;
  bool onDisplay_ = false;
  QWidget *body_;
  QPointer<QWidget> empty_;
  QPointer<ModalScroll> scroll_;
  QPointer<QWidget> rows_;
  TaskHandle load_;
};

} // namespace vto
