#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Tokens.h"

#include <QPixmap>

#include <QString>

namespace vto {

// A capsule that picks a tag: the tag, led by a check mark while it is on. The chip never
// turns itself on or off: a click is `clicked()`, and the host sets `on` from its model.
class TagChip final : public VtoControl {
  Q_OBJECT

public:
  TagChip(const QString &text, bool on, QWidget *parent = nullptr);

  QString text() const { return text_; }
  bool isOn() const { return on_; }
  void setOn(bool on);
  // How far the chip shows "on" now, 0 to 1.
  double onAmount() const { return look_.value(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void paintChip(QPainter &painter, ColorScheme scheme) const;

  QString text_;
  // The text's width, measured once.
  double textWidth_;
  bool on_;
  AnimatedValue look_;
  // The settled chip as drawn last, for areas of hundreds of chips; drawn again when its
  // state, scheme, size or pixel ratio changes.
  QPixmap cache_;
  QString cacheKey_;
};

} // namespace vto
