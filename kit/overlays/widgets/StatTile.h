#pragma once

#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Tokens.h"
#include "overlays/widgets/Tween.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class CountUp;
class SkeletonLine;
class Sparkline;
class Underlay;

// The dashboard's tile: a caption, a headline number that counts up, an optional view of the
// caller's, a detail line and an optional sparkline at the bottom, on a card. It enters with a
// short fade and rise, delayed by its position in the row. With an action it is clickable
// anywhere inside its rounded shape and lifts under the pointer with an arrow in its corner;
// without one it only deepens its shadow and border.
class StatTile final : public QWidget {
  Q_OBJECT

public:
  // `extra` (may be null) is drawn between the number and the detail; the tile takes it over.
  StatTile(const QString &label, std::optional<qint64> value, const QString &detail,
           std::optional<QList<qint64>> spark, const ThemedColor &tone, qint64 index,
           std::function<void()> action, QWidget *extra = nullptr, QWidget *parent = nullptr);

  std::optional<qint64> value() const { return value_; }
  // A value arriving replaces the placeholder bar with a number that counts up.
  void setValue(std::optional<qint64> value);
  QString detail() const { return detail_; }
  void setDetail(const QString &detail);
  void setSpark(std::optional<QList<qint64>> spark);

  bool isHovered() const { return hovered_; }
  // 0 while hidden before the entrance, 1 once in place.
  double entrance() const { return entered_.value(); }
  // How far the tile is lifted now, 0 to 2.
  double lift() const;
  // The number, or null while the placeholder bar shows.
  CountUp *number() const { return number_; }
  SkeletonLine *placeholder() const { return placeholder_; }
  Sparkline *sparkline() const { return sparkline_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  class Body;

  void setHovered(bool hovered);
  bool inShape(const QPointF &point) const;
  void rebuildNumber();
  void relayout();
  void onFrame();
  void paintBackdrop(QPainter &painter, const QRectF &card);

  QString label_;
  std::optional<qint64> value_;
  QString detail_;
  std::optional<QList<qint64>> spark_;
  ThemedColor tone_;
  qint64 index_;
  std::function<void()> action_;
  QPointer<QWidget> extra_;

  Body *body_;
  CountUp *number_ = nullptr;
  SkeletonLine *placeholder_ = nullptr;
  Sparkline *sparkline_ = nullptr;
  QPointer<Underlay> backdrop_;

  bool hovered_ = false;
  bool pressed_ = false;
  // Something moved at the last frame.
  bool moved_ = true;
  AnimatedValue hover_;
  Tween entered_;
};

} // namespace vto
