/*
 * Builds a fixed-height row for one archived domain, with its name, a line on why and when it was
 * archived, and a button that runs the caller's restore function. The texts are made once in the
 * constructor; afterwards only the hover tint changes. Enter and leave events steer an animated
 * value, and paintEvent turns that value into the fill's opacity.
 */
#include "inboxsetup/project/domains/ArchivedDomainRow.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int domainRowPadding = 12;
constexpr double domainRowHoverFill = 0.03;

} // namespace

QString ArchivedDomainRow::detail(const SetupArchivedDomain &entry, const QDateTime &now) {
  const QString archived = QStringLiteral("archived ") + Format::relative(entry.archivedAt, now);
  // The reason comes first when there is one, then a middle dot and the time; without a reason the
  // dot is left out too.
  return entry.reason.isEmpty() ? archived : entry.reason + QStringLiteral(" \u00b7 ") + archived;
}

ArchivedDomainRow::ArchivedDomainRow(SetupArchivedDomain entry, std::function<void()> restore,
                                     const QDateTime &now, QWidget *parent)
    : QWidget(parent), entry_(std::move(entry)) {
  // The entry parameter has been moved from by now, so everything below reads entry_.
  setAccessibleName(entry_.domain);
  setAttribute(Qt::WA_Hover);
  hover_.setOwner(this);
  setFixedHeight(rowHeight);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(domainRowPadding, 0, domainRowPadding, 0);
  row->setSpacing(int(Tokens::Space::s3));
  auto *lines = new QVBoxLayout;
  lines->setSpacing(1);
  // Equal stretches above and below keep the two lines together in the middle of the fixed height.
  lines->addStretch(1);
  lines->addWidget(new TextBlock(entry_.domain,
                                 vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                 false, Qt::AlignLeft | Qt::AlignVCenter));
  // The age is worked out against the `now` passed in and does not advance while the row lives.
  lines->addWidget(new TextBlock(detail(entry_, now),
                                 vtoText(Tokens::Typography::small, Palette::textMuted), false,
                                 Qt::AlignLeft | Qt::AlignVCenter));
  lines->addStretch(1);
  row->addLayout(lines, 1);
  restore_ = new VtoButton(QStringLiteral("Restore"), QString(Icons::archiveRestore),
                           ButtonVariant::secondary, ButtonSize::sm);
  // Each row's button shows the same word, so the domain is added for screen readers to tell them
  // apart.
  restore_->setAccessibleName(QStringLiteral("Restore ") + entry_.domain);
  row->addWidget(restore_);
  // The function is called without a check, so the caller must pass one that is not empty.
  connect(restore_, &VtoButton::clicked, this, [restore = std::move(restore)] { restore(); });
}

void ArchivedDomainRow::setHovered(bool hovered) {
  // The duration passes through the reduced-motion setting before the animation starts.
  hover_.animateTo(hovered ? 1 : 0, Motion::resolved(Motion::standard, reduceMotion()));
  update();
}

void ArchivedDomainRow::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  setHovered(true);
}

void ArchivedDomainRow::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  setHovered(false);
}

void ArchivedDomainRow::paintEvent(QPaintEvent *) {
  const double fill = hoverFill();
  // At rest the tint is zero and nothing is painted, so the parent's background shows.
  if (fill <= 0) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The colour is resolved at each paint, so it matches the scheme in force at that time.
  ControlPaint::fill(painter, QRectF(rect()), Tokens::Radius::rmd,
                     Palette::textPrimary.withOpacity(fill).resolved(schemeFor(this)));
}

double ArchivedDomainRow::hoverFill() const {
  // The animated value runs between 0 and 1, so halfway through the fade the opacity is 0.015.
  return domainRowHoverFill * hover_.value();
}

} // namespace vto
