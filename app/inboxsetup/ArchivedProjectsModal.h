#pragma once

#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace vto {

class AppModel;
class InboxSetupStore;
class VtoButton;

// The archive of deleted projects: each opening loads it once, and a list held from an earlier
// opening shows at once meanwhile. It shows the error with a retry while nothing is held, three
// placeholder rows, "Nothing archived", or the rows in the service's order (scrolling past 420).
class ArchivedProjectsModal final : public QWidget {
  Q_OBJECT

public:
  enum class Shown { error, placeholder, empty, rows };

  ArchivedProjectsModal(InboxSetupStore *store, AppModel *model, QWidget *parent = nullptr);
  ~ArchivedProjectsModal() override;

  // Presents it ("Archived projects", 520 wide), Done as its Return key.
  static void open(InboxSetupStore *store, AppModel *model);

  Shown shown() const { return shown_; }
  QWidget *body() const { return body_; }
  VtoButton *doneButton() const { return done_; }
  // Starts a load of the archive, replacing one under way.
  void load();

private:
  void showState();
  void setBody(QWidget *body, Shown shown);
  void close();

  QPointer<InboxSetupStore> store_;
  QPointer<AppModel> model_;
  QVBoxLayout *column_;
  QWidget *body_ = nullptr;
  VtoButton *done_;
  Shown shown_ = Shown::placeholder;
  TaskHandle loading_;
};

} // namespace vto
