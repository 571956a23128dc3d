#pragma once

#include "api/TaskHandle.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vto {

class AppModel;
class LeadResults;
class LeadsStore;
class LeadsTable;
class SelectionBar;
class SelectionKeys;
class TextBlock;
class VtoButton;
class VtoIconButton;
class VtoTextField;
struct LeadList;

// The page of one lead list: back to the lists (also Ctrl+[, which wins over the sidebar's
// while the page shows), the list's name renamed in place, its lead count, the columns menu
// and the CSV export over the list's leads, with the selection bar while leads are ticked.
// The rows are the store's result set of the list, kept when the page goes, so opening the
// list again shows them without a request.
class LeadListView final : public QWidget {
  Q_OBJECT

public:
  static constexpr int renameWidth = 360;

  LeadListView(LeadsStore *store, LeadResults *page, AppModel *model, QWidget *parent = nullptr);
  ~LeadListView() override;

  // The value under "list" of the result set's search.
  std::optional<QString> listId() const;
  // The held list of that id; none while the lists are not loaded or it is neither live nor
  // archived.
  std::optional<LeadList> list() const;

  bool isRenaming() const { return renaming_; }
  bool renameBusy() const { return renameBusy_; }
  // "12 leads", "1 lead", "About 12.3K leads"; empty while no page is held.
  QString countText() const;
  // The name shown, empty while the skeleton stands in for it.
  QString shownName() const;

  VtoIconButton *backButton() const { return back_; }
  VtoIconButton *renameButton() const { return rename_; }
  VtoTextField *renameField() const { return field_; }
  VtoButton *exportButton() const { return export_; }
  SelectionBar *selectionBar() const { return bar_; }
  LeadsTable *table() const { return table_; }
  SelectionKeys *keys() const { return keys_; }

  // The header's moves, as its controls run them.
  void backToLists();
  void goToSearch();
  void startRename();
  void cancelRename();
  void commitRename();
  void exportCsv();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader(QVBoxLayout *column);
  void setupBody(QVBoxLayout *column);
  void renderHeader();
  void renderSelection();
  void renderEmpty();
  void leave(bool toLists);

  QPointer<LeadsStore> store_;
  QPointer<LeadResults> page_;
  QPointer<AppModel> model_;
  bool renaming_ = false;
  QString draftName_;
  bool renameBusy_ = false;
  TaskHandle load_;

  VtoIconButton *back_ = nullptr;
  QWidget *skeleton_ = nullptr;
  TextBlock *name_ = nullptr;
  VtoIconButton *rename_ = nullptr;
  TextBlock *count_ = nullptr;
  QWidget *editor_ = nullptr;
  VtoTextField *field_ = nullptr;
  VtoButton *save_ = nullptr;
  VtoButton *export_ = nullptr;
  QVBoxLayout *body_ = nullptr;
  SelectionBar *bar_ = nullptr;
  LeadsTable *table_ = nullptr;
  SelectionKeys *keys_ = nullptr;
  std::optional<bool> emptyError_;
};

} // namespace vto
