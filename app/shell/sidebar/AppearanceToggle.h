#pragma once

#include "core/Appearance.h"

#include "overlays/widgets/Tween.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace vto {

class VtoIconButton;

// The sidebar's theme button: one icon button that names the theme in use ("Appearance:
// Light", "Dark" or "System", with the sun, moon or monitor) and moves on to the next theme on
// a click, light → dark → system → light. When the theme changes, the old button fades out
// over the new one. It looks the same in both forms of the sidebar.
class AppearanceToggle final : public QWidget {
  Q_OBJECT

public:
  explicit AppearanceToggle(Appearance *appearance, QWidget *parent = nullptr);

  VtoIconButton *button() const { return button_; }
  // How much of the previous button still shows (1 just after a change, 0 when settled).
  double leaving() const;

  static QString label(Appearance::Theme theme);
  static QString iconKey(Appearance::Theme theme);

  QSize sizeHint() const override;

private:
  class Leaving;
  void follow();

  QPointer<Appearance> appearance_;
  VtoIconButton *button_;
  Leaving *leaving_;
  Appearance::Theme shown_;
};

} // namespace vto
