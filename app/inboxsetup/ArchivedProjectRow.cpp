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
// Above and below the lines of a row that grows for a detail on two lines.
constexpr int archivedRowPaddingY = 6;
constexpr double archivedRowRadius = 8;
constexpr double archivedRowHoverFill = 0.03;
constexpr qint64 archivedRowDaysKept = 30;
constexpr qint64 archivedRowSecondsADay = 86400;

// The detail as the row shows it: a line that wraps breaks only between its parts, never inside
// "deleted 5 min. ago" or "gone for good in 30 days".
QString archivedRowBreakable(const QString &detail) {
  const QString separator = QStringLiteral(" \u00b7 ");
  QStringList parts = detail.split(separator);
  for (QString &part : parts) {
    part.replace(QLatin1Char(' '), QChar(0x00a0));
  }
  return parts.join(separator);
}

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
  // At least 52 high: the detail wraps where the row is too narrow for it on one line, and the
  // row grows, so that the days left always show.
  setMinimumHeight(archivedRowHeight);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(archivedRowPadding, archivedRowPaddingY, archivedRowPadding,
                          archivedRowPaddingY);
  row->setSpacing(int(Tokens::Space::s3));
  auto *lines = new QVBoxLayout;
  lines->setSpacing(1);
  lines->addWidget(new TextBlock(project_.name,
                                 vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                 false, Qt::AlignLeft | Qt::AlignVCenter));
  lines->addWidget(new TextBlock(archivedRowBreakable(detail(project_, now)),
                                 vtoText(Tokens::Typography::small, Palette::textMuted), true,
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
