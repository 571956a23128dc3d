#pragma once

#include "api/TaskHandle.h"
#include "design/foundation/AnimatedValue.h"
#include "models/inboxsetup/SetupProject.h"
#include "tables/layouts/VirtualGrid.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QScrollArea;
class QVBoxLayout;

namespace vto {

class AppModel;
class InboxSetupStore;
class ProjectsSelectionBar;
class ProjectsSelectionKeys;

// The Inbox Setup page while no project is open: the workspace's setup projects as a grid of
// cards, with the selection bar above it while projects are selected, and for members the
// archive and "New project" in the header. Its first showing in a
// session loads the list; while it shows, the store polls the list and Ctrl+A and Escape
// select. It sends no request itself.
class InboxSetupPage final : public QWidget {
  Q_OBJECT

public:
  // What the list area shows: the error without a list, the skeleton while nothing is held,
  // the empty state, or the grid.
  enum class Shown { error, skeleton, empty, grid };

  InboxSetupPage(InboxSetupStore *store, AppModel *model, QWidget *parent = nullptr);
  ~InboxSetupPage() override;

  Shown shown() const { return shown_; }
  // "Archived projects" and "New project" for a member or above; none for a viewer. The page
  // frame shows them in its header.
  QWidget *headerActions() const { return actions_; }
  // The list area's widget now.
  QWidget *listArea() const { return area_; }
  VirtualGrid<SetupProject> *grid() const { return grid_; }
  ProjectsSelectionBar *selectionBar() const { return bar_; }
  // How far the selection bar is in: 0 gone, 1 in place; it moves over 0.44 s.
  double selectionBarIn() const { return barIn_.value(); }
  ProjectsSelectionKeys *keys() const { return keys_; }

  // The grid's measures: cards at least 300 and at most 420 wide, 164 high, 12 apart.
  static constexpr double cardMinWidth = 300;
  static constexpr double cardMaxWidth = 420;
  static constexpr double cardHeight = 164;
  static constexpr double cardSpacing = 12;

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void showList();
  void showSelection();
  void placeBar();
  void setArea(QWidget *area, Shown shown);
  QScrollArea *scrolling(QWidget *grid);
  QWidget *makeHeaderActions();
  bool isMember() const;
  void newProject();

  QPointer<InboxSetupStore> store_;
  QPointer<AppModel> model_;
  QVBoxLayout *column_ = nullptr;
  QWidget *barSlot_ = nullptr;
  ProjectsSelectionBar *bar_ = nullptr;
  QGraphicsOpacityEffect *barFade_ = nullptr;
  AnimatedValue barIn_;
  ProjectsSelectionKeys *keys_ = nullptr;
  QWidget *area_ = nullptr;
  QWidget *actions_ = nullptr;
  VirtualGrid<SetupProject> *grid_ = nullptr;
  Shown shown_ = Shown::skeleton;
  TaskHandle appearance_;
};

} // namespace vto
