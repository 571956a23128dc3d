#include "inboxsetup/ArchivedProjectRow.h"

#include "inboxsetup/InboxSetupStore.h"

#include "api/Format.h"
#include "api/PlatformDate.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int archivedRowHeight = 52;
constexpr int archivedRowPadding = 12;
constexpr double archivedRowRadius = 8;
constexpr double archivedRowHoverFill = 0.03;
constexpr qint64 archivedRowDaysKept = 30;
constexpr qint64 archivedRowSecondsADay = 86400;

} // namespace

QString ArchivedProjectRow::detail(const SetupProject &project, const QDateTime &now) {
  QString text =
      Format::plural(project.domains.size(), QStringLiteral("domain")) +
      QStringLiteral(" \u00b7 ") +
      Format::plural(project.totalInboxes(), QStringLiteral("inbox"), QStringLiteral("inboxes"));
  const std::optional<QDateTime> deleted = PlatformDate::parse(project.archivedAt);
  if (!deleted) {
    return text;
  }
  // Cut toward zero: a deletion time ahead of the clock leaves more than 30 days.
  const qint64 wholeDays = deleted->secsTo(now) / archivedRowSecondsADay;
  const qint64 left = std::max<qint64>(0, archivedRowDaysKept - wholeDays);
  return text + QStringLiteral(" \u00b7 deleted ") + Format::relative(project.archivedAt, now) +
         QStringLiteral(" \u00b7 gone for good in ") + Format::plural(left, QStringLiteral("day"));
}

ArchivedProjectRow::ArchivedProjectRow(InboxSetupStore *store, SetupProject project,
                                       const QDateTime &now, QWidget *parent)
    : QWidget(parent), store_(store), project_(std::move(project)) {
  setAccessibleName(project_.name);
  setAttribute(Qt::WA_Hover);
  setFixedHeight(archivedRowHeight);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(archivedRowPadding, 0, archivedRowPadding, 0);
  row->setSpacing(int(Tokens::Space::s3));
  auto *lines = new QVBoxLayout;
  lines->setSpacing(1);
  lines->addWidget(new TextBlock(project_.name,
                                 vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                 false, Qt::AlignLeft | Qt::AlignVCenter));
  lines->addWidget(new TextBlock(detail(project_, now),
                                 vtoText(Tokens::Typography::small, Palette::textMuted), false,
                                 Qt::AlignLeft | Qt::AlignVCenter));
  row->addLayout(lines, 1);
  row->addWidget(new VtoBadge(project_.mode.label(), BadgeTone::neutral));
  restore_ = new VtoButton(QStringLiteral("Restore"), QString(Icons::archiveRestore),
                           ButtonVariant::secondary, ButtonSize::sm);
  restore_->setAccessibleName(QStringLiteral("Restore ") + project_.name);
  row->addWidget(restore_);
  connect(restore_, &VtoButton::clicked, this, &ArchivedProjectRow::restore);
}

void ArchivedProjectRow::restore() {
  if (store_.isNull()) {
    return;
  }
  QPointer<InboxSetupStore> store = store_;
  store->startWork([store, project = project_](CancelToken) -> QCoro::Task<> {
    if (store) {
      auto restoring = store->restoreProject(project);
      co_await restoring;
    }
  });
}

void ArchivedProjectRow::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  hovered_ = true;
  update();
}

void ArchivedProjectRow::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  hovered_ = false;
  update();
}

void ArchivedProjectRow::paintEvent(QPaintEvent *) {
  if (!hovered_) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(
      painter, QRectF(rect()), archivedRowRadius,
      Palette::textPrimary.withOpacity(archivedRowHoverFill).resolved(schemeFor(this)));
}

} // namespace vto
