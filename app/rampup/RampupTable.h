#pragma once

#include "models/rampup/RampupItem.h"
#include "tables/table/VtoTable.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class AppModel;
class RampupStore;
class SelectBox;

// The ramp-up table: one row per mailbox the filter shows, with its tick box, phase, template,
// roadmap day, today's volumes and health. A tick (with Shift for a range) changes the store's
// selection, the box over the ticks selects every row shown or clears; resting on a row
// fetches its detail and statistics, a click opens its roadmap, and for members the row's
// sliders button opens its warm-up settings. A list that failed with nothing held shows the
// error state with its retry in the table's place.
class RampupTable final : public QWidget {
  Q_OBJECT

public:
  RampupTable(RampupStore *store, AppModel *model, QWidget *parent = nullptr);

  // What a row's click runs; by default nothing.
  void setOnOpen(std::function<void(const RampupItem &)> open) { open_ = std::move(open); }

  VtoTable<RampupItem> *table() const { return table_; }
  // The select-all box over the ticks, while the table shows its header.
  SelectBox *selectAllBox() const;
  // Every shown row is ticked (and one is shown at least).
  bool allTicked() const { return allTicked_; }

  // What the table area shows when it has no rows: the error state, the empty view of "all",
  // or that of a phase.
  enum class Empty { error, none, phase };

  // Reads the store again.
  void showAll();

private:
  void showTicks();
  void showEmpty(bool rowsShown);
  void showRoles();
  void tickAll();
  QWidget *rowActions(const RampupItem &item);

  QPointer<RampupStore> store_;
  QPointer<AppModel> model_;
  std::function<void(const RampupItem &)> open_;
  VtoTable<RampupItem> *table_ = nullptr;
  QPointer<SelectBox> selectAll_;
  bool allTicked_ = false;
  std::optional<std::pair<Empty, QString>> emptyShown_;
  std::optional<bool> editShown_;
};

} // namespace vto
