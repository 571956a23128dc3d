/*
 * Works out where an overlay scroll thumb lies from lengths and offsets, and paints it. `strip`
 * decides whether there is a bar at all, `thumb` builds on it, and `offsetPerPixel` and `paint`
 * build on `thumb`, so they agree on when nothing is shown. The same geometry serves Qt's own
 * scroll bars: a proxy style turns the slider option into a `ScrollIndicator`, then answers both
 * hit testing and drawing from it. `useThinScrollBars` installs that one shared style on both bars
 * of a scroll area.
 */
#include "design/controls/ScrollIndicator.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double thickness = 5;
constexpr double inset = ScrollIndicator::inset;
constexpr double minLength = ScrollIndicator::minLength;
constexpr double restingOpacity = 0.18;
constexpr double draggingOpacity = 0.32;

} // namespace

std::optional<QRectF> ScrollIndicator::strip() const {
  // Half a unit of slack hides the bar for rounding differences: content of 200.4 in a view of 200
  // shows none. The other two tests keep `thumb` from dividing by a zero `maxOffset` or sizing a
  // bar for an empty view.
  if (content <= view + 0.5 || view <= 0 || maxOffset <= 0) {
    return std::nullopt;
  }
  if (orientation == Qt::Vertical) {
    return QRectF(area.right() - band, area.top(), band, area.height());
  }
  return QRectF(area.left(), area.bottom() - band, area.width(), band);
}

std::optional<QRectF> ScrollIndicator::thumb() const {
  if (!strip()) {
    return std::nullopt;
  }
  const bool vertical = orientation == Qt::Vertical;
  const double track = (vertical ? area.height() : area.width()) - 2 * inset;
  // With a track of 200 and a view of 200, content of 1000 gives a thumb of 40, while content of
  // 4000 would give 10 and is raised to 24. The lower bound is itself limited to the track,
  // because `std::clamp` needs its low bound no greater than its high one.
  const double length = std::clamp(track * view / content, std::min(minLength, track), track);
  // The thumb travels over the track less its own length: track 200, thumb 40, offset 400 of 800
  // puts it 80 along. Clamping the share holds it on the track when the offset runs past either
  // end.
  const double along = (track - length) * std::clamp(offset / maxOffset, 0.0, 1.0);
  if (vertical) {
    return QRectF(area.right() - inset - thickness, area.top() + inset + along, thickness, length);
  }
  return QRectF(area.left() + inset + along, area.bottom() - inset - thickness, length, thickness);
}

double ScrollIndicator::offsetPerPixel() const {
  const auto bar = thumb();
  if (!bar) {
    return 0;
  }
  const bool vertical = orientation == Qt::Vertical;
  const double track = (vertical ? area.height() : area.width()) - 2 * inset;
  const double free = track - (vertical ? bar->height() : bar->width());
  // The inverse of the travel in `thumb`: 800 to scroll over 160 free pixels is 5 per pixel. A
  // thumb that fills its track has nowhere to go, and 0 avoids the division.
  return free > 0 ? maxOffset / free : 0;
}

void ScrollIndicator::paint(QPainter &painter, ColorScheme scheme, bool dragging) const {
  if (const auto bar = thumb()) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::fill(painter, *bar, thickness / 2,
                       Palette::textPrimary.withOpacity(dragging ? draggingOpacity : restingOpacity)
                           .resolved(scheme));
    painter.restore();
  }
}

namespace scrollindicator {

// The kit's bar for scroll views that Qt lays out: drawn over the content rather than beside
// it (a transient bar, in Qt's words), with no arrows and no track, the thumb as the lists' own
// indicator draws it. The thumb takes presses across the whole band; a press beside it pages.
class ThinScrollBarStyle final : public QProxyStyle {
public:
  ThinScrollBarStyle() = default;

  // One for every bar, kept for the process: widgets do not own the style they are given.
  static ThinScrollBarStyle *shared() {
    static ThinScrollBarStyle *const style = new ThinScrollBarStyle;
    return style;
  }

