#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QPoint>

#include <gtest/gtest.h>

class QWidget;

namespace vto {
class OverlayHost;
}

namespace vto::test {

// Checks of what a screen shows, for the tests that also write its picture: what a person
// would see broken there, measured without depending on anything but the bundled font.

// Passes when nothing is wrong with the geometry of the widgets shown under `root`: none is
// squeezed below the size it needs for its content (a cut label, a wrapped text shorter than
// its lines), and none reaches past its parent's edge where nothing scrolls it there (a scroll
// area's viewport, or a scroll area that moves the widget itself, as far as its bars reach). A
// failure names each widget that is wrong, one a line.
::testing::AssertionResult laidOut(const QWidget *root);

// The children `parent` shows directly, leaving out what lets every click through (the
// shadows and rings drawn around other widgets).
QList<const QWidget *> shownChildren(const QWidget *parent);
// Passes when no two of the shown `widgets` cover a common point.
::testing::AssertionResult apart(const QList<const QWidget *> &widgets);
// Passes when `widget` lies wholly inside `container`'s rectangle.
::testing::AssertionResult inside(const QWidget *widget, const QWidget *container);

// Passes when the shown `items` lie inside `container` less `margins` in reading order, as a
// row that wraps lays them out: each one to the right of the one before on its line, or on a
// line below it.
::testing::AssertionResult wrapsWithin(const QList<const QWidget *> &items,
                                       const QWidget *container, QMargins margins = {});

// Passes when every card shown under `root` shows the card fill of its scheme just inside its
// top edge, where its padding keeps the content away: a card drawn in the other scheme's
// colours, or hidden by an opaque stray, fails. Cards scrolled out of sight are left out.
::testing::AssertionResult cardsShowTheirFill(const QWidget *root);

// `laidOut` and `cardsShowTheirFill` at once: what every picture of a screen passes.
::testing::AssertionResult shownRight(const QWidget *root);

// Passes when `shown`, a colour of the page under `widget`, is darker than the page colour of
// `widget`'s scheme: a backdrop dims it.
::testing::AssertionResult dimmed(const QColor &shown, const QWidget *widget);
// Passes when the modal on screen over `host` stands wholly inside it above a backdrop that
// dims what lies behind: the host's corner shows darker than the page colour.
::testing::AssertionResult modalOver(const OverlayHost *host);

// `top` laid over the opaque `under`, as a painter composes it.
QColor over(const QColor &top, const QColor &under);
// Passes when the colours agree within `tolerance` on each 8-bit channel.
::testing::AssertionResult colourNear(const QColor &actual, const QColor &expected,
                                      int tolerance = 3);
// Passes when `colour` leans further towards the hue of `tint` than `plain` does, measured on
// each colour's departure from its own grey: a tint that shows against a box without it,
// whatever the exact mix and however light or dark the two are.
::testing::AssertionResult tintedTowards(const QColor &colour, const QColor &tint,
                                         const QColor &plain);
// The colour the window shows at `at` in `widget`'s coordinates, with whatever lies beneath
// and over it there.
QColor shownColour(const QWidget *widget, QPoint at);

} // namespace vto::test
