#pragma once

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "tables/table/VtoColumn.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AppModel;
class SettingsStore;
class VtoButton;
class VtoCard;
class VtoErrorState;
class WorkspaceSession;
struct ManagedLabel;
struct ManagedLabelList;
template <typename Row> class VtoTable;

// The Reply labels tab: the labels replies are filed under, with their sentiment, description,
// whether the AI may use them and how many replies carry them. Owners and admins add and edit
// labels (built-in ones keep their name and sentiment), delete one to Archived with Undo, and
// there restore it or delete it for good. Both lists are the tab's own and load each time the
// tab is shown; changes run on when the tab goes. One sort serves both tables.
class ReplyLabelsTab final : public QWidget {
  Q_OBJECT

public:
  // `store` runs the changes, so that they end after the tab has gone.
  ReplyLabelsTab(WorkspaceSession *session, SettingsStore *store, AppModel *model,
                 QWidget *parent = nullptr);
  ~ReplyLabelsTab() override;

  static QList<VtoColumn<ManagedLabel>> liveColumns();
  static QList<VtoColumn<ManagedLabel>> archivedColumns();
  // The question's texts.
  static QString deleteBody(const ManagedLabel &label);
  static QString deleteForGoodBody(const ManagedLabel &label);

  const Resource<ManagedLabelList> &live() const { return *live_; }
  const Resource<ManagedLabelList> &old() const { return *old_; }
  bool showsArchived() const { return showArchived_; }
  void setShowArchived(bool shown);
  const std::optional<VtoSort> &sort() const { return sort_; }
  void setSort(const std::optional<VtoSort> &sort);

  // Loads the live list, then the archived one while it shows; ends when both have.
  QCoro::Task<> load();
  void openEditor(const std::optional<ManagedLabel> &label);
  // Asks, then moves `label` to Archived with Undo.
  void deleteLabel(const ManagedLabel &label);
  void restore(const ManagedLabel &label);
  // Asks, then deletes the archived `label` for good.
  void deleteForGood(const ManagedLabel &label);

  // None below the admin role.
  VtoButton *newButton() const { return new_; }
  VtoButton *archiveButton() const { return archive_; }
  VtoButton *backButton() const { return back_; }
  VtoTable<ManagedLabel> *liveTable() const { return liveTable_; }
  VtoTable<ManagedLabel> *archivedTable() const { return oldTable_; }
  QWidget *liveView() const { return liveView_; }
  QWidget *archivedView() const { return archivedView_; }
  VtoErrorState *errorState() const { return error_; }
  QWidget *memberNote() const { return note_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  bool mayEdit() const;
  void startLoad();
  void sync();
  QWidget *liveActions(const ManagedLabel &label);
  QWidget *archivedActions(const ManagedLabel &label);

  QPointer<WorkspaceSession> session_;
  QPointer<SettingsStore> store_;
  QPointer<AppModel> model_;
  Resource<ManagedLabelList> *live_;
  Resource<ManagedLabelList> *old_;
  bool showArchived_ = false;
  std::optional<VtoSort> sort_;
  TaskHandle loading_;
  QWidget *liveView_ = nullptr;
  QWidget *liveBody_ = nullptr;
  QWidget *archivedView_ = nullptr;
  VtoButton *new_ = nullptr;
  VtoButton *archive_ = nullptr;
  VtoButton *back_ = nullptr;
  VtoTable<ManagedLabel> *liveTable_ = nullptr;
  VtoTable<ManagedLabel> *oldTable_ = nullptr;
  VtoErrorState *error_ = nullptr;
  QWidget *note_ = nullptr;
};

} // namespace vto
