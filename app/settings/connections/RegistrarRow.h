#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

namespace vto {

// The clickable frame of a registrar, shared by the connected rows and the tiles: its content
// with 12 of padding over a rounded fill of the primary text colour, faint at rest and a little
// stronger under the pointer (eased over 0.16 s), inside a subtle border. The whole frame takes
// the click; the content never does.
class RegistrarRow final : public VtoControl {
  Q_OBJECT

public:
  static constexpr double padding = 12;
  static constexpr double radius = 10;
  static constexpr double restFill = 0.015;
  static constexpr double hoverFill = 0.035;

  // The row takes `content` over.
  explicit RegistrarRow(QWidget *content, QWidget *parent = nullptr);

  QWidget *content() const { return content_; }
  // The opacity of the primary text colour behind the content now.
  double fillOpacity() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  QWidget *content_;
  AnimatedValue hover_;
};

} // namespace vto
