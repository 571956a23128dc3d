#pragma once

#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace vto {

class AppModel;
class ArchivedRow;
class RampupStore;
class VtoButton;

// The archive of roadmap templates: each opening loads it once over what is held, which shows
// at once meanwhile. It shows the error with a retry while nothing is held, three placeholder
// rows, "Nothing archived", or the rows in the service's order (scrolling past 420). Deleting
// the last one for good closes it; restoring the last one leaves "Nothing archived".
class ArchivedTemplatesModal final : public QWidget {
  Q_OBJECT

public:
  enum class Shown { error, placeholder, empty, rows };

  ArchivedTemplatesModal(RampupStore *store, AppModel *model, QWidget *parent = nullptr);
  ~ArchivedTemplatesModal() override;

  // Presents it ("Archived templates", 520 wide), Done as its Return key.
  static ArchivedTemplatesModal *present(RampupStore *store, AppModel *model);

  Shown shown() const { return shown_; }
  QWidget *body() const { return body_; }
  QList<ArchivedRow *> rows() const;
  VtoButton *doneButton() const { return done_; }
  // Starts a load of the archive, replacing one under way.
  void load();

private:
  void showState();
  void setBody(QWidget *body, Shown shown);
  void closeWhenEmpty();
  void close();

  QPointer<RampupStore> store_;
  QPointer<AppModel> model_;
  QVBoxLayout *column_;
  QWidget *body_ = nullptr;
  VtoButton *done_;
  Shown shown_ = Shown::placeholder;
  TaskHandle loading_;
};

} // namespace vto
