#pragma once

#include "api/TaskHandle.h"
#include "models/leads/SavedSearch.h"
#include "overlays/host/VtoMenuItem.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AppModel;
class LeadsStore;
class ModalScroll;
class VtoButton;
class VtoMenuButton;
class VtoTextField;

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

// The body of "Save this search": the name, the hint when it replaces a saved search, Cancel
// and "Save search". The name is trimmed and cut to 120 user-perceived characters; one save
// runs at a time, and a failed save keeps the modal and the name.
class SaveSearchModal final : public QWidget {
  Q_OBJECT

public:
  static constexpr int nameAtMost = 120;

  SaveSearchModal(LeadsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~SaveSearchModal() override;

  // White space gone at both ends, then the first 120 characters.
  static QString trimmedName(const QString &typed);
  // "Replaces “NAME”." with the stored name of the first saved search of that name, ignoring
  // case; none when no saved search has it.
  std::optional<QString> hint() const;

  VtoTextField *nameField() const { return field_; }
  QWidget *hintLine() const { return hint_; }
  VtoButton *saveButton() const { return save_; }
  VtoButton *cancelButton() const { return cancel_; }
  bool isBusy() const { return busy_; }

  void save();

private:
  void refresh();
  // Closes this modal only, and only while it is the one on display.
  void close();

  QPointer<LeadsStore> store_;
  QPointer<AppModel> model_;
  VtoTextField *field_;
  QWidget *hint_;
  VtoButton *cancel_;
  VtoButton *save_;
  bool busy_ = false;
};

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
