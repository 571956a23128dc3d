#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QStringView>

#include <optional>
#include <vector>

namespace vto {

// Interprets SVG path data (the text of a `d` attribute) into a path, all at once. Drawing
// stops at the first number that does not read or at an unknown command; what came before
// stays. Also used directly for small brand glyphs carried as path data (24 x 24 space).
class SVGPathParser {
public:
  explicit SVGPathParser(QStringView data);

  const QPainterPath &path() const { return path_; }

  // Splits path data into command letters and numbers ("10-5" gives 10 and -5, "0.5.5"
  // gives 0.5 and .5); separators are dropped.
  static std::vector<QStringView> tokenize(QStringView data);
  // A number as the C library reads it in the POSIX locale, only when it takes the whole
  // text and does not start with white space.
  static std::optional<double> number(QStringView text);

private:
  bool step(QChar command);
  std::optional<double> next();
  std::optional<bool> nextFlag();
  std::optional<QPointF> nextPoint(bool relative);
  void arcTo(double rx, double ry, double rotation, bool largeArc, bool sweep, QPointF end);

  QPainterPath path_;
  std::vector<QStringView> tokens_;
  size_t index_ = 0;
  QPointF current_;
  QPointF start_;
  std::optional<QPointF> lastControl_;
  QChar lastCommand_ = QLatin1Char(' ');
};

} // namespace vto
