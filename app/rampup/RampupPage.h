#pragma once

#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AppModel;
class RampupSelectionBar;
class RampupSelectionKeys;
class RampupStore;
class RampupStrip;
class RampupTable;
class TemplatesRow;
class VtoButton;
class VtoIconButton;
class VtoSegmented;

// The ramp-up page: the summary strip, the row of roadmap templates, the phase filter with its
// counts, the selection bar while mailboxes are ticked, and the table of mailboxes. The page holds
// no data: it shows the session's ramp-up store, starts its first load when shown, and clears the
// selection when the filter changes. Its header's actions, "Archived templates" and "New template",
// are made here for members and framed by the shell.
class RampupPage final : public QWidget {
  Q_OBJECT

public:
  RampupPage(RampupStore *store, AppModel *model, QWidget *parent = nullptr);
  ~RampupPage() override;

  RampupStore *store() const { return store_; }
  // The signed-in user may change roadmaps in the current workspace.
  bool canEdit() const;

  // The header's actions, for the frame to take over; shown to members only.
  QWidget *headerActions() const { return actions_; }
  RampupStrip *strip() const { return strip_; }
  TemplatesRow *templatesRow() const { return templates_; }
  VtoIconButton *archiveButton() const { return archive_; }
  VtoButton *newTemplateButton() const { return newTemplate_; }
  VtoSegmented *filter() const { return filter_; }
  RampupSelectionBar *selectionBar() const { return bar_; }
  RampupTable *table() const { return table_; }
  RampupSelectionKeys *keys() const { return keys_; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void setupHeader();
  void setupFilter();
  void setupTable();
  void connectStore();

  void showFilter();
  void showRoles();
  void showBar(bool shown);

  QPointer<RampupStore> store_;
  QPointer<AppModel> model_;
  QPointer<QWidget> actions_;
  RampupStrip *strip_ = nullptr;
  TemplatesRow *templates_ = nullptr;
  VtoIconButton *archive_ = nullptr;
  VtoButton *newTemplate_ = nullptr;
  VtoSegmented *filter_ = nullptr;
  RampupSelectionBar *bar_ = nullptr;
  RampupTable *table_ = nullptr;
  RampupSelectionKeys *keys_ = nullptr;
  std::optional<bool> barShown_;
  // The first load, while the page shows: leaving the page before it ends cancels it.
  TaskHandle load_;
};

} // namespace vto
