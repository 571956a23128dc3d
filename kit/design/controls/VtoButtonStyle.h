#pragma once

#include "design/foundation/Tokens.h"

#include <QColor>
#include <QFont>

#include <functional>
#include <optional>

class QPainter;
class QRectF;

namespace vto {

enum class ButtonVariant { primary, secondary, ghost, danger, dangerOutline, link };
enum class ButtonSize { sm, md, lg };

// The one look of every button: shape, colours, border, shadow, press and hover feedback, and
// the loading state. `VtoButton` and `VtoIconButton` paint through it.
struct VtoButtonStyle {
  ButtonVariant variant = ButtonVariant::secondary;
  ButtonSize size = ButtonSize::md;
  bool loading = false;
  bool square = false;
  bool active = false;

  // Where a button is between its states, each from 0 to 1, as its animations run.
  struct Look {
    double hover = 0;
    double press = 0;
    double loading = 0;
  };

  // Height of the button (the link hugs its text instead), also the width of a square one.
  double height() const;
  double horizontalPadding() const;
  double ringSize() const;
  double cornerRadius() const;
  QFont font() const;
  // Only the primary and danger buttons cast a shadow and light their top edge on hover.
  bool castsShadow() const;

  QColor fill(bool hovered, bool pressed, ColorScheme scheme) const;
  QColor foreground(bool hovered, ColorScheme scheme) const;
  // Transparent where the variant has no border.
  QColor border(bool hovered, bool pressed, ColorScheme scheme) const;

  // Paints the button in `bounds`. `label` draws the label centred in the rectangle it is
  // given, in the foreground colour; the loading ring replaces it while loading.
  using Label = std::function<void(QPainter &, const QRectF &, const QColor &)>;
  void paint(QPainter &painter, const QRectF &bounds, const Look &look, ColorScheme scheme,
             const Label &label, bool ringStill, double ringTime) const;

  friend bool operator==(const VtoButtonStyle &, const VtoButtonStyle &) = default;
};

} // namespace vto
