#pragma once

#include "design/foundation/Palette.h"
#include "overlays/host/VtoMenuItem.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace vto {

class VtoMenuButton;

// A painted outline icon, 16 points at stroke 2, centred in a square of `size`.
class IconMark final : public QWidget {
  Q_OBJECT

public:
  IconMark(QString key, ThemedColor color, int size, QWidget *parent = nullptr);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString key_;
  ThemedColor color_;
};

// The "Actions" button of a table row: an ellipsis in a 32-point box that is clickable over its
// whole area, with its tooltip below, opening the row's menu under its trailing edge. `items`
// builds the menu each time it opens.
VtoMenuButton *rowActionsButton(std::function<QList<VtoMenuItem>()> items, double menuWidth);

// The side of the box of `rowActionsButton`.
inline constexpr int rowActionsSize = 32;

} // namespace vto
