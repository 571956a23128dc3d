/*
 * Shows a workspace as a clickable line: an optional tick box, then its mark, name, badge and
 * role. The parts are laid out once in the constructor and neither class has a setter, so a
 * changed tick or badge needs a new row. Whether the row can be acted on follows from the bulk
 * flag and the role, and that one answer steers the cursor, the tooltip and the hover fill.
 */
#include "settings/account/WorkspaceRow.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/WorkspaceMark.h"
#include "overlays/menus/TooltipModifier.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vto {

namespace {

constexpr double tickBoxRadius = 4;
constexpr double tickBoxIcon = 12;
constexpr double tickBoxStroke = 2.5;
constexpr double tickBoxRestFill = 0.025;
constexpr double workspaceRowMark = 20;
constexpr int workspaceRowPadding = 8;
constexpr int workspaceRowSpacing = 12;
constexpr double workspaceRowRadius = 6;
constexpr double workspaceRowFaint = 0.35;

} // namespace

TickBox::TickBox(bool on, double opacity, QWidget *parent)
    : QWidget(parent), on_(on), opacity_(opacity) {
  setFixedSize(int(side), int(side));
  // A press on the box falls through to the row, so the box never toggles itself.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TickBox::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Set before either branch, so the fill, the border and the check fade together.
  painter.setOpacity(opacity_);
  const QRectF box = rect();
  if (on_) {
    ControlPaint::fill(painter, box, tickBoxRadius, Palette::action.resolved(scheme));
    // Centres the check: in a 16 pixel box the centre is at 8, so the 12 pixel icon starts at 2
    // and leaves 2 pixels on each side.
    const QRectF mark(box.center().x() - tickBoxIcon / 2, box.center().y() - tickBoxIcon / 2,
                      tickBoxIcon, tickBoxIcon);
    ControlPaint::icon(painter, mark, QString(Icons::check), Palette::textOnBrand.resolved(scheme),
                       tickBoxStroke);
  } else {
    ControlPaint::fill(
        painter, box, tickBoxRadius,
        ControlPaint::withAlpha(Palette::textPrimary.resolved(scheme), tickBoxRestFill));
    // Drawn inside the edge, as the box fills the whole widget and an outer line would be clipped.
    ControlPaint::strokeInside(painter, box, tickBoxRadius, Palette::borderStrong.resolved(scheme));
  }
}

WorkspaceRow::WorkspaceRow(WorkspaceSummary workspace, bool current, bool bulk, bool ticked,
                           RemoteImages *images, QWidget *parent)
    : VtoControl(parent), workspace_(std::move(workspace)), bulk_(bulk) {
  // Reads the member, since the parameter has already been moved from.
  setAccessibleName(workspace_.name);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(workspaceRowPadding, workspaceRowPadding, workspaceRowPadding,
                          workspaceRowPadding);
  row->setSpacing(workspaceRowSpacing);
  // Makes a part ignore the mouse, so that hover and clicks over it reach the row itself.
  const auto passive = [](QWidget *widget) {
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    return widget;
  };
  if (bulk_) {
    tick_ = new TickBox(ticked, isOwned() ? 1 : workspaceRowFaint);
    row->addWidget(tick_, 0, Qt::AlignVCenter);
  }
  row->addWidget(passive(new WorkspaceMark(workspace_.name, workspace_.logoUrl, workspaceRowMark,
                                           nullptr, images)),
                 0, Qt::AlignVCenter);
  // The stretch of 1 gives the name the spare width, which pushes the badge and the role to the
  // right edge.
  row->addWidget(passive(new TextBlock(
                     workspace_.name, vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                     false, Qt::AlignLeft | Qt::AlignVCenter)),
                 1);
  row->addSpacing(workspaceRowSpacing);
  if (current) {
    row->addWidget(passive(new VtoBadge(QStringLiteral("Current"), BadgeTone::brand)), 0,
                   Qt::AlignVCenter);
  }
  row->addWidget(passive(new TextBlock(workspace_.role.title(),
                                       vtoText(Tokens::Typography::small, Palette::textMuted),
                                       false, Qt::AlignRight | Qt::AlignVCenter)));
  setCursor(isActionable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (!isActionable()) {
    vtoTooltip(this, notOwnedTooltip(), TooltipPlacement::bottom);
  }
}

bool WorkspaceRow::isOwned() const {
  return workspace_.role.rawValue == Role::owner.rawValue;
}

// Paints only the hover fill; the child widgets are drawn over it.
void WorkspaceRow::paintEvent(QPaintEvent *) {
  if (!isActionable() || !isHovered()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, rect(), workspaceRowRadius, resolved(Palette::rowHover, this));
}

} // namespace vto
