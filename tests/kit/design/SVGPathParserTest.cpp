/*
 * Checks that SVG path data, and the shape elements of SVG markup, turn into the expected
 * QPainterPath. Most cases flatten the path with describe() into a short string of moves, lines
 * and curves, so a whole shape is compared as one text. Arcs are approximations, so they are
 * judged by curve count, end point and bounds instead. The cases also fix what happens on broken
 * input: what was read before the break is kept.
 */
#include "design/foundation/SVGPathParser.h"
#include "design/foundation/SVGReader.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace vto;

namespace svgpathparsertest {

// Adding 0.0 turns a negative zero into a plain one: -0.0001 rounds to -0, which would otherwise
// print as "-0" and fail against "0".
QString number(double value) {
  return QString::number(std::round(value * 1000) / 1000 + 0.0);
}

QString pointText(const QPainterPath::Element &e) {
  return number(e.x) + QLatin1Char(',') + number(e.y);
}

// "M0,0 L10,0 C1,1 2,2 3,3": a path's elements, rounded to three decimals.
QString describe(const QPainterPath &path) {
  QStringList parts;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
    case QPainterPath::MoveToElement:
      parts << QStringLiteral("M") + pointText(e);
      break;
    case QPainterPath::LineToElement:
      parts << QStringLiteral("L") + pointText(e);
      break;
    // Qt stores one cubic as three elements: this one holds the first control point, the next two
    // the second control point and the end. Both are read ahead here and then skipped, so the loop
    // resumes at the next segment.
    case QPainterPath::CurveToElement:
      parts << QStringLiteral("C") + pointText(e) + QLatin1Char(' ') +
                   pointText(path.elementAt(i + 1)) + QLatin1Char(' ') +
                   pointText(path.elementAt(i + 2));
      i += 2;
      break;
    case QPainterPath::CurveToDataElement:
      break;
    }
  }
  return parts.join(QLatin1Char(' '));
}