  int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                QStyleHintReturn *answer) const override {
    if (hint == SH_ScrollBar_Transient) {
      return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }

  int pixelMetric(PixelMetric metric, const QStyleOption *option,
                  const QWidget *widget) const override {
    switch (metric) {
    case PM_ScrollBarExtent:
      return int(ScrollIndicator::band);
    case PM_ScrollBarSliderMin:
      return int(ScrollIndicator::minLength);
    case PM_ScrollView_ScrollBarOverlap:
      // The overlap equals the bar's full extent, so the scroll area reserves no room beside the
      // content.
      return int(ScrollIndicator::band);
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                       const QWidget *widget) const override {
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || slider == nullptr) {
      return QProxyStyle::subControlRect(control, option, part, widget);
    }
    const ScrollIndicator bar = indicator(*slider);
    const bool vertical = slider->orientation == Qt::Vertical;
    const QRect whole = slider->rect;
    // The track: the band less the thumb's inset at both ends.
    const int inset = int(ScrollIndicator::inset);
    const QRect groove =
        vertical ? whole.adjusted(0, inset, 0, -inset) : whole.adjusted(inset, 0, -inset, 0);
    const std::optional<QRectF> thumb = bar.thumb();
    // Without a thumb the handle covers the whole groove, which leaves both page areas empty.
    QRect handle = groove;
    if (thumb) {
      // The handle spans the full width of the bar, not just the painted thumb, so it is easier to
      // grab.
      handle = vertical ? QRect(whole.left(), int(std::lround(thumb->top())), whole.width(),
                                int(std::lround(thumb->height())))
                        : QRect(int(std::lround(thumb->left())), whole.top(),
                                int(std::lround(thumb->width())), whole.height());
    }
    switch (part) {
    case SC_ScrollBarGroove:
      return groove;
    case SC_ScrollBarSlider:
      return handle;
    case SC_ScrollBarSubPage:
      // `QRect` edges are inclusive, hence the steps of 1 that keep the parts from overlapping. In
      // a vertical bar 206 high with page step 200, range 0 to 800 and position 400, the page
      // above is 3 to 82, the handle 83 to 122 and the page below 123 to 202.
      return vertical ? QRect(groove.topLeft(), QPoint(groove.right(), handle.top() - 1))
                      : QRect(groove.topLeft(), QPoint(handle.left() - 1, groove.bottom()));
    case SC_ScrollBarAddPage:
      return vertical ? QRect(QPoint(groove.left(), handle.bottom() + 1), groove.bottomRight())
                      : QRect(QPoint(handle.right() + 1, groove.top()), groove.bottomRight());
    default:
      // No arrows and no first or last buttons.
      return {};
    }
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                          QPainter *painter, const QWidget *widget) const override {
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || slider == nullptr) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    // Both tests are needed: a press held beside the thumb also sinks the bar, but must not darken
    // the thumb.
    const bool dragging = (slider->state & State_Sunken) != 0 &&
                          (slider->activeSubControls & SC_ScrollBarSlider) != 0;
    indicator(*slider).paint(*painter, schemeFor(widget), dragging);
  }

private:
  static ScrollIndicator indicator(const QStyleOptionSlider &slider) {
    ScrollIndicator bar;
    bar.orientation = slider.orientation;
    bar.area = QRectF(slider.rect);
    bar.view = slider.pageStep;
    // Converted to double before subtracting, so a wide integer range cannot overflow. Content is
    // the range plus one page: 0 to 800 with a page step of 200 gives 1000.
    bar.maxOffset = double(slider.maximum) - slider.minimum;
    bar.content = bar.maxOffset + slider.pageStep;
    // `sliderPosition` follows the drag even when tracking is off and `value` lags behind; taking
    // off the minimum makes the offset start at 0.
    bar.offset = double(slider.sliderPosition) - slider.minimum;
    return bar;
  }
};

} // namespace scrollindicator

void useThinScrollBars(QAbstractScrollArea *area) {
  // Reaches the bars the area has now; one set on it later needs this call again.
  for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
    bar->setStyle(scrollindicator::ThinScrollBarStyle::shared());
    // The content shows around the thumb.
    bar->setAttribute(Qt::WA_OpaquePaintEvent, false);
    bar->setAutoFillBackground(false);
  }
}

} // namespace vto
