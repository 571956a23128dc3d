#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace vto {

class RampupStore;
struct RampupItem;

// The ramp-up table's selection: the ticked mailbox ids and the anchor of a Shift range, the
// row of the last plain toggle. Ranges run over the store's filtered rows. Part of
// `RampupStore`, made with it. Main thread only.
class RampupSelection final : public QObject {
  Q_OBJECT

public:
  explicit RampupSelection(RampupStore &store);

  const QSet<QString> &selected() const { return selected_; }
  // Views clear the selection by setting an empty set.
  void setSelected(QSet<QString> selected);
  const std::optional<QString> &anchor() const { return anchor_; }

  // With Shift and an anchor both in the filtered rows, every row between them takes the
  // opposite of the clicked row's state and the anchor stays; otherwise the clicked row
  // alone flips and becomes the anchor.
  void toggle(const QString &id, bool shift);
  // Exactly the filtered rows; ids outside the filter are dropped.
  void selectAllFiltered();
  // Drops ids that are no row of `rows`.
  void keepOnly(const QList<RampupItem> &rows);

signals:
  void selectedChanged();

private:
  RampupStore &store_;
  QSet<QString> selected_;
  std::optional<QString> anchor_;
};

} // namespace vto
