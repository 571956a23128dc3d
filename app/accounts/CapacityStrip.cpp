#include "accounts/CapacityStrip.h"

#include "api/Format.h"
#include "api/Saturating.h"
#include "design/controls/CardSurface.h"
#include "design/controls/Skeleton.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/ClampedText.h"
#include "overlays/widgets/TileGrid.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double padding = 16;
constexpr double lineGap = 4;
constexpr double figureGap = 4;
constexpr double skeletonHeight = 24;
constexpr double skeletonPad = 3;
constexpr double skeletonFraction = 0.4;
constexpr int detailLines = 2;
constexpr int maxColumns = 4;
constexpr double minColumn = 150;
constexpr double gridSpacing = 16;
constexpr double cardRadius = 16;

VtoTextStyle labelStyle() {
  return vtoText(Tokens::Typography::caption, Palette::textMuted);
}

VtoTextStyle detailStyle() {
  return vtoText(Tokens::Typography::small);
}

double figureHeight() {
  return std::max(QFontMetricsF(VtoType::display()).height(), skeletonHeight + 2 * skeletonPad);
}

} // namespace

StripFigures StripFigures::of(const QList<Mailbox> &rows) {
  StripFigures f;
  for (const Mailbox &m : rows) {
    ++f.total;
    if (m.status == MailboxStatus::active) {
      ++f.connected;
    }
    f.sent = saturatingAdd(f.sent, m.campaign ? m.campaign->sentToday : 0);
    f.capacity = saturatingAdd(f.capacity, m.sendLimit.value_or(m.dailyCap));
    if (m.health) {
      if (*m.health == QLatin1String("healthy")) {
        ++f.healthy;
      } else if (*m.health == QLatin1String("warning") || *m.health == QLatin1String("error")) {
        ++f.attention;
      }
    }
    if (m.sendReady && m.sendReady->ready) {
      ++f.ready;
    }
  }
  return f;
}

StripCard::StripCard(QString label, QString value, std::optional<QString> of, QString detail,
                     bool loading, bool danger, QWidget *parent)
    : QWidget(parent), label_(std::move(label)), value_(std::move(value)), of_(std::move(of)),
      detail_(std::move(detail)), loading_(loading), danger_(danger),
      skeleton_(new SkeletonLine(skeletonFraction, skeletonHeight, this)) {
  // The grid gives every card of a row the row's height.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  vtoCardSurface(this, CardSurface{cardRadius, Palette::surfaceCard, Palette::borderSubtle, true});
  setAccessibleName(label_);
  skeleton_->setVisible(loading_);
}

StripCard::~StripCard() = default;

void StripCard::set(QString value, std::optional<QString> of, QString detail, bool loading,
                    bool danger) {
  if (value_ == value && of_ == of && detail_ == detail && loading_ == loading &&
      danger_ == danger) {
    return;
  }
  value_ = std::move(value);
  of_ = std::move(of);
  detail_ = std::move(detail);
  loading_ = loading;
  danger_ = danger;
  skeleton_->setVisible(loading_);
  updateGeometry();
  update();
}

int StripCard::heightForWidth(int width) const {
  const double inner = std::max(0.0, double(width) - 2 * padding);
  const QString detail = loading_ ? QStringLiteral(" ") : detail_;
  const double detailHeight = std::max(
      detailStyle().height(), ClampedText::height(detail, detailStyle(), inner, detailLines));
  return int(std::ceil(2 * padding + labelStyle().height() + lineGap + figureHeight() + lineGap +
                       detailHeight));
}

QSize StripCard::sizeHint() const {
  return QSize(int(minColumn), heightForWidth(int(minColumn)));
}

QSize StripCard::minimumSizeHint() const {
  return QSize(0, heightForWidth(int(minColumn)));
}

void StripCard::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeSkeleton();
}

void StripCard::placeSkeleton() {
  const double top = padding + labelStyle().height() + lineGap + skeletonPad;
  skeleton_->setGeometry(int(padding), int(top), std::max(0, int(width() - 2 * padding)),
                         int(skeletonHeight));
}

void StripCard::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const ColorScheme scheme = schemeFor(this);
  const double inner = std::max(0.0, width() - 2 * padding);
  double y = padding;
  labelStyle().draw(painter, QRectF(padding, y, inner, labelStyle().height()), label_, scheme);
  y += labelStyle().height() + lineGap;

  if (!loading_) {
    const QFont big = VtoType::display();
    const QFont small = VtoType::heading();
    const double baseline =
        y + (figureHeight() - QFontMetricsF(big).height()) / 2 + QFontMetricsF(big).ascent();
    painter.setPen(Palette::textPrimary.resolved(scheme));
    TabularText::draw(painter, QPointF(padding, baseline), big, value_);
    if (of_) {
      const double x = padding + TabularText::width(big, value_) + figureGap;
      painter.setPen(Palette::textMuted.resolved(scheme));
      TabularText::draw(painter, QPointF(x, baseline), small, QStringLiteral("/ ") + *of_);
    }
  }
  y += figureHeight() + lineGap;

  if (!loading_) {
    const QColor ink = (danger_ ? Palette::danger : Palette::textSecondary).resolved(scheme);
    ClampedText::draw(painter, QRectF(padding, y, inner, height() - y - padding), detail_,
                      detailStyle(), detailLines, ink);
  }
}

CapacityStrip::CapacityStrip(QWidget *parent) : QWidget(parent) {
  auto *grid = new TileGrid(maxColumns, minColumn, gridSpacing, true, this);
  grid->setContentsMargins(0, 0, 0, 0);
  const QStringList labels{QStringLiteral("Accounts"), QStringLiteral("Sent today"),
                           QStringLiteral("Healthy"), QStringLiteral("Ready to send")};
  for (const QString &label : labels) {
    auto *card = new StripCard(label, QString(), std::nullopt, QString(), true, false);
    cards_.append(card);
    grid->addWidget(card);
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

CapacityStrip::~CapacityStrip() = default;

void CapacityStrip::setFigures(const StripFigures &f, bool loading) {
  cards_[0]->set(Format::num(f.total), std::nullopt,
                 Format::num(f.connected) + QStringLiteral(" connected"), loading, false);
  cards_[1]->set(Format::num(f.sent), Format::num(f.capacity),
                 QStringLiteral("campaign emails of today\u2019s limit"), loading, false);
  cards_[2]->set(Format::num(f.healthy), Format::num(f.total),
                 Format::num(f.attention) + QStringLiteral(" need attention"), loading,
                 f.attention != 0);
  cards_[3]->set(Format::num(f.ready), std::nullopt,
                 QStringLiteral("accounts campaigns can use today"), loading, false);
}

} // namespace vto
