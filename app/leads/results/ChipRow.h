#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vto {

class FlowRow;
class LeadsStore;
class VtoButton;

// The removable chips of the Search tab's active filters, in the results header's key order,
// wrapping onto more lines as needed, then "Clear filters". A chip's close takes its value out
// of the search and reloads at once. It rebuilds from the store's search whenever it changes.
class ChipRow final : public QWidget {
  Q_OBJECT

public:
  static constexpr double spacing = 6;

  // `clear` is what "Clear filters" does; the store's clearFilters() when none is given.
  explicit ChipRow(LeadsStore *store, std::function<void()> clear = {}, QWidget *parent = nullptr);

  // The chips' ids as shown, in order.
  QStringList chipIds() const;
  VtoButton *clearButton() const { return clear_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

private:
  void rebuild();

  QPointer<LeadsStore> store_;
  FlowRow *flow_;
  VtoButton *clear_;
  QList<QWidget *> chips_;
};

} // namespace vto
