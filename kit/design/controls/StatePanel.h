#pragma once

#include "design/foundation/Tokens.h"

#include <QWidget>

class QVBoxLayout;

namespace vto {

// The centred column that the empty and error states share: at most 420 wide, 24 of padding
// around it, centred in the full width it is offered, its items 12 apart. Its height follows
// its width, so wrapped texts are never cut.
class StatePanel : public QWidget {
  Q_OBJECT

public:
  // The column's rectangle in the panel.
  QRect columnRect() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  explicit StatePanel(QWidget *parent);

  // A 72-pixel disc of `disc` with the icon `key` at 28 pixels in `ink`, centred in the column.
  void addIconDisc(const QString &key, const ThemedColor &ink, const ThemedColor &disc);
  // Adds an item centred in the column; `above` is extra room over it.
  void addCentred(QWidget *item, int above = 0);
  // Adds an item that takes the column's width.
  void addFull(QWidget *item);

  void resizeEvent(QResizeEvent *event) override;

private:
  double columnWidth(double width) const;

  QWidget *column_;
  QVBoxLayout *layout_;
};

} // namespace vto
