/*
 * Draws a row for an archived template and starts its restore or deletion. Its texts are set once
 * in the constructor from the `now` it is given, so the days left don't tick down while it is on
 * show. The row doesn't remove itself after an action; that is left to its owner, which learns of
 * a deletion through `deleted_`. The tasks hold copies and guarded pointers instead of `this`,
 * since the row may be gone before they finish. Hovering only drives `fill_`, which the paint
 * handler turns into a faint background.
 */
#include "rampup/templates/ArchivedRow.h"

#include "rampup/RampupStore.h"
#include "rampup/RampupTemplateOperations.h"

#include "core/AppModel.h"

#include "api/Format.h"
#include "api/PlatformDate.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int archivedRowHeight = 52;
constexpr int archivedRowPadding = 12;
constexpr double archivedRowRadius = 8;
constexpr double archivedRowHoverFill = 0.03;
constexpr qint64 archivedRowSecondsADay = 86400;

} // namespace

// Archived 3 days and 5 hours ago is 277200 seconds; divided by 86400 that gives 3 whole days, so
// 27 are left.
QString ArchivedRow::meta(const RoadmapTemplate &roadmapTemplate, const QDateTime &now) {
  const std::optional<QDateTime> archived =
      roadmapTemplate.archivedAt ? PlatformDate::parse(*roadmapTemplate.archivedAt) : std::nullopt;
  // Covers both a missing time and one that can't be parsed, so the raw string used further down
  // is known to be readable.
  if (!archived) {
    return Format::plural(roadmapTemplate.length, QStringLiteral("day"));
  }
  const qint64 days = std::max<qint64>(0, archived->secsTo(now) / archivedRowSecondsADay);
  // The floor matters for a template still listed after its time: at 45 days the difference is
  // -15, and the text says 0 days.
  const qint64 left = std::max<qint64>(0, daysKept - days);
  return QStringLiteral("Archived ") + Format::relative(*roadmapTemplate.archivedAt, now) +
         QStringLiteral(" \u00b7 goes for good in ") + Format::plural(left, QStringLiteral("day"));
}

ArchivedRow::ArchivedRow(RampupStore *store, RoadmapTemplate roadmapTemplate, AppModel *model,
                         const QDateTime &now, std::function<void()> deleted, QWidget *parent)
    : QWidget(parent), store_(store), template_(std::move(roadmapTemplate)), model_(model),
      deleted_(std::move(deleted)) {
  // Ties the animated value to this widget, whose `paintEvent` reads it.
  fill_.setOwner(this);
  // From here on read `template_`, as the parameter has been moved from.
  setAccessibleName(template_.name);
  setAttribute(Qt::WA_Hover);
  setFixedHeight(archivedRowHeight);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(archivedRowPadding, 0, archivedRowPadding, 0);
  row->setSpacing(int(Tokens::Space::s3));
  auto *lines = new QVBoxLayout;
  lines->setSpacing(1);
  lines->addWidget(new TextBlock(template_.name,
                                 vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                 false, Qt::AlignLeft | Qt::AlignVCenter));
  lines->addWidget(new TextBlock(meta(template_, now),
                                 vtoText(Tokens::Typography::small, Palette::textMuted), false,
                                 Qt::AlignLeft | Qt::AlignVCenter));
  // The texts take the spare width, which pushes the buttons to the right edge.
  row->addLayout(lines, 1);
  restore_ = new VtoButton(QStringLiteral("Restore"), QString(Icons::archiveRestore),
                           ButtonVariant::secondary, ButtonSize::sm);
  restore_->setAccessibleName(QStringLiteral("Restore ") + template_.name);
  delete_ = new VtoButton(QStringLiteral("Delete for good"), QString(Icons::trash),
                          ButtonVariant::dangerOutline, ButtonSize::sm);
  delete_->setAccessibleName(QStringLiteral("Delete ") + template_.name +
                             QStringLiteral(" for good"));
  row->addWidget(restore_);
  row->addWidget(delete_);
  connect(restore_, &VtoButton::clicked, this, &ArchivedRow::restore);
  connect(delete_, &VtoButton::clicked, this, &ArchivedRow::deleteForGood);
}

// Changes nothing in the row itself. In the archive modal, rows are drawn anew when the store's
// archived list changes state.
void ArchivedRow::restore() {
  if (store_.isNull()) {
    return;
  }
  // A local copy for the lambda to capture; capturing the member would capture `this`, which may
  // not live as long as the task.
  QPointer<RampupStore> store = store_;
  store->run([store, shown = template_](CancelToken cancel) -> QCoro::Task<> {
    if (store) {
      auto restoring = store->templateOperations()->restoreTemplate(shown, cancel);
      co_await restoring;
    }
  });
}

// Asks, deletes, then reports, all in one task. The `deleted_` callback is copied into the task
// too, so it can still be called when the row no longer exists.
void ArchivedRow::deleteForGood() {
  if (store_.isNull() || model_.isNull()) {
    return;
  }
  QPointer<RampupStore> store = store_;
  QPointer<AppModel> model = model_;
  store->run(
      [store, model, shown = template_, deleted = deleted_](CancelToken cancel) -> QCoro::Task<> {
        if (!model) {
          co_return;
        }
        auto asking = model->overlays()->confirm(
            QStringLiteral("Delete \u201c") + shown.name + QStringLiteral("\u201d for good?"),
            QStringLiteral("Accounts on it keep their roadmaps. This can\u2019t be undone."),
            QStringLiteral("Delete for good"), QStringLiteral("Cancel"), ButtonVariant::danger);
        const bool confirmed = co_await asking;
        // The question can stay open for long, so the store is checked again after the answer and
        // not just before it.
        if (!confirmed || !store) {
          co_return;
        }
        auto deleting = store->templateOperations()->deleteTemplateForGood(shown, cancel);
        co_await deleting;
        // Runs whatever came of the deletion, whose result isn't looked at here. The callback must
        // therefore check the state for itself, as the archive modal's does.
        if (deleted) {
          deleted();
        }
      });
}

void ArchivedRow::setHovered(bool hovered) {
  hovered_ = hovered;
  // Under reduced motion the duration is resolved accordingly; the target stays 1 or 0 either way.
  fill_.animateTo(hovered ? 1 : 0, Motion::resolved(Motion::standard, reduceMotion()));
  update();
}

void ArchivedRow::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  setHovered(true);
}

void ArchivedRow::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  setHovered(false);
}

void ArchivedRow::paintEvent(QPaintEvent *) {
  const double shown = fill_.value();
  // Nothing is painted at rest, which leaves the background to whatever is behind the row.
  if (shown <= 0) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The opacity scales with the animation: halfway in, 0.03 times 0.5 gives 0.015.
  ControlPaint::fill(
      painter, QRectF(rect()), archivedRowRadius,
      Palette::textPrimary.withOpacity(archivedRowHoverFill * shown).resolved(schemeFor(this)));
}

} // namespace vto
