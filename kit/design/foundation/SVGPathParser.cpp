/*
 * Builds a painter path from SVG path text, entirely within the constructor. The text is cut into
 * tokens, and step() then carries out one command at a time, taking its numbers through next(),
 * nextFlag() and nextPoint(), which share one index into the tokens. The current point, the
 * subpath's start and the last control point carry over from command to command. A read that fails
 * makes step() return false, and that ends the parse with the path drawn so far.
 */
#include "design/foundation/SVGPathParser.h"

#include <QByteArray>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <numbers>

namespace vto {

namespace {

// The POSIX locale, so a process locale with a decimal comma cannot change how numbers read.
locale_t posixLocale() {
  // Made on the first call and kept for the life of the process.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return locale;
}

bool isCommand(QChar c) {
  // Any letter counts, so an unknown one still becomes a token of its own and is refused by
  // step().
  return c.isLetter();
}

QPointF mirrored(QPointF point, QPointF through) {
  // For example, (8, 2) through (10, 5) gives (12, 8).
  return 2 * through - point;
}

bool oneOf(QChar c, const char *letters) {
  for (const char *l = letters; *l != 0; ++l) {
    if (c == QLatin1Char(*l)) {
      return true;
    }
  }
  return false;
}

} // namespace

std::optional<double> SVGPathParser::number(QStringView text) {
  // strtod skips leading white space by itself, so it has to be refused here.
  if (text.isEmpty() || text.front().isSpace()) {
    return std::nullopt;
  }
  const QByteArray bytes = text.toUtf8();
  char *end = nullptr;
  const double value = strtod_l(bytes.constData(), &end, posixLocale());
  // strtod stops at the first character it cannot use: of "1e" it takes only the 1, and the text
  // is refused.
  if (end != bytes.constData() + bytes.size()) {
    return std::nullopt;
  }
  return value;
}

std::vector<QStringView> SVGPathParser::tokenize(QStringView data) {
  std::vector<QStringView> tokens;
  qsizetype i = 0;
  const qsizetype n = data.size();
  while (i < n) {
    const QChar c = data[i];
    if (c == QLatin1Char(',') || c.isSpace()) {
      ++i;
      continue;
    }
    if (isCommand(c)) {
      tokens.push_back(data.mid(i, 1));
      ++i;
      continue;
    }
    // Moves j to the end of one number. A second dot, a dot after the exponent, or a sign that
    // neither starts the number nor follows the exponent letter begins the next one: "0.5.5-3"
    // gives 0.5, .5 and -3.
    bool dot = false;
    bool exponent = false;
    qsizetype j = i;
    for (; j < n; ++j) {
      const QChar d = data[j];
      if (d.isNumber()) {
        continue;
      }
      if (d == QLatin1Char('.') && !dot && !exponent) {
        dot = true;
        continue;
      }
      if ((d == QLatin1Char('e') || d == QLatin1Char('E')) && !exponent) {
        exponent = true;
        continue;
      }
      if ((d == QLatin1Char('-') || d == QLatin1Char('+')) &&
          (j == i || data[j - 1] == QLatin1Char('e') || data[j - 1] == QLatin1Char('E'))) {
        continue;
      }
      break;
    }
    // Nothing was taken, so i must be moved here or the loop would never end.
    if (j == i) {
      ++i; // a character that can start nothing (a number sign, say) is skipped alone
      continue;
    }
    tokens.push_back(data.mid(i, j - i));
    i = j;
  }
  return tokens;
}

// The tokens are views into `data`, which must stay alive until the constructor returns; path()
// does not need it afterwards.
SVGPathParser::SVGPathParser(QStringView data) : tokens_(tokenize(data)) {
  QChar command = QLatin1Char('M');
  while (index_ < tokens_.size()) {
    const QStringView token = tokens_[index_];
    if (token.size() == 1 && isCommand(token.front())) {
      command = token.front();
      ++index_;
    } else if (command == QLatin1Char('Z') || command == QLatin1Char('z')) {
      return; // a close takes no numbers: numbers after it cannot repeat it
    } else if (command == QLatin1Char('M')) {
      // Further pairs after a move are lines: "M0 0 5 5" moves to (0, 0) and draws a line to (5,
      // 5). Other commands repeat under their own letter.
      command = QLatin1Char('L');
    } else if (command == QLatin1Char('m')) {
      command = QLatin1Char('l');
    }
    if (!step(command)) {
      return;
    }
    // Set after the step, because S and T look at the command before them.
    lastCommand_ = command;
  }
}

std::optional<double> SVGPathParser::next() {
  if (index_ >= tokens_.size()) {
    return std::nullopt;
  }
  return number(tokens_[index_++]);
}

// A flag is one character in SVG, so "01" is two flags and "150" the flag 1 and then 50.
std::optional<bool> SVGPathParser::nextFlag() {
  if (index_ >= tokens_.size()) {
    return std::nullopt;
  }
  const QStringView token = tokens_[index_];
  // The rest of the token takes its slot and the index stays, so the next read begins there.
  // `token` is a copy of the view and still starts with the flag.
  if (token.size() > 1 &&
      (token.front() == QLatin1Char('0') || token.front() == QLatin1Char('1'))) {
    tokens_[index_] = token.mid(1);
    return token.front() == QLatin1Char('1');
  }
  const auto value = next();
  if (!value) {
    return std::nullopt;
  }
  return *value != 0;
}

// Relative points count from current_, which step() moves only once a command is complete, so all
// the points of one relative curve share the same origin.
std::optional<QPointF> SVGPathParser::nextPoint(bool relative) {
  const auto x = next();
  if (!x) {
    return std::nullopt;
  }
  const auto y = next();
  if (!y) {
    return std::nullopt;
  }
  const QPointF point(*x, *y);
  return relative ? point + current_ : point;
}

// Carries out one command with one set of numbers. They are all read before the path changes, so a
// command cut short draws nothing.
bool SVGPathParser::step(QChar command) {
  const bool relative = command.isLower();
  const QChar kind = command.toUpper();
  if (kind == QLatin1Char('M')) {
    const auto point = nextPoint(relative);
    if (!point) {
      return false;
    }
    path_.moveTo(*point);
    current_ = start_ = *point;
    lastControl_.reset();
  } else if (kind == QLatin1Char('L')) {
    const auto point = nextPoint(relative);
    if (!point) {
      return false;
    }
    path_.lineTo(*point);
    current_ = *point;
    lastControl_.reset();
  } else if (kind == QLatin1Char('H') || kind == QLatin1Char('V')) {
    const auto value = next();
    if (!value) {
      return false;
    }
    QPointF point = current_;
    if (kind == QLatin1Char('H')) {
      point.setX(relative ? current_.x() + *value : *value);
    } else {
      point.setY(relative ? current_.y() + *value : *value);
    }
    path_.lineTo(point);
    current_ = point;
    lastControl_.reset();
  } else if (kind == QLatin1Char('C')) {
    const auto c1 = nextPoint(relative);
    // Each read depends on the one before, so testing the last covers them all.
    const auto c2 = c1 ? nextPoint(relative) : std::nullopt;
    const auto end = c2 ? nextPoint(relative) : std::nullopt;
    if (!end) {
      return false;
    }
    path_.cubicTo(*c1, *c2, *end);
    lastControl_ = *c2;
    current_ = *end;
  } else if (kind == QLatin1Char('S')) {
    const auto c2 = nextPoint(relative);
    const auto end = c2 ? nextPoint(relative) : std::nullopt;
    if (!end) {
      return false;
    }
    // Only a C or S just before supplies a point to mirror; otherwise the curve starts from the
    // current point.
    const QPointF c1 =
        oneOf(lastCommand_, "CcSs") && lastControl_ ? mirrored(*lastControl_, current_) : current_;
    path_.cubicTo(c1, *c2, *end);
    lastControl_ = *c2;
    current_ = *end;
  } else if (kind == QLatin1Char('Q')) {
    const auto control = nextPoint(relative);
    const auto end = control ? nextPoint(relative) : std::nullopt;
    if (!end) {
      return false;
    }
    path_.quadTo(*control, *end);
    lastControl_ = *control;
    current_ = *end;
  } else if (kind == QLatin1Char('T')) {
    const auto end = nextPoint(relative);
    if (!end) {
      return false;
    }
    const QPointF control =
        oneOf(lastCommand_, "QqTt") && lastControl_ ? mirrored(*lastControl_, current_) : current_;
    path_.quadTo(control, *end);
    // The mirrored point is kept, so a run of T commands goes on mirroring from one to the next.
    lastControl_ = control;
    current_ = *end;
  } else if (kind == QLatin1Char('A')) {
    const auto rx = next();
    const auto ry = rx ? next() : std::nullopt;
    const auto rotation = ry ? next() : std::nullopt;
    const auto largeArc = rotation ? nextFlag() : std::nullopt;
    const auto sweep = largeArc ? nextFlag() : std::nullopt;
    const auto end = sweep ? nextPoint(relative) : std::nullopt;
    if (!end) {
      return false;
    }
    // arcTo() starts from current_, so that moves only afterwards.
    arcTo(*rx, *ry, *rotation, *largeArc, *sweep, *end);
    current_ = *end;
    lastControl_.reset();
  } else if (kind == QLatin1Char('Z')) {
    path_.closeSubpath();
    // Relative commands after a close count from the start of the closed subpath.
    current_ = start_;
    lastControl_.reset();
  } else {
    return false;
  }
  return true;
}

// The endpoint-to-centre conversion of an elliptical arc, drawn as cubic curves of at most
// 90 degrees each.
void SVGPathParser::arcTo(double rx, double ry, double rotation, bool largeArc, bool sweep,
                          QPointF end) {
  const QPointF from = current_;
  if (from == end) {
    return;
  }
  if (rx == 0 || ry == 0) {
    path_.lineTo(end);
    return;
  }
  const double phi = rotation * std::numbers::pi / 180;
  const double cosPhi = std::cos(phi);
  const double sinPhi = std::sin(phi);
  const double dx = (from.x() - end.x()) / 2;
  const double dy = (from.y() - end.y()) / 2;
  // Half the chord, turned into the ellipse's own axes: seen from the chord's middle, the start is
  // (x1, y1) and the end (-x1, -y1).
  const double x1 = cosPhi * dx + sinPhi * dy;
  const double y1 = -sinPhi * dx + cosPhi * dy;

  rx = std::abs(rx);
  ry = std::abs(ry);
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  // Radii too short to span the ends grow until they just do: with radii of 5 and ends 20 apart,
  // lambda is 4 and both become 10.
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double q = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double c = 0;
  if (q != 0) {
    // Rounding can take the difference slightly below zero, where the root would not be a number.
    c = std::sqrt(std::max(0.0, rx * rx * ry * ry - q) / q);
    // Two centres fit the same ends and radii; the flags choose between them.
    if (largeArc == sweep) {
      c = -c;
    }
  }
  const double cx1 = c * rx * y1 / ry;
  const double cy1 = -c * ry * x1 / rx;
  const QPointF centre(cosPhi * cx1 - sinPhi * cy1 + (from.x() + end.x()) / 2,
                       sinPhi * cx1 + cosPhi * cy1 + (from.y() + end.y()) / 2);

  const auto angle = [](double ux, double uy, double vx, double vy) {
    const double dot = ux * vx + uy * vy;
    const double length = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
    // The clamp keeps rounding from leaving the range of acos; the cross product below gives the
    // angle its sign.
    double a = std::acos(std::clamp(dot / length, -1.0, 1.0));
    if (ux * vy - uy * vx < 0) {
      a = -a;
    }
    return a;
  };
  const double ux = (x1 - cx1) / rx;
  const double uy = (y1 - cy1) / ry;
  const double vx = (-x1 - cx1) / rx;
  const double vy = (-y1 - cy1) / ry;
  const double theta = angle(1, 0, ux, uy);
  double delta = angle(ux, uy, vx, vy);
  // The angle is at most half a turn either way, so a full turn is added or removed to match the
  // sweep: -90 degrees becomes 270.
  if (sweep && delta < 0) {
    delta += 2 * std::numbers::pi;
  } else if (!sweep && delta > 0) {
    delta -= 2 * std::numbers::pi;
  }
  if (!std::isfinite(delta)) {
    path_.lineTo(end); // numbers beyond the floating-point range: a straight line
    return;
  }

  // An arc of 100 degrees becomes two curves of 50. At least one segment keeps the division below
  // from dividing by zero.
  const int segments = std::max(1, int(std::ceil(std::abs(delta) / (std::numbers::pi / 2))));
  const double step = delta / segments;
  // The control points' distance along the tangents, about 0.549 for a step of 90 degrees. It is
  // negative for a negative step, so they still point along the direction of travel.
  const double k = std::sin(step) * (std::sqrt(4 + 3 * std::pow(std::tan(step / 2), 2)) - 1) / 3;
  const auto point = [&](double t) {
    const double ex = rx * std::cos(t);
    const double ey = ry * std::sin(t);
    return centre + QPointF(cosPhi * ex - sinPhi * ey, sinPhi * ex + cosPhi * ey);
  };
  const auto tangent = [&](double t) {
    const double ex = -rx * std::sin(t);
    const double ey = ry * std::cos(t);
    return QPointF(cosPhi * ex - sinPhi * ey, sinPhi * ex + cosPhi * ey);
  };
  double a = theta;
  for (int i = 0; i < segments; ++i) {
    const double b = a + step;
    path_.cubicTo(point(a) + k * tangent(a), point(b) - k * tangent(b), point(b));
    a = b;
  }
}

} // namespace vto
