/*
 * Paints a list of campaign entries as fixed-height rows on a single widget, with no child
 * widgets. The constructor formats the step-and-day texts once into a list that runs parallel to
 * the entries, so one index serves both. Painting works from the right edge of a row: the badge,
 * then the step-and-day text, then the name in what is left. The name's width comes from the same
 * helper that the elided-name query uses, so the two agree.
 */
#include "leads/card/CampaignRows.h"

#include "leads/card/LeadCard.h"

#include "design/controls/VtoBadge.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/leads/LeadWords.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double campaignRowGap = 12;
constexpr double campaignNameGapAtLeast = 8;

VtoTextStyle campaignNameStyle() {
  TypeSpec type = Tokens::Typography::small;
  type.weight = QFont::Medium;
  return vtoText(type, Palette::textPrimary);
}

} // namespace

CampaignRows::CampaignRows(QList<LeadCampaignHistory> entries, QWidget *parent)
    : QWidget(parent), entries_(std::move(entries)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  whens_.reserve(entries_.size());
  for (const LeadCampaignHistory &entry : entries_) {
    whens_ << LeadCard::campaignWhen(entry);
  }
  // Painted rows have no children for assistive tools: the list reads as one text.
  QStringList read;
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    read << entries_.at(i).name + QStringLiteral(", ") + whens_.at(i) + QStringLiteral(", ") +
                LeadWords::titleCase(entries_.at(i).status);
  }
  setAccessibleName(QStringLiteral("Campaigns"));
  setAccessibleDescription(read.join(QStringLiteral("; ")));
}

QSize CampaignRows::sizeHint() const {
  // Three entries ask for 3 * 36 = 108 in height, and an empty list asks for 0.
  return {200, int(rowHeight * double(entries_.size()))};
}

QSize CampaignRows::minimumSizeHint() const {
  return {0, sizeHint().height()};
}

double CampaignRows::nameWidth(qsizetype index) const {
  const LeadCampaignHistory &entry = entries_.at(index);
  const double when =
      TabularText::width(vtoText(Tokens::Typography::small).font(), whens_.at(index));
  const double badge = VtoBadge::plainSize(LeadWords::titleCase(entry.status)).width();
  // A 400-wide row with a 60-wide badge and a 90-wide date leaves the name 400 - 60 - 12 - 90 - 12
  // - 8 = 218. The clamp turns a row too narrow for its badge and date into a width of 0 instead
  // of a negative one.
  return std::max(0.0, width() - badge - campaignRowGap - when - campaignRowGap -
                           campaignNameGapAtLeast);
}

QString CampaignRows::shownName(qsizetype index) const {
  return QFontMetricsF(campaignNameStyle().font())
      .elidedText(entries_.at(index).name, Qt::ElideRight, nameWidth(index));
}

void CampaignRows::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const QFont whenFont = vtoText(Tokens::Typography::small).font();
  const QFontMetricsF whenMetrics(whenFont);
  // Only rows touched by the exposed rectangle are painted: one from y 40 to y 100 gives rows 1 to
  // 2. With no entries, last is -1 and the loop does not run.
  const qsizetype first = qsizetype(std::max(0.0, std::floor(event->rect().top() / rowHeight)));
  const qsizetype last = std::min(
      entries_.size() - 1, qsizetype(std::floor(double(event->rect().bottom()) / rowHeight)));
  for (qsizetype i = first; i <= last; ++i) {
    const LeadCampaignHistory &entry = entries_.at(i);
    const QRectF row(0, double(i) * rowHeight, width(), rowHeight);
    const QString status = LeadWords::titleCase(entry.status);
    const QSizeF badge = VtoBadge::plainSize(status);
    const QRectF badgeRect(row.right() - badge.width(), row.center().y() - badge.height() / 2,
                           badge.width(), badge.height());
    VtoBadge::paintPlain(painter, badgeRect, status, LeadWords::campaignTone(entry.status), this);
    const double when = TabularText::width(whenFont, whens_.at(i));
    const double whenLeft = badgeRect.left() - campaignRowGap - when;
    painter.setPen(resolved(Palette::textMuted, this));
    // Text is drawn from its baseline, so half of ascent minus descent is added to centre it: an
    // ascent of 12 and a descent of 4 put the baseline 4 below the row's middle.
    TabularText::draw(
        painter,
        QPointF(whenLeft, row.center().y() + (whenMetrics.ascent() - whenMetrics.descent()) / 2),
        whenFont, whens_.at(i));
    campaignNameStyle().draw(painter, QRectF(row.left(), row.top(), nameWidth(i), row.height()),
                             entry.name, scheme, Qt::AlignLeft | Qt::AlignVCenter);
    hairline(painter, row, resolved(Palette::borderSubtle, this), Edge::bottom);
  }
}

} // namespace vto
