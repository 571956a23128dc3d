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
class VtoErrorState;
class WorkspaceSession;
struct TagRow;
struct TagRowList;
template <typename Row> class VtoTable;

// How many accounts carry a tag and how many campaigns send from it, the counts present joined
// by " and "; empty for a tag used nowhere.
QString tagUsageText(const TagRow &row);

// The Tags tab: the workspace's account tags with how many accounts carry each and how many
// campaigns send from it. Owners and admins add tags, edit a tag's name and description in the
// tag editor, and delete tags (at once, with no archive). The list is the tab's own and loads
// each time the tab is shown; edits and deletes run on when the tab goes.
class TagsTab final : public QWidget {
  Q_OBJECT

public:
  // `store` runs the edits and deletes, so that they end after the tab has gone.
  TagsTab(WorkspaceSession *session, SettingsStore *store, AppModel *model,
          QWidget *parent = nullptr);
  ~TagsTab() override;

  static QList<VtoColumn<TagRow>> columns();

  const Resource<TagRowList> &list() const { return *list_; }
  const std::optional<VtoSort> &sort() const { return sort_; }
  // Opens the tag editor for `row`, or for a new tag.
  void openEditor(const std::optional<TagRow> &row);
  // Asks, then deletes `row`.
  void confirmDelete(const TagRow &row);
  // Loads the list again; ends when the load has.
  QCoro::Task<> load();

  // None below the admin role.
  VtoButton *newButton() const { return new_; }
  VtoTable<TagRow> *table() const { return table_; }
  VtoErrorState *errorState() const { return error_; }
  QWidget *memberNote() const { return note_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  bool mayEdit() const;
  void sync();
  QWidget *rowActions(const TagRow &row);

  QPointer<WorkspaceSession> session_;
  QPointer<SettingsStore> store_;
  QPointer<AppModel> model_;
  Resource<TagRowList> *list_;
  std::optional<VtoSort> sort_;
  TaskHandle loading_;
  QWidget *body_ = nullptr;
  VtoButton *new_ = nullptr;
  VtoTable<TagRow> *table_ = nullptr;
  VtoErrorState *error_ = nullptr;
  QWidget *note_ = nullptr;
};

} // namespace vto
