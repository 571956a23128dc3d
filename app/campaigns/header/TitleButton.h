#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/Tokens.h"

namespace vto {

// A painted piece of an open campaign's header.
namespace campaignview {

// The campaign's name on a rounded plate that lights up under the pointer when the user may
// rename it; a click starts the rename.
class TitleButton final : public VtoControl {
public:
  explicit TitleButton(QWidget *parent);

  void setName(const QString &name);
  const QString &name() const { return name_; }
  void setEditable(bool editable);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The plate's padding and corners. The rename field takes the title's place on the same
  // plate, so that the name stays where it was.
  static constexpr double padX = Tokens::Space::s2;
  static constexpr double padY = 3;
  static constexpr double plateRadius = Tokens::Radius::rlg;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  QString name_;
  bool editable_ = false;
};

} // namespace campaignview
} // namespace vto
