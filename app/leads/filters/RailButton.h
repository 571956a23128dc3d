#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

#include <functional>

namespace vto {

// One button of the collapsed filter rail: a 16-point mark on a rounded face, lit while the
// pointer is on it (at once) and fading out over 0.28 s after, with a ringed count badge in
// its top corner. Its label is the tooltip on its right and its accessible name. A click is
// `clicked()`.
class RailButton final : public VtoControl {
  Q_OBJECT

public:
  using Mark = std::function<void(QPainter &, const QRectF &, const QColor &)>;

  static constexpr double faceWidth = 36;
  static constexpr double faceHeight = 32;
  static constexpr double radius = 8;
  static constexpr double badgeSide = 16;
  static constexpr double badgePadding = 4;
  static constexpr double badgeRing = 2;
  static constexpr double badgeInset = 2;
  static constexpr double fadeOut = 0.28;

  RailButton(const QString &label, Mark mark, QWidget *parent = nullptr);

  QString label() const { return label_; }
  void setLabel(const QString &label);
  bool isOn() const { return on_; }
  void setOn(bool on);
  qint64 badge() const { return badge_; }
  void setBadge(qint64 badge);
  // How lit the face is by the pointer now, 0 to 1.
  double hoverAmount() const { return hover_.value(); }
  // The badge's capsule in the button's frame; empty when there is no badge.
  QRectF badgeRect() const;

  QSize sizeHint() const override { return QSize(int(faceWidth), int(faceHeight)); }

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  QString label_;
  Mark mark_;
  bool on_ = false;
  qint64 badge_ = 0;
  bool wasHovered_ = false;
  AnimatedValue hover_;
  AnimatedValue onLook_;
};

} // namespace vto
