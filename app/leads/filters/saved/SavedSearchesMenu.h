#pragma once

#include "api/TaskHandle.h"
#include "models/leads/SavedSearch.h"
#include "overlays/host/VtoMenuItem.h"

#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class LeadsStore;
class VtoMenuButton;

// The bookmark menu of the filter column: it names the saved search on screen, lists the
// workspace's saved searches (one click applies one), saves the filters on screen under a
// name, deletes the current one with Undo and opens the archive. It loads the saved and
// archived searches each time it comes on screen. The modals it opens go through the app's
// overlays; every request goes through the leads store.
class SavedSearchesMenu final : public QWidget {
  Q_OBJECT

public:
  static constexpr double menuWidth = 220;
  static constexpr double faceSide = 32;

  explicit SavedSearchesMenu(LeadsStore *store, QWidget *parent = nullptr);
  ~SavedSearchesMenu() override;

  VtoMenuButton *button() const { return button_; }
  // "Saved searches", or "Saved search: NAME" while one is on screen.
  QString tooltipText() const;
  // The entries as they would open now.
  QList<VtoMenuItem> entries() const;
  // The face is drawn in the brand colour.
  bool showsCurrent() const;

  void apply(const SavedSearch &entry);
  // Asks, then deletes to the archive.
  void confirmDelete(const SavedSearch &entry);

  // Opens the save modal or the archive on `store`'s app.
  static void presentSave(LeadsStore *store);
  static void presentArchive(LeadsStore *store);

protected:
  void showEvent(QShowEvent *event) override;

private:
  void refresh();
  AppModel *model() const;

  QPointer<LeadsStore> store_;
  VtoMenuButton *button_;
  QWidget *face_;
  TaskHandle load_;
};

} // namespace vto
