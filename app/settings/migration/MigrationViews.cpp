/*
 * Draws the small pieces the migration screens share: duration and count texts, workspace chips,
 * the wire between two chips, count badges and status icons. TransferWire lays its two chips
 * around a Line, which paints the count, a faint track and the moving highlight. The wire keeps
 * the wanted state in running_, while the Line's animation tells whether the highlight is on the
 * clock. The highlight's place is worked out from the shared frame time at each paint, so no
 * position is stored.
 */
#include "settings/migration/MigrationViews.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Palette.h"
#include "design/foundation/RepeatingAnimation.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/WorkspaceMark.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr double migrationViewsChipGap = 8;
constexpr double migrationViewsChipLineGap = 1;
constexpr double migrationViewsWireGap = 12;
constexpr double migrationViewsLineGap = 3;
constexpr double migrationViewsTrackHeight = 2;
constexpr double migrationViewsLineMinWidth = 80;
constexpr double migrationViewsTrackOpacity = 0.28;

TypeSpec migrationViewsMonoCaption() {
  TypeSpec type = Tokens::Typography::caption;
  type.mono = true;
  return type;
}

void migrationViewsCapsule(QPainter &painter, const QRectF &rect, const QColor &color) {
  QPainterPath path;
  path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
  painter.fillPath(path, color);
}

} // namespace

QString clockText(double seconds) {
  // std::round takes halves away from zero; NaN and values below one second read as none.
  const double rounded = std::isfinite(seconds) ? std::round(seconds) : 0;
  // The cap keeps the cast within the range of qint64, as converting a larger double would be
  // undefined. An infinite input has already become 0 above.
  const qint64 total = rounded < 1 ? 0 : qint64(std::min(rounded, 9.0e15));
  const qint64 hours = total / 3600;
  // Evaluated left to right: for 3725 seconds, 3725 / 60 is 62 and 62 % 60 is 2, which with the 5
  // seconds left over gives "1:02:05".
  const qint64 minutes = total / 60 % 60;
  const qint64 secs = total % 60;
  const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  // The form is chosen from the rounded total: 3599.4 gives "59:59", while 3599.5 rounds to 3600
  // and gives "1:00:00".
  if (total < 3600) {
    return QString::number(total / 60) + QLatin1Char(':') + two(secs);
  }
  return QString::number(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(secs);
}

QString inboxCountText(qint64 count) {
  return Format::num(count) + (count == 1 ? QStringLiteral(" inbox") : QStringLiteral(" inboxes"));
}

WorkspaceChip::WorkspaceChip(Data data, QWidget *parent) : QWidget(parent), data_(std::move(data)) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(migrationViewsChipGap));
  row->addWidget(new WorkspaceMark(data_.name, data_.logo, markSize, this), 0, Qt::AlignVCenter);
  auto *words = new QVBoxLayout;
  words->setContentsMargins(0, 0, 0, 0);
  words->setSpacing(int(migrationViewsChipLineGap));
  words->addWidget(new TextBlock(data_.name,
                                 vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                 false, Qt::AlignLeft | Qt::AlignVCenter, this));
  words->addWidget(new TextBlock(data_.publicId,
                                 vtoText(migrationViewsMonoCaption(), Palette::textMuted), false,
                                 Qt::AlignLeft | Qt::AlignVCenter, this));
  row->addLayout(words);
  row->addStretch(0);
  // The chip may shrink below its size hint but takes no extra width, which leaves the spare room
  // in a wire to the line.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// The count over the track, and the highlight while its wire runs.
