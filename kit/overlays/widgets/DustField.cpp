#include "overlays/widgets/DustField.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace vto {

namespace {

constexpr double dustAreaPerMote = 9000;
constexpr int dustFewestMotes = 40;
constexpr double dustMaxStep = 0.05;
constexpr double dustMargin = 10;
constexpr double dustFadeTime = 2.5;
constexpr double dustDrift = 1.2;
constexpr double dustDamping = 0.9;
// The repainted area is whole cells of this many points.
constexpr int dustAreaCell = 16;
// Pale blue in both schemes.
constexpr QRgb dustDustColor = 0xFFDCECFF;

// A dot 1.2 to 4 points across: nearer motes are larger.
double dustRadius(const DustField::Mote &mote) {
  return 0.6 + 1.4 * mote.z;
}

// Uniform in [low, high): a draw that rounds to the upper bound is drawn again.
double dustUniform(double low, double high) {
  for (;;) {
    const double value = low + (high - low) * QRandomGenerator::system()->generateDouble();
    if (value < high) {
      return value;
    }
  }
}

} // namespace

DustField::Mote DustField::Mote::spawn(bool first, double width, double height) {
  Mote mote;
  mote.x = dustUniform(0, std::max(width, 1.0));
  mote.y = dustUniform(0, std::max(height, 1.0));
  // Most motes are far.
  mote.z = std::pow(dustUniform(0, 1), 1.4);
  mote.ph = dustUniform(0, 6.3);
  mote.heading = dustUniform(0, 2 * std::numbers::pi);
  mote.w1 = dustUniform(0.13, 0.33);
  mote.w2 = dustUniform(0.31, 0.61);
  mote.ws = dustUniform(0.45, 0.95);
  mote.age = first ? dustUniform(0, 14) : 0;
  mote.life = dustUniform(10, 24);
  mote.shows = dustUniform(0, 1) < 0.3;
  return mote;
}

int DustField::countFor(QSizeF size) {
  const double area = size.width() * size.height() / dustAreaPerMote;
  const int n = area >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                : int(std::max(0.0, area));
  return n > dustFewestMotes ? n : dustFewestMotes;
}

double DustField::opacity(const Mote &mote, double now) {
  const double t = now + mote.ph;
  const double fade = std::max(
      0.0, std::min({1.0, mote.age / dustFadeTime, (mote.life - mote.age) / dustFadeTime}));
  const double twinkle = 0.55 + 0.45 * std::sin(1.7 * t);
  const double brightness = 0.18 + 0.5 * mote.z;
  return brightness * twinkle * fade;
}

void DustField::step(QPainter *painter, bool still, QSizeF size, double now) {
  const double width = size.width();
  const double height = size.height();
  if (width != size_.width() || height != size_.height() || motes_.empty()) {
    size_ = size;
    const int count = countFor(size);
    motes_.clear();
    motes_.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
      motes_.push_back(Mote::spawn(true, width, height));
    }
  }

  // A monotonic time line may still be handed an earlier time (a clock replaced, a stall
  // reordered): a backward step moves nothing.
  const double dt = still ? 0 : std::clamp(now - last_.value_or(now), 0.0, dustMaxStep);
  last_ = now;
  const double damp = std::exp(-dustDamping * dt);

  for (Mote &mote : motes_) {
    if (mote.age + dt > mote.life) {
      mote = Mote::spawn(false, width, height);
    } else {
      mote.age += dt;
    }
    const double t = now + mote.ph;
    mote.heading += (0.35 * std::sin(mote.w1 * t) + 0.2 * std::sin(mote.w2 * t)) * dt;
    const double speed = 6 * (0.5 + 0.5 * std::sin(mote.ws * t));
    const double push = (mote.z + 0.4) * speed;
    mote.vx = (mote.vx + std::cos(mote.heading) * push * dt) * damp;
    mote.vy = (mote.vy + std::sin(mote.heading) * push * dt - dustDrift * dt) * damp;
    mote.x += mote.vx * dt;
    mote.y += mote.vy * dt;
    if (mote.x < -dustMargin) {
      mote.x = width + dustMargin;
    }
    if (mote.x > width + dustMargin) {
      mote.x = -dustMargin;
    }
    if (mote.y < -dustMargin) {
      mote.y = height + dustMargin;
    }
    if (mote.y > height + dustMargin) {
      mote.y = -dustMargin;
    }
  }
  if (painter != nullptr) {
    draw(*painter, now);
  }
}

double DustField::reach(const Mote &mote) {
  return dustRadius(mote) + 1;
}

bool DustField::seen(const Mote &mote) const {
  if (!mote.shows) {
    return false;
  }
  const double r = reach(mote);
  const QRectF drawn(mote.x - r, mote.y - r, 2 * r, 2 * r);
  return std::none_of(covered_.begin(), covered_.end(),
                      [&](const QRectF &area) { return area.contains(drawn); });
}

void DustField::draw(QPainter &painter, double now) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  QColor color = QColor::fromRgba(dustDustColor);
  for (const Mote &mote : motes_) {
    if (!seen(mote)) {
      continue;
    }
    const double alpha = opacity(mote, now);
    if (alpha <= 0) {
      continue;
    }
    const double r = dustRadius(mote);
    color.setAlphaF(float(std::min(1.0, alpha)));
    painter.setBrush(color);
    painter.drawEllipse(QRectF(mote.x - r, mote.y - r, 2 * r, 2 * r));
  }
  painter.restore();
}

QRegion DustField::drawnArea() const {
  // Each mote marks the cells it touches; each line of cells becomes runs of marked cells. The
  // area is then a few rectangles rather than one per mote, which the window repaints and puts
  // on screen in a few pieces.
  const auto cellOf = [](int v) {
    return v >= 0 ? v / dustAreaCell : -((-v + dustAreaCell - 1) / dustAreaCell);
  };
  std::vector<std::pair<int, int>> cells; // line, column
  for (const Mote &mote : motes_) {
    if (!seen(mote)) {
      continue;
    }
    const double r = reach(mote);
    const QRect drawn = QRectF(mote.x - r, mote.y - r, 2 * r, 2 * r).toAlignedRect();
    for (int line = cellOf(drawn.top()); line <= cellOf(drawn.bottom()); ++line) {
      for (int column = cellOf(drawn.left()); column <= cellOf(drawn.right()); ++column) {
        cells.emplace_back(line, column);
      }
    }
  }
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  std::vector<QRect> runs;
  for (size_t i = 0; i < cells.size();) {
    size_t end = i + 1;
    while (end < cells.size() && cells[end].first == cells[i].first &&
           cells[end].second == cells[end - 1].second + 1) {
      ++end;
    }
    const int count = cells[end - 1].second - cells[i].second + 1;
    runs.emplace_back(cells[i].second * dustAreaCell, cells[i].first * dustAreaCell,
                      count * dustAreaCell, dustAreaCell);
    i = end;
  }
  QRegion area;
  // Sorted by line, then column; one height per line; no two runs touch side by side.
  area.setRects(runs.data(), int(runs.size()));
  return area;
}

} // namespace vto
