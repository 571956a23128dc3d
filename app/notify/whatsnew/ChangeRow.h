#pragma once

#include "notify/Changelog.h"

#include <QWidget>

namespace vto {

// One change: its kind's tile with the icon, the title with the kind word, the text.
// A piece of the What's New window (`WhatsNewView`).
class ChangeRow final : public QWidget {
  Q_OBJECT

public:
  ChangeRow(const Changelog::Item &item, double size, QWidget *parent = nullptr);

  const Changelog::Item &item() const { return item_; }
  double tileSize() const { return size_; }
  // The icon the tile draws: the item's, else sparkles.
  QString iconName() const;

private:
  Changelog::Item item_;
  double size_;
};

} // namespace vto
