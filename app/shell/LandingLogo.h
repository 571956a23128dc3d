#pragma once

#include "core/AppModel.h"

#include "overlays/widgets/Tween.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>

class QPainter;

namespace vto {

// The words of a logo lockup wiping in: at progress p (0 hidden, 1 shown) the content is
// masked by a soft edge moving from leading to trailing, slid 10 points left, blurred by
// 3 points and faded to 40 % at 0.
namespace LogoWordsIn {
// Draws `content` (which paints in `frame`) at progress `p`.
void paint(QPainter &painter, const QRectF &frame, double p,
           const std::function<void(QPainter &)> &content);
// The mask's opacity at `x` for content in `frame` at progress `p`.
double maskAt(double x, const QRectF &frame, double p);
} // namespace LogoWordsIn

// Lands the boot intro's mark on a logo lockup (the product mark followed by the product's
// words) drawn by `logo`: it reports where the lockup's mark sits to the app model, in the
// root view's coordinates, whenever the lockup moves; it draws the words through
// `LogoWordsIn` at the model's `logoWords`, wiping them in when they come; and it draws the
// mark itself, hidden while the intro owns it. The lockup's own mark is never shown.
class LandingLogo final : public QObject {
  Q_OBJECT

public:
  // `frame`: the lockup's frame in `logo`; `scale`: 1 for a 49.49-point mark; `on`: the phase in
  // which this logo is the intro's target; `paintLockup` draws the whole lockup in a frame.
  LandingLogo(QWidget *logo, AppModel *model, AppModel::Phase on, QRectF frame, double scale,
              QColor color, std::function<void(QPainter &, const QRectF &)> paintLockup);
  ~LandingLogo() override;

  // The mark's box for a lockup frame at a scale.
  static QRectF iconBox(const QRectF &frame, double scale);
  // The share of the lockup's width that its mark takes, from the leading edge.
  static constexpr double markShare = 0.2454;

  // The words' progress now.
  double words() const;
  // Where the mark sits now, in the root view's coordinates.
  QRectF reportedBox() const;

  // Draws the lockup into `logo`'s painter.
  void paint(QPainter &painter) const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void follow();
  void report();
  void watchAncestors();

  QPointer<QWidget> logo_;
  QPointer<AppModel> model_;
  AppModel::Phase on_;
  QRectF frame_;
  double scale_;
  QColor color_;
  std::function<void(QPainter &, const QRectF &)> paintLockup_;
  Tween words_;
  double wordsTarget_ = 1;
  bool hidden_ = false;
  QList<QPointer<QWidget>> watched_;
};

} // namespace vto
