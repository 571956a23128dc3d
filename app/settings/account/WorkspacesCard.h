#pragma once

#include "session/User.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vto {

class AppModel;
class TextBlock;
class VtoButton;
class VtoCard;
class VtoSelect;
class WorkspaceRow;

// The Account tab's workspaces card: the workspace the user is in, a switch to any other of the
// signed-in session's workspaces, and, opened in bulk mode, ticks on the workspaces the user
// owns to delete them together after typing DELETE. Its state (opened, bulk mode, the ticks)
// lives as long as the card; everything else follows the app model.
class WorkspacesCard final : public QWidget {
  Q_OBJECT

public:
  explicit WorkspacesCard(AppModel *model, QWidget *parent = nullptr);
  ~WorkspacesCard() override;

  // The session's workspaces: the current one first, the others by name in the locale's
  // case-insensitive order.
  QList<WorkspaceSummary> workspaces() const;
  static QList<WorkspaceSummary> sorted(QList<WorkspaceSummary> list,
                                        const std::optional<WorkspaceSummary> &current);
  // The workspaces the user owns, in the card's order.
  QList<WorkspaceSummary> owned() const;

  bool isOpen() const { return open_; }
  bool isBulk() const { return bulk_; }
  const QSet<QString> &picked() const { return picked_; }

  void toggleOpen();
  void setBulk(bool bulk);
  void toggleAll();
  void askDelete();
  // A click on the row of `workspace`.
  void tap(const WorkspaceSummary &workspace);

  // What shows now, for tests and pictures.
  TextBlock *headerName() const { return headerName_; }
  TextBlock *headerRole() const { return headerRole_; }
  VtoSelect *switcher() const { return switcher_; }
  VtoButton *manageButton() const { return manage_; }
  QList<WorkspaceRow *> rows() const { return rows_; }
  VtoButton *editButton() const { return edit_; }
  TextBlock *bulkLine() const { return bulkLine_; }
  VtoButton *selectAllButton() const { return selectAll_; }
  VtoButton *deleteButton() const { return delete_; }
  VtoButton *doneButton() const { return done_; }

private:
  void rebuild();
  void buildHeader(QVBoxLayout *column, const QList<WorkspaceSummary> &list);
  void buildBulkBar(QVBoxLayout *column);
  void modelChanged();

  QPointer<AppModel> model_;
  bool open_ = false;
  bool bulk_ = false;
  QSet<QString> picked_;
  std::optional<QStringList> ids_;
  QWidget *body_ = nullptr;
  TextBlock *headerName_ = nullptr;
  TextBlock *headerRole_ = nullptr;
  VtoSelect *switcher_ = nullptr;
  VtoButton *manage_ = nullptr;
  QList<WorkspaceRow *> rows_;
  VtoButton *edit_ = nullptr;
  TextBlock *bulkLine_ = nullptr;
  VtoButton *selectAll_ = nullptr;
  VtoButton *delete_ = nullptr;
  VtoButton *done_ = nullptr;
};

} // namespace vto
