/*
 * Checks the geometry and colours of widgets and reports what is wrong as text for the test's
 * output. The layout check gathers the root and the descendants shown under it, holds each against
 * the size it needs and its parent's rectangle, and lists all faults together, while the other
 * checks stop at their first failure. Colours are read as single pixels from a grab of the whole
 * window, scaled by its device pixel ratio. The geometry checks read sizes as they stand, so
 * pending layouts must have run first.
 */
#include "LookChecks.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoCard.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/ModalBox.h"
#include "overlays/host/ModalLayer.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <optional>

namespace vto::test {

namespace {

// Names a widget in a failure message by its class and its object name or, failing that, its
// accessible name, as in QWidget "sidebar".
QString described(const QWidget *widget) {
  QString name = QString::fromLatin1(widget->metaObject()->className());
  if (!widget->objectName().isEmpty()) {
    name += QStringLiteral(" \"%1\"").arg(widget->objectName());
  } else if (!widget->accessibleName().isEmpty()) {
    name += QStringLiteral(" \"%1\"").arg(widget->accessibleName());
  }
  return name;
}

QString sizeText(QSize size) {
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The smallest size a layout gives the widget while it has room, as Qt's layouts work it out:
// an explicit minimum wins, else the minimum hint, or the size hint where the policy never
// shrinks below it.
QSize neededSize(const QWidget *widget) {
  const QSizePolicy policy = widget->sizePolicy();
  const QSize hint = widget->sizeHint();
  const QSize minimumHint = widget->minimumSizeHint();
  QSize needed(0, 0);
  // Ignored contains the shrink flag as well, so it is ruled out first and leaves the need at 0.
  if (policy.horizontalPolicy() != QSizePolicy::Ignored) {
    // A policy that may shrink, such as Preferred, goes down to the minimum hint; Fixed or Minimum
    // stays at the size hint. With a hint of 120 and a minimum hint of 80, the need is 80 or 120.
    needed.setWidth(policy.horizontalPolicy() & QSizePolicy::ShrinkFlag
                        ? minimumHint.width()
                        : std::max(hint.width(), minimumHint.width()));
  }
  if (policy.verticalPolicy() != QSizePolicy::Ignored) {
    needed.setHeight(policy.verticalPolicy() & QSizePolicy::ShrinkFlag
                         ? minimumHint.height()
                         : std::max(hint.height(), minimumHint.height()));
  }
  // A layout gives a widget whose height follows its width the height for the width it gets,
  // which `layoutFaults` checks; its minimum hint is its height at its narrowest.
  if (widget->hasHeightForWidth()) {
    needed.setHeight(0);
  }
  if (widget->minimumWidth() > 0) {
    needed.setWidth(widget->minimumWidth());
  }
  // Comes after the height-for-width reset, so an explicit minimum height still counts for a
  // widget that wraps.
  if (widget->minimumHeight() > 0) {
    needed.setHeight(widget->minimumHeight());
  }
  // A line of text takes any width, ending in an ellipsis where it is short of its own: whole,
  // it needs its own.
  if (const auto *text = qobject_cast<const TextBlock *>(widget);
      text != nullptr && !text->hasHeightForWidth()) {
    needed.setWidth(hint.width());
  }
  // The maximum has the last word: a hint of 140 on a widget capped at 100 needs 100. The floor of
  // 0 removes the -1 of an invalid hint.
  return needed.boundedTo(widget->maximumSize()).expandedTo(QSize(0, 0));
}

// How far `colour` leans towards the hue of `tint`: the product of the two colours' departures
// from their own greys.
double lean(const QColor &colour, const QColor &tint) {
  // Taking away the mean leaves only the hue and its strength: (200, 100, 100) has a mean of 133.3
  // and becomes about (66.7, -33.3, -33.3), while a grey becomes zero at any brightness.
  const auto departure = [](const QColor &c) {
    const QColor rgb = c.toRgb();
    const double grey = (rgb.red() + rgb.green() + rgb.blue()) / 3.0;
    return std::array<double, 3>{rgb.red() - grey, rgb.green() - grey, rgb.blue() - grey};
  };
  const std::array<double, 3> a = departure(colour);
  const std::array<double, 3> b = departure(tint);
  // Positive when both lean the same way, negative when they oppose, zero when either is grey. The
  // red above against itself gives about 6667, against (100, 200, 100) about -3333.
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Tells whether the parent is a scroll area's viewport, whose content is expected to reach past
// it. A parent without a parent of its own fails the cast and gives false.
bool scrolledBy(const QWidget *parent) {
  const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
  return area != nullptr && area->viewport() == parent;
}

// A scroll area moves some of its content itself rather than through its viewport (a table's
// header, which keeps to the top as the rows scroll sideways under it): such a child may reach
// past the area as far as the area's scroll bars reach, and no further.
bool withinScrollRange(const QWidget *widget, const QWidget *parent) {
  const auto *area = qobject_cast<const QAbstractScrollArea *>(parent);
  if (area == nullptr) {
    return false;
  }
  const int across = area->horizontalScrollBar()->maximum();
  const int down = area->verticalScrollBar()->maximum();
  // With nothing to scroll to, overhanging content could never be brought into view, so the
  // exception does not apply.
  if (across == 0 && down == 0) {
    return false;
  }
  // Where the content lies at the bars' present offsets.
  const QRect content(-area->horizontalScrollBar()->value(), -area->verticalScrollBar()->value(),
                      parent->width() + across, parent->height() + down);
  // For an area 300 wide with a range of 200 and the bar at 50, the content starts at -50 and is
  // 500 wide, so a header at -50 with that width passes.
  return content.contains(widget->geometry());
}

// What is wrong with the geometry of the widgets shown under `root`, one line each.
QStringList layoutFaults(const QWidget *root) {
  QStringList faults;
  // findChildren leaves out the root itself, so it is put in by hand to have its size checked.
  QList<const QWidget *> shown{root};
  for (const QWidget *child : root->findChildren<QWidget *>()) {
    // Visibility is judged relative to the root, so hidden ancestors of the root do not matter.
    // Child windows have a place of their own on the screen and are left out.
    if (child->isVisibleTo(root) && !child->isWindow()) {
      shown.append(child);
    }
  }
  for (const QWidget *widget : shown) {
    // A scroll area is made to show less than its content.
    const QSize needed = qobject_cast<const QAbstractScrollArea *>(widget) != nullptr
                             ? QSize(0, 0)
                             : neededSize(widget);
    // A widget gets at most one size fault: its height for the width it was given is checked only
    // once the plain need is met.
    if (widget->width() < needed.width() || widget->height() < needed.height()) {
      faults.append(QStringLiteral("%1 is %2, needs %3")
                        .arg(described(widget), sizeText(widget->size()), sizeText(needed)));
    } else if (widget->hasHeightForWidth() &&
               widget->sizePolicy().verticalPolicy() != QSizePolicy::Ignored &&
               widget->height() < widget->heightForWidth(widget->width())) {
      faults.append(QStringLiteral("%1 is %2 tall, needs %3 at %4 wide")
                        .arg(described(widget))
                        .arg(widget->height())
                        .arg(widget->heightForWidth(widget->width()))
                        .arg(widget->width()));
    }
    // The root is not held to its own parent, and an empty widget covers no pixels, so neither is
    // reported as reaching past. Geometry is in the parent's coordinates and compares directly
    // with its rect().
    const QWidget *parent = widget->parentWidget();
    // What lets every click through is drawn around another widget (a shadow, a ring) and
    // may reach past its parent.
    if (widget != root && parent != nullptr && !scrolledBy(parent) &&
        !withinScrollRange(widget, parent) && !widget->size().isEmpty() &&
        !widget->testAttribute(Qt::WA_TransparentForMouseEvents) &&
        !parent->rect().contains(widget->geometry())) {
      const QRect at = widget->geometry();
      faults.append(QStringLiteral("%1 at %2,%3 %4 reaches past %5 (%6)")
                        .arg(described(widget))
                        .arg(at.x())
                        .arg(at.y())
                        .arg(sizeText(at.size()), described(parent), sizeText(parent->size())));
    }
  }
  return faults;
}

} // namespace

::testing::AssertionResult laidOut(const QWidget *root) {
  const QStringList faults = layoutFaults(root);
  if (faults.isEmpty()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << faults.join(QStringLiteral("\n")).toStdString();
}

// Leaves out children that let clicks through, as a shadow or ring around a sibling would count as
// an overlap in apart(). The order is Qt's child order, which raise() and lower() change, so it
// need not be the reading order that wrapsWithin() expects.
QList<const QWidget *> shownChildren(const QWidget *parent) {
  QList<const QWidget *> shown;
  for (const QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisibleTo(parent) && !child->isWindow() &&
        !child->testAttribute(Qt::WA_TransparentForMouseEvents)) {
      shown.append(child);
    }
  }
  return shown;
}

::testing::AssertionResult apart(const QList<const QWidget *> &widgets) {
  for (qsizetype i = 0; i < widgets.size(); ++i) {
    // Both widgets of a pair are mapped to the first one's window, which lets them have different
    // parents but requires that they share that window.
    const QWidget *window = widgets[i]->window();
    const QRect a(widgets[i]->mapTo(window, QPoint(0, 0)), widgets[i]->size());
    // Starting after i tests each pair once and no widget against itself.
    for (qsizetype j = i + 1; j < widgets.size(); ++j) {
      const QRect b(widgets[j]->mapTo(window, QPoint(0, 0)), widgets[j]->size());
      // Only shared pixels count: widgets covering 0 to 99 and 100 to 199 touch but do not
      // overlap.
      if (a.intersects(b)) {
        return ::testing::AssertionFailure() << described(widgets[i]).toStdString() << " and "
                                             << described(widgets[j]).toStdString() << " overlap";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult inside(const QWidget *widget, const QWidget *container) {
  // Each widget is mapped to its own window, so the comparison means something only when both are
  // in the same one. Touching the container's edge still counts as inside.
  const QRect at(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
  const QRect room(container->mapTo(container->window(), QPoint(0, 0)), container->size());
  if (room.contains(at)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << described(widget).toStdString() << " at " << at.x() << "," << at.y() << " "
         << sizeText(at.size()).toStdString() << " is not inside "
         << described(container).toStdString() << " at " << room.x() << "," << room.y() << " "
         << sizeText(room.size()).toStdString();
}

::testing::AssertionResult wrapsWithin(const QList<const QWidget *> &items,
                                       const QWidget *container, QMargins margins) {
  // Items must come in reading order, left to right and then down. The first one shown only has to
  // fit in this room, and a list with none shown passes.
  const QRect room = container->rect() - margins;
  std::optional<QRect> previous;
  int lineBottom = 0;
  for (const QWidget *item : items) {
    // A hidden item takes no place in the flow, so the next one is compared with the last item
    // shown.
    if (!item->isVisibleTo(container)) {
      continue;
    }
    const QRect at(item->mapTo(container, QPoint(0, 0)), item->size());
    if (!room.contains(at)) {
      return ::testing::AssertionFailure()
             << described(item).toStdString() << " at " << at.x() << "," << at.y() << " "
             << sizeText(at.size()).toStdString() << " is not inside "
             << described(container).toStdString() << " less its margins, "
             << sizeText(room.size()).toStdString() << " at " << room.x() << "," << room.y();
    }
    if (previous) {
      // Items on one line must share their top exactly. QRect::right() is the last pixel inside,
      // so after an item covering 0 to 49 the next may start at 50.
      const bool sameLine = at.top() == previous->top() && at.left() > previous->right();
      // A new line must clear the tallest item of the line above, not just the last: after bottoms
      // of 39 and 29 it starts at 40 or lower.
      const bool nextLine = at.top() > lineBottom;
      if (!sameLine && !nextLine) {
        return ::testing::AssertionFailure()
               << described(item).toStdString() << " at " << at.x() << "," << at.y()
               << " neither follows the one before at " << previous->x() << "," << previous->y()
               << " nor starts a line below it";
      }
      if (nextLine) {
        lineBottom = 0;
      }
    }
    lineBottom = std::max(lineBottom, at.bottom());
    previous = at;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult cardsShowTheirFill(const QWidget *root) {
  // One grab serves all the cards, so they are compared as they looked at the same moment.
  const QImage shown = root->window()->grab().toImage();
  for (const VtoCard *card : root->findChildren<VtoCard *>()) {
    // One point stands for the whole fill: halfway across and three below the top edge. A child
    // drawn there would be read in its place.
    const QPoint at(card->width() / 2, 3);
    // A card clipped or scrolled away at that point has no pixel of its own in the grab, so it is
    // skipped rather than failed.
    if (!card->isVisibleTo(root) || !card->visibleRegion().contains(at)) {
      continue;
    }
    // The grab is in device pixels: at a ratio of 2, the window's point (150, 43) is pixel (300,
    // 86).
    const QPointF inWindow = QPointF(card->mapTo(card->window(), at)) * shown.devicePixelRatio();
    const QColor fill = resolved(Palette::surfaceCard, card);
    if (::testing::AssertionResult near = colourNear(shown.pixelColor(inWindow.toPoint()), fill);
        !near) {
      return near << " inside " << described(card).toStdString() << " at "
                  << card->mapTo(card->window(), QPoint(0, 0)).x() << ","
                  << card->mapTo(card->window(), QPoint(0, 0)).y();
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult shownRight(const QWidget *root) {
  if (::testing::AssertionResult whole = laidOut(root); !whole) {
    return whole;
  }
  return cardsShowTheirFill(root);
}

::testing::AssertionResult modalOver(const OverlayHost *host) {
  const QWidget *panel = host->modalLayer()->panel();
  if (panel == nullptr || !panel->isVisibleTo(host)) {
    return ::testing::AssertionFailure() << "no modal shows";
  }
  if (::testing::AssertionResult in = inside(panel, host); !in) {
    return in;
  }
  // Samples the backdrop near the host's lower left corner, at y = 597 for a height of 600. The
  // panel has to leave that corner free, or its own colour is read.
  return dimmed(shownColour(host, QPoint(2, host->height() - 3)), host);
}

::testing::AssertionResult dimmed(const QColor &shown, const QWidget *widget) {
  // Going through rgb() drops any alpha, so the page counts as opaque.
  const QColor page = QColor::fromRgb(resolved(Palette::surfacePage, widget).rgb());
  // Equal lightness fails too, but there is no margin: one step darker is enough.
  if (shown.lightness() >= page.lightness()) {
    return ::testing::AssertionFailure()
           << shown.name().toStdString() << " is not darker than the page's "
           << page.name().toStdString();
  }
  return ::testing::AssertionSuccess();
}

// Blends a translucent colour onto one taken as opaque: the lower alpha is ignored and the result
// is opaque. Black at half alpha over white gives about 0.5 in each channel.
QColor over(const QColor &top, const QColor &under) {
  const float a = top.alphaF();
  return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a),
                          top.greenF() * a + under.greenF() * (1 - a),
                          top.blueF() * a + under.blueF() * (1 - a));
}

::testing::AssertionResult colourNear(const QColor &actual, const QColor &expected, int tolerance) {
  // Both are brought to RGB first, so a colour given as HSV or HSL compares by the same channels.
  const QColor a = actual.toRgb();
  const QColor e = expected.toRgb();
  // The tolerance holds for each channel alone, alpha included: at 2, a difference of 2 in all
  // four passes and a single 3 fails.
  if (std::abs(a.red() - e.red()) <= tolerance && std::abs(a.green() - e.green()) <= tolerance &&
      std::abs(a.blue() - e.blue()) <= tolerance && std::abs(a.alpha() - e.alpha()) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << a.name(QColor::HexArgb).toStdString() << " is not near "
                                       << e.name(QColor::HexArgb).toStdString();
}

::testing::AssertionResult tintedTowards(const QColor &colour, const QColor &tint,
                                         const QColor &plain) {
  // Compares with the plain colour rather than with zero, so a plain colour that already leans
  // towards the tint does not pass by itself. An equal lean fails.
  if (lean(colour, tint) > lean(plain, tint)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << colour.name().toStdString() << " leans no further to " << tint.name().toStdString()
         << " than " << plain.name().toStdString();
}

// Renders the whole window anew on each call, so whatever is drawn over the point is what gets
// read, and ancestors show through a transparent widget.
QColor shownColour(const QWidget *widget, QPoint at) {
  QWidget *window = widget->window();
  const QImage image = window->grab().toImage();
  // The point has to lie within the window, as QImage gives an invalid colour outside its bounds.
  return image.pixelColor(
      (QPointF(widget->mapTo(window, at)) * image.devicePixelRatio()).toPoint());
}

} // namespace vto::test
