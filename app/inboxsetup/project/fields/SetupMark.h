#pragma once

#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Tokens.h"

#include <QWidget>

#include <optional>

namespace vto {

// One icon of a setup field's box (the leading icon, the loader, the check mark), 16 points
// square. Showing a mark fades it in, optionally growing from 80 % around its centre; hiding
// it fades it out. It takes no clicks.
class SetupMark final : public QWidget {
  Q_OBJECT

public:
  explicit SetupMark(QWidget *parent = nullptr);

  // Shows `icon` in `color` at `stroke`; `grows` scales it up as it comes. A still mark (a
  // leading icon) is there at once.
  void show(const QString &icon, const ThemedColor &color, double stroke, bool grows = false,
            bool still = false);
  void hide();
  // Changes the colour without a transition of the mark itself.
  void setColor(const ThemedColor &color);

  const std::optional<QString> &icon() const { return icon_; }
  bool isShowing() const { return showing_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  std::optional<QString> icon_;
  std::optional<ThemedColor> color_;
  double stroke_ = 2;
  bool grows_ = false;
  bool showing_ = false;
  AnimatedValue look_;
};

} // namespace vto