struct PathCase {
  // Becomes part of the test's name, where GoogleTest wants letters and digits only, and no two
  // cases alike.
  const char *name;
  const char *data;
  const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PathCase. With it a failing case shows its path data.
void PrintTo(const PathCase &c, std::ostream *os) {
  *os << c.data;
}

class PathData : public testing::TestWithParam<PathCase> {};

TEST_P(PathData, DrawsAsSvgReadsIt) {
  EXPECT_EQ(describe(SVGPathParser(QString::fromUtf8(GetParam().data)).path()),
            QString::fromUtf8(GetParam().expected));
}

// Smooth curves mirror the previous control about the current point: after control 10,10 and end
// 10,0 the next control is 10,-10. A quadratic becomes a cubic by moving two thirds of the way
// from each end to its control: from 0,0 towards 5,5 gives 3.333,3.333. T then mirrors 5,5 about
// 10,0 to 15,-5, which gives 13.333,-3.333. Closing returns to the subpath's start, so "l1 1"
// after a close at 2,2 opens a new subpath there and ends at 3,3.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathData,
    testing::Values(PathCase{"closedSquare", "M2 2h20v20h-20z", "M2,2 L22,2 L22,22 L2,22 L2,2"},
                    PathCase{"repeatedMoveDrawsLines", "M0 0 10 10 20 0", "M0,0 L10,10 L20,0"},
                    PathCase{"repeatedRelativeMove", "m1 1 2 2", "M1,1 L3,3"},
                    PathCase{"minusStartsANumber", "M0 0L10-5", "M0,0 L10,-5"},
                    PathCase{"packedDecimals", "M.5.5", "M0.5,0.5"},
                    PathCase{"packedDecimalsThenCommand", "M1.5.5L2 2", "M1.5,0.5 L2,2"},
                    PathCase{"commasAndExponents", "M0,0,1e1,0,2E-1,5", "M0,0 L10,0 L0.2,5"},
                    PathCase{"smoothCubicMirrorsTheLastControl", "M0 0C0 10 10 10 10 0S20 -10 20 0",
                             "M0,0 C0,10 10,10 10,0 C10,-10 20,-10 20,0"},
                    PathCase{"smoothCubicWithoutACurveBefore", "M0 0L10 0S20 10 20 0",
                             "M0,0 L10,0 C10,0 20,10 20,0"},
                    // Quadratic curves are kept as their exact cubic equivalents.
                    PathCase{
                        "smoothQuadraticMirrorsTheLastControl", "M0 0 Q5 5 10 0 T20 0",
                        "M0,0 C3.333,3.333 6.667,3.333 10,0 C13.333,-3.333 16.667,-3.333 20,0"},
                    PathCase{"relativeCurveAllFromOnePoint", "M10 10c0 10 10 10 10 0",
                             "M10,10 C10,20 20,20 20,10"},
                    PathCase{"relativeAfterClose", "M2 2 L4 2 z l1 1", "M2,2 L4,2 L2,2 M2,2 L3,3"},
                    PathCase{"startsWithANumber", "10 10 20 20", "M0,0 L10,10 L20,20"},
                    PathCase{"unknownCommandStops", "M0 0 L10 10 X 5 5", "M0,0 L10,10"},
                    PathCase{"missingNumberDropsTheSegment", "M0 0 L10 10 L5", "M0,0 L10,10"},
                    PathCase{"unreadableNumberStops", "M0 0 L10 10 L2e 5", "M0,0 L10,10"},
                    PathCase{"strayCharacterIsSkipped", "M0 0 L10 #5", "M0,0 L10,5"},
                    PathCase{"numbersAfterCloseStop", "M0 0 L5 0 Z 3 3", "M0,0 L5,0 L0,0"},
                    PathCase{"arcToItsOwnStartAddsNothing", "M5 5 A3 3 0 0 1 5 5", "M5,5"},
                    PathCase{"arcWithAZeroRadiusIsALine", "M0 0 A0 3 0 0 1 10 0", "M0,0 L10,0"},
                    PathCase{"emptyData", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

struct ArcCase {
  const char *name;
  const char *data;
  // The swept angle divided by 90 degrees, rounded up: a half circle takes 2 and three quarters
  // take 3.
  int curves;
  QPointF end;
  QRectF bounds;
};

TEST(SVGPathParser, ArcsBecomeCurvesOfAtMostAQuarterTurn) {
  // The y axis points down, so the half circle above the line has its top at -5. Radii of 1 cannot
  // span a distance of 10 and grow to 5. In "0110" the two flags take one character each, 0 and 1,
  // which leaves 10 as the end's x. Turned by 90 degrees, the 10 by 5 ellipse stands upright, so
  // half of it is 20 high and 5 wide.
  const ArcCase cases[] = {
      {"halfCircleAbove", "M0 0 A5 5 0 0 1 10 0", 2, {10, 0}, {0, -5, 10, 5}},
      {"halfCircleBelow", "M0 0 A5 5 0 0 0 10 0", 2, {10, 0}, {0, 0, 10, 5}},
      {"threeQuarters", "M0 0 A5 5 0 1 1 5 5", 3, {5, 5}, {0, -5, 10, 10}},
      {"quarter", "M0 0 A5 5 0 0 0 5 5", 1, {5, 5}, {0, 0, 5, 5}},
      {"radiiTooSmallGrowToReach", "M0 0 A1 1 0 0 1 10 0", 2, {10, 0}, {0, -5, 10, 5}},
      {"negativeRadiiCountAsPositive", "M0 0 A-5 -5 0 0 1 10 0", 2, {10, 0}, {0, -5, 10, 5}},
      {"relativeEndPoint", "M10 10 a5 5 0 0 1 10 0", 2, {20, 10}, {10, 5, 10, 5}},
      {"flagsWithoutSeparators", "M0 0a5 5 0 0110 0", 2, {10, 0}, {0, -5, 10, 5}},
      {"flagsBetweenCommas", "M0 0A5,5,0,0,1,10,0", 2, {10, 0}, {0, -5, 10, 5}},
      {"rotatedEllipse", "M0 0 A10 5 90 0 1 0 20", 2, {0, 20}, {0, 0, 5, 20}},
  };
  for (const ArcCase &c : cases) {
    const QPainterPath path = SVGPathParser(QString::fromUtf8(c.data)).path();
    int curves = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
      // Only the first of a cubic's three elements has this type, so each curve counts once.
      curves += path.elementAt(i).type == QPainterPath::CurveToElement ? 1 : 0;
    }
    EXPECT_EQ(curves, c.curves) << c.name;
    EXPECT_NEAR(path.currentPosition().x(), c.end.x(), 1e-9) << c.name;
    EXPECT_NEAR(path.currentPosition().y(), c.end.y(), 1e-9) << c.name;
    // The bounds of the curve itself, not of its control points. Cubics only come close to a true
    // arc, hence the wider tolerance than for the end point.
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.left(), c.bounds.left(), 0.01) << c.name;
    EXPECT_NEAR(bounds.top(), c.bounds.top(), 0.01) << c.name;
    EXPECT_NEAR(bounds.width(), c.bounds.width(), 0.01) << c.name;
    EXPECT_NEAR(bounds.height(), c.bounds.height(), 0.01) << c.name;
  }
}

// Spaces, units and commas make the result empty instead of yielding the part that could be read,
// so a caller can tell bad text from a real 0.
TEST(SVGPathParser, ReadsNumbersOnlyWhenTheWholeTextIsOne) {
  EXPECT_EQ(SVGPathParser::number(u"1.5"), 1.5);
  EXPECT_EQ(SVGPathParser::number(u"-2e2"), -200);
  EXPECT_EQ(SVGPathParser::number(u"+.5"), 0.5);
  EXPECT_EQ(SVGPathParser::number(u" 3"), std::nullopt);
  EXPECT_EQ(SVGPathParser::number(u"3 "), std::nullopt);
  EXPECT_EQ(SVGPathParser::number(u"1.5px"), std::nullopt);
  EXPECT_EQ(SVGPathParser::number(u"1,5"), std::nullopt);
  EXPECT_EQ(SVGPathParser::number(u""), std::nullopt);
}

struct MarkupCase {
  const char *name;
  const char *markup;
  const char *expected;
};

TEST(SVGReader, ReadsTheShapeElementsInOrder) {
  // Coordinates pair up after unreadable ones are dropped: "0 x 0, 5 5" gives 0,0 and 5,5, and a
  // last number without a partner is left out. The group's scale is not applied either: "M1 1h2"
  // ends at 3,1.
  const MarkupCase cases[] = {
      {"polygonCloses", R"(<svg><polygon points="0,0 10,0 10,10"/></svg>)",
       "M0,0 L10,0 L10,10 L0,0"},
      {"polylineStaysOpen", R"(<svg><polyline points="0 0 10 0 10 10 7"/></svg>)",
       "M0,0 L10,0 L10,10"},
      {"polylineWithOnePairMovesOnly", R"(<svg><polyline points="0 0 10"/></svg>)", "M0,0"},
      {"polylineWithOneNumberAddsNothing", R"(<svg><polyline points="4"/></svg>)", ""},
      {"pointsThatAreNotNumbersAreDropped", R"(<svg><polyline points="0 x 0, 5 5"/></svg>)",
       "M0,0 L5,5"},
      {"line", R"(<svg><line x1="1" y1="2" x2="3" y2="4"/></svg>)", "M1,2 L3,4"},
      {"rectWithoutRadius", R"(<svg><rect x="2" y="3" width="4" height="5"/></svg>)",
       "M2,3 L6,3 L6,8 L2,8 L2,3"},
      {"rectWithZeroRadius", R"(<svg><rect x="2" y="3" width="4" height="5" rx="0"/></svg>)",
       "M2,3 L6,3 L6,8 L2,8 L2,3"},
      {"unreadableAttributeCountsAsZero", R"(<svg><line x1="1px" y1="2" x2="3" y2="4"/></svg>)",
       "M0,2 L3,4"},
      {"pathWithoutDataAddsNothing", R"(<svg><path/><line x2="1" y2="1"/></svg>)", "M0,0 L1,1"},
      {"otherElementsAreIgnored",
       R"svg(<svg><g transform="scale(2)"><title>x</title><path d="M1 1h2"/></g></svg>)svg",
       "M1,1 L3,1"},
      {"malformedMarkupKeepsWhatCameBefore",
       R"(<svg><line x2="1" y2="1"/><line x2="2" <line x2="3" y2="3"/></svg>)", "M0,0 L1,1"},
  };
  for (const MarkupCase &c : cases) {
    EXPECT_EQ(describe(SVGReader::path(QString::fromUtf8(c.markup))), QString::fromUtf8(c.expected))
        << c.name;
  }
}

TEST(SVGReader, RoundsRectCornersOnlyWithAPositiveRadius) {
  const QPainterPath rounded =
      SVGReader::path(R"(<svg><rect x="0" y="0" width="10" height="10" rx="2"/></svg>)");
  EXPECT_TRUE(describe(rounded).contains(QLatin1Char('C')));
  // The corner's arc is centred on 2,2 with radius 2. This point is about 2.55 away from that
  // centre, so it lies outside, while the next one sits under the straight top edge.
  EXPECT_FALSE(rounded.contains(QPointF(0.2, 0.2))); // the corner is cut
  EXPECT_TRUE(rounded.contains(QPointF(5, 0.2)));
  const QPainterPath circle = SVGReader::path(R"(<svg><circle cx="12" cy="12" r="10"/></svg>)");
  EXPECT_NEAR(circle.boundingRect().left(), 2, 1e-9);
  EXPECT_NEAR(circle.boundingRect().width(), 20, 1e-9);
}

} // namespace svgpathparsertest