class TransferWire::Line final : public QWidget {
public:
  Line(QString count, ThemedColor tint, QWidget *parent)
      : QWidget(parent), count_(std::move(count)), tint_(tint),
        highlight_(new RepeatingAnimation(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  const QString &count() const { return count_; }
  void setCount(const QString &count) {
    if (count != count_) {
      count_ = count;
      // The size hint depends on the width of the text, so the layout has to be asked again
      // besides the repaint.
      updateGeometry();
      update();
    }
  }
  // Under reduce motion the track shows alone.
  void setRunning(bool running) { highlight_->setWanted(running); }
  bool onClock() const { return highlight_->isRunning(); }

  QSize sizeHint() const override {
    const QFont font = vtoText(Tokens::Typography::caption).font();
    // Wide enough for the count but at least 80; the height is the text, a gap of 3 and a track of
    // 2, the same sums paintEvent() uses to place them.
    const double width = std::max(migrationViewsLineMinWidth, TabularText::width(font, count_));
    return QSize(int(std::ceil(width)),
                 int(std::ceil(textHeight() + migrationViewsLineGap + migrationViewsTrackHeight)));
  }
  QSize minimumSizeHint() const override {
    // The count's width is left out, so a long text doesn't keep a narrow window from shrinking.
    return QSize(int(migrationViewsLineMinWidth), sizeHint().height());
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    const VtoTextStyle style = vtoText(Tokens::Typography::caption, Palette::textMuted);
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    const double textWidth = TabularText::width(font, count_);
    const double top = (textHeight() - metrics.height()) / 2;
    painter.setPen(Palette::textMuted.resolved(scheme));
    TabularText::draw(painter, QPointF((width() - textWidth) / 2, top + metrics.ascent()), font,
                      count_);

    const QRectF track(0, textHeight() + migrationViewsLineGap, width(), migrationViewsTrackHeight);
    migrationViewsCapsule(painter, track,
                          tint_.withOpacity(migrationViewsTrackOpacity).resolved(scheme));
    if (!highlight_->isRunning()) {
      return;
    }
    painter.save();
    // The highlight starts and ends its run outside the track; the clip hides the part that sticks
    // out.
    painter.setClipRect(track);
    const double x = highlightOffset(track.width(), FrameClock::shared().now());
    // Taking 1, half the highlight's height, off the track's centre makes the highlight cover the
    // track's full height.
    const double y = track.top() + track.height() / 2 - 1;
    migrationViewsCapsule(painter, QRectF(x, y, highlightWidth, migrationViewsTrackHeight),
                          tint_.resolved(scheme));
    painter.restore();
  }

private:
  static double textHeight() { return vtoText(Tokens::Typography::caption).height(); }

  QString count_;
  ThemedColor tint_;
  RepeatingAnimation *highlight_;
};

TransferWire::TransferWire(WorkspaceChip::Data from, WorkspaceChip::Data to, QString count,
                           bool running, ThemedColor tint, QWidget *parent)
    : QWidget(parent), running_(running), line_(new Line(std::move(count), tint, this)) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(migrationViewsWireGap));
  row->addWidget(new WorkspaceChip(std::move(from), this), 0, Qt::AlignVCenter);
  row->addWidget(line_, 1, Qt::AlignVCenter);
  row->addWidget(new WorkspaceChip(std::move(to), this), 0, Qt::AlignVCenter);
  // running_ already holds the first state, so setRunning() would see no change and skip it; the
  // line is told directly.
  line_->setRunning(running_);
}

QString TransferWire::count() const {
  return line_->count();
}

void TransferWire::setCount(const QString &count) {
  line_->setCount(count);
}

void TransferWire::setRunning(bool running) {
  if (running != running_) {
    running_ = running;
    line_->setRunning(running);
  }
}

bool TransferWire::showsHighlight() const {
  return running_ && line_->onClock();
}

double TransferWire::highlightOffset(double trackWidth, double t) {
  // Maps time to a phase and moves the left edge from one highlight width before the track to the
  // track's right end. For a track of 200, phase 0 gives -40, phase 0.5 gives 240 * 0.5 - 40 = 80,
  // and a phase close to 1 gives almost 200, so the jump back to the start happens out of sight.
  double phase = std::fmod(t, period) / period;
  // fmod keeps the sign of t: at t = -0.35 the phase is -0.25, and adding 1 makes it 0.75.
  if (phase < 0) {
    phase += 1;
  }
  return (trackWidth + highlightWidth) * phase - highlightWidth;
}

MigrationStat::MigrationStat(qint64 n, const QString &label, BadgeTone tone, QWidget *parent)
    : QWidget(parent),
      badge_(new VtoBadge(Format::num(n) + QLatin1Char(' ') + label, tone, false, false, this)) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(badge_);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString MigrationStat::text() const {
  return badge_->text();
}

BadgeTone MigrationStat::tone() const {
  return badge_->tone();
}

MigrationIcon::MigrationIcon(QString key, double size, double stroke, ThemedColor color,
                             QWidget *parent)
    : QWidget(parent), key_(std::move(key)), size_(size), stroke_(stroke), color_(color) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MigrationIcon::setIcon(const QString &key, ThemedColor color) {
  if (key != key_ || !(color == color_)) {
    key_ = key;
    color_ = color;
    // The size is fixed at construction, so a new icon needs a repaint but no new layout.
    update();
  }
}

QSize MigrationIcon::sizeHint() const {
  const int side = int(std::ceil(size_));
  return QSize(side, side);
}

void MigrationIcon::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The colour is resolved at each paint, so a repaint is enough to follow a change of colour
  // scheme.
  Icon(key_, size_, stroke_).paint(painter, QRectF(rect()), color_.resolved(schemeFor(this)));
}

} // namespace vto
