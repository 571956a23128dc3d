#include "rampup/templates/StageTile.h"

#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr int stageTilePadding = 16;
constexpr double stageTileRadius = 10;
constexpr int stageTileDot = 8;
constexpr double stageTileFigureSize = 20;

ThemedColor stageTileColor(const QString &key) {
  if (key == RoadmapStage::slowRampKey) {
    return Palette::warning;
  }
  if (key == RoadmapStage::fullKey) {
    return Palette::success;
  }
  return Palette::brand;
}

// The stage's colour as a filled circle.
class StageDot final : public QWidget {
public:
  explicit StageDot(ThemedColor color) : color_(color) { setFixedSize(stageTileDot, stageTileDot); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(resolved(color_, this));
    painter.drawEllipse(QRectF(rect()));
  }

private:
  ThemedColor color_;
};

// The stage's length, with digits of equal width.
class StageDays final : public QWidget {
public:
  explicit StageDays(QString text)
      : text_(std::move(text)), font_(VtoType::inter(stageTileFigureSize, QFont::DemiBold)) {
    const QFontMetricsF metrics(font_);
    setFixedHeight(int(std::ceil(metrics.height())));
    setMinimumWidth(int(std::ceil(TabularText::width(font_, text_))));
    setAccessibleName(text_);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(resolved(Palette::textPrimary, this));
    TabularText::draw(painter, QPointF(0, QFontMetricsF(font_).ascent()), font_, text_);
  }

private:
  QString text_;
  QFont font_;
};

} // namespace

QString StageTile::volumes(const RoadmapStage &stage) {
  return QStringLiteral("Warm-up %1\u2192%2 \u00b7 campaign %3\u2192%4 a day")
      .arg(QString::number(stage.warmup.from), QString::number(stage.warmup.to),
           QString::number(stage.campaign.from), QString::number(stage.campaign.to));
}

StageTile::StageTile(RoadmapStage stage, QWidget *parent)
    : QWidget(parent), stage_(std::move(stage)) {
  setAccessibleName(stage_.name);
  vtoCardSurface(this,
                 CardSurface{stageTileRadius, Palette::surfaceCard, Palette::borderDefault, false});
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(stageTilePadding, stageTilePadding, stageTilePadding,
                             stageTilePadding);
  column->setSpacing(4);
  auto *title = new QHBoxLayout;
  title->setSpacing(8);
  title->addWidget(new StageDot(stageTileColor(stage_.key)), 0, Qt::AlignVCenter);
  title->addWidget(new TextBlock(stage_.name,
                                 vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                 false, Qt::AlignLeft | Qt::AlignVCenter),
                   1);
  column->addLayout(title);
  column->addWidget(new StageDays(Format::plural(stage_.days, QStringLiteral("day"))));
  column->addWidget(new TextBlock(volumes(stage_),
                                  vtoText(Tokens::Typography::caption, Palette::textMuted), false,
                                  Qt::AlignLeft | Qt::AlignVCenter));
}

} // namespace vto
