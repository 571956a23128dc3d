/*
 * Gathers the shapes of an SVG document into one painter path. path() walks the XML and passes
 * each start element to addElement(), which chooses the drawing call by tag name; point lists go
 * through addPoints() and path data through SVGPathParser. Nesting is not tracked, so shapes
 * inside groups are added like those at the top.
 */
#include "design/foundation/SVGReader.h"

#include "design/foundation/SVGPathParser.h"

#include <QXmlStreamReader>

namespace vto {

namespace {

// A missing attribute and one that is not purely a number both give 0: "10px" counts as 0.
double attribute(const QXmlStreamAttributes &attributes, QLatin1StringView name) {
  if (!attributes.hasAttribute(name)) {
    return 0;
  }
  return SVGPathParser::number(attributes.value(name)).value_or(0);
}

// Points split at spaces and commas; pieces that are not numbers are dropped.
void addPoints(QPainterPath &path, QStringView text, bool close) {
  QList<double> numbers;
  qsizetype start = 0;
  // Runs one step past the end, so the last number is taken like those before a separator.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == QLatin1Char(',') || text[i].isSpace()) {
      if (i > start) {
        if (const auto value = SVGPathParser::number(text.mid(start, i - start))) {
          numbers.append(*value);
        }
      }
      start = i + 1;
    }
  }
  if (numbers.size() >= 2) {
    path.moveTo(numbers[0], numbers[1]);
    // Takes whole pairs only: "0,0 10,0 10" draws one line and leaves the last number out.
    for (qsizetype i = 2; i + 1 < numbers.size(); i += 2) {
      path.lineTo(numbers[i], numbers[i + 1]);
    }
  }
  if (close) {
    path.closeSubpath();
  }
}

void addElement(QPainterPath &path, QStringView name, const QXmlStreamAttributes &a) {
  using namespace Qt::Literals::StringLiterals;
  if (name == u"path") {
    if (a.hasAttribute("d"_L1)) {
      path.addPath(SVGPathParser(a.value("d"_L1)).path());
    }
  } else if (name == u"circle") {
    const double r = attribute(a, "r"_L1);
    path.addEllipse(QPointF(attribute(a, "cx"_L1), attribute(a, "cy"_L1)), r, r);
  } else if (name == u"ellipse") {
    path.addEllipse(QPointF(attribute(a, "cx"_L1), attribute(a, "cy"_L1)), attribute(a, "rx"_L1),
                    attribute(a, "ry"_L1));
  } else if (name == u"rect") {
    const QRectF rect(attribute(a, "x"_L1), attribute(a, "y"_L1), attribute(a, "width"_L1),
                      attribute(a, "height"_L1));
    const double rx = attribute(a, "rx"_L1);
    // A radius of zero or less gives square corners.
    if (a.hasAttribute("rx"_L1) && rx > 0) {
      path.addRoundedRect(rect, rx, rx);
    } else {
      path.addRect(rect);
    }
  } else if (name == u"line") {
    path.moveTo(attribute(a, "x1"_L1), attribute(a, "y1"_L1));
    path.lineTo(attribute(a, "x2"_L1), attribute(a, "y2"_L1));
  } else if (name == u"polyline") {
    addPoints(path, a.value("points"_L1), false);
  } else if (name == u"polygon") {
    addPoints(path, a.value("points"_L1), true);
  }
}

} // namespace

QPainterPath SVGReader::path(const QString &markup) {
  QPainterPath result;
  QXmlStreamReader reader(markup);
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement) {
      addElement(result, reader.name(), reader.attributes());
    }
  }
  // A markup error ends the loop; what was read before it stays.
  return result;
}

} // namespace vto
