/*
 * Lays out and draws one row of a setup run, either painted at rest without a widget or as a live
 * widget with real controls. Both ways take their geometry from the static `cells`, which turns a
 * row, its flags, a rectangle and a time into cell positions, so nothing shifts when one replaces
 * the other. `paintCells` draws the shared parts and leaves the selection, the address and the
 * rerun icon to the child widgets of the live row. Those children are made in the constructor and
 * positioned by `place` on each resize. The time is passed in or read from the clock because it
 * decides whether a countdown cell exists.
 */
#include "inboxsetup/project/progress/ProgressRow.h"

#include "inboxsetup/SetupWords.h"

#include "api/Clock.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/widgets/CopyText.h"
#include "tables/layouts/RowColumns.h"
#include "tables/layouts/SelectBox.h"
#include "tables/layouts/SelectMark.h"
#include "tables/table/TableCell.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vto {

namespace {

// Opacity of the hover fill when it is fully faded in; `paintFill` scales it down during the fade.
constexpr double progressRowHoverFill = 0.035;
constexpr double progressRowMarkAtRest = 0.5;
constexpr double progressRowRoleWidth = 84;
constexpr double progressRowMessageMax = 200;
constexpr double progressRowClockIcon = 11;
constexpr double progressRowClockGap = 3;
constexpr double progressRowPlayIcon = 16;
constexpr double progressRowRerunFill = 0.06;
constexpr double progressRowRerunRadius = 6;

QFont progressCaption() {
  return VtoType::font(Tokens::Typography::caption);
}

bool progressRowFinal(const RowState &state) {
  return state.isDone();
}

// Used for measuring and for painting, so the room reserved for the badge is the size it is drawn
// at.
CellCustom progressBadgeCell(const RowState &state) {
  const SetupWord word = ProgressRow::badge(state);
  return badgeCell(word.label, word.label, word.tone, word.pulse);
}

// Has a value only for a failed row whose lock still holds at `now`. Without one, `cells` makes no
// countdown column and its room goes back to the others.
std::optional<QString> progressCountdown(const SetupRow &row, const QDateTime &now) {
  if (row.state != RowState::error || !row.isLocked(now)) {
    return std::nullopt;
  }
  return lockCountdown(row.lockedUntil, now);
}

// One line of text, cut in the middle when it has too little room.
void progressLine(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                  const QColor &color, Qt::TextElideMode elide) {
  // The caller chooses where the cut falls: `paintCells` cuts domains in the middle, so both ends
  // stay readable, and roles and messages at the right.
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(font).elidedText(text, elide, rect.width()));
}

// The countdown: the clock and the time left in equal-width digits.
void paintCountdown(QPainter &painter, const QRectF &rect, const QString &text,
                    ColorScheme scheme) {
  const QColor color = Palette::textMuted.resolved(scheme);
  const QRectF icon(rect.left(), rect.center().y() - progressRowClockIcon / 2, progressRowClockIcon,
                    progressRowClockIcon);
  ControlPaint::icon(painter, icon, QString(Icons::clock), color, 2);
  const QFont font = progressCaption();
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  painter.setPen(color);
  // Centers the text by its own metrics: with the middle at 24, ascent 12 and descent 4 the
  // baseline is 28, and the text spans 16 to 32.
  const double baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
  TabularText::draw(painter, QPointF(icon.right() + progressRowClockGap, baseline), font, text);
}

void paintPlay(QPainter &painter, const QRectF &frame, ColorScheme scheme) {
  // A fixed icon size centered in the frame, shared by the painted row and the button, so the icon
  // stays put when the real button takes over.
  const QRectF icon(frame.center().x() - progressRowPlayIcon / 2,
                    frame.center().y() - progressRowPlayIcon / 2, progressRowPlayIcon,
                    progressRowPlayIcon);
  ControlPaint::icon(painter, icon, QString(Icons::play), Palette::textSecondary.resolved(scheme),
                     2);
}

// Everything of a row but what the hovered row shows as real controls: the selection and the
// address are drawn only at rest.
void paintCells(QPainter &painter, const ProgressRow::Cells &cells, const SetupRow &row,
                const ProgressRow::Flags &flags, const QDateTime &now, ColorScheme scheme,
                bool atRest) {
  if (atRest) {
    // Saved and restored around the mark so that its half opacity does not reach the cells painted
    // after it.
    painter.save();
    painter.setOpacity(flags.selected ? 1.0 : progressRowMarkAtRest);
    SelectMark::paint(painter, cells.select, flags.selected ? 1 : 0, scheme);
    painter.restore();
    CopyTextShell::paint(painter, cells.address, row.address, scheme);
  }
  const QFont small = VtoType::font(Tokens::Typography::small);
  if (cells.role) {
    progressLine(painter, *cells.role, row.role.label(), small, Palette::textMuted.resolved(scheme),
                 Qt::ElideRight);
  }
  progressLine(painter, cells.domain, row.domain, small, Palette::textSecondary.resolved(scheme),
               Qt::ElideMiddle);
  if (cells.message) {
    progressLine(painter, *cells.message, row.message.value_or(QString()), progressCaption(),
                 Palette::textHint.resolved(scheme), Qt::ElideRight);
  }
  if (cells.countdown) {
    // `now` must be the time `cells` was computed with; then the text drawn here is the one the
    // column was measured for.
    if (const std::optional<QString> left = progressCountdown(row, now)) {
      paintCountdown(painter, *cells.countdown, *left, scheme);
    }
  }
  progressBadgeCell(row.state).paint(painter, cells.badge, scheme, false);
  if (cells.rerun && atRest) {
    paintPlay(painter, *cells.rerun, scheme);
  }
}

// "Run this domain": the play icon on a soft square, the whole frame taking the click.
class RerunButton final : public QAbstractButton {
public:
  explicit RerunButton(QWidget *parent) : QAbstractButton(parent) {
    setAccessibleName(QStringLiteral("Run this domain"));
    setCursor(Qt::PointingHandCursor);
    vtoTooltip(this, QStringLiteral("Run this domain"), TooltipPlacement::top);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    // Set before anything is drawn, so a disabled button fades its square and its icon together.
    if (!isEnabled()) {
      painter.setOpacity(0.5);
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), progressRowRerunRadius, progressRowRerunRadius);
    painter.fillPath(shape,
                     Palette::textPrimary.withOpacity(progressRowRerunFill).resolved(scheme));
    paintPlay(painter, QRectF(rect()), scheme);
  }
};

// A bare area over a painted cell that carries the cell's tooltip.
QWidget *progressTooltipArea(QWidget *parent, const QString &text) {
  // The area paints nothing itself, so the cell drawn by the row underneath stays visible. It has
  // to receive the mouse for the tooltip to come up.
  auto *area = new QWidget(parent);
  area->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  vtoTooltip(area, text, TooltipPlacement::top);
  return area;
}

} // namespace

// Makes the controls but gives them no geometry; that waits for the first resize. `badge_`,
// `countdown_` and `rerun_` stay null when the row has no reason to tell, no running lock or no
// right to rerun. The clock is kept by reference and must outlive the row.
ProgressRow::ProgressRow(SetupRow row, Flags flags, Clock &clock, QWidget *parent)
    : QWidget(parent), row_(std::move(row)), flags_(flags), clock_(clock) {
  setAttribute(Qt::WA_Hover);
  fill_.setOwner(this);
  setAccessibleName(row_.address);
  select_ = new SelectBox(
      flags_.selected, [this] { emit toggled(); }, this);
  address_ = new CopyText(row_.address, clock_, this);
  if (const std::optional<QString> why = reason(row_, flags_.staff)) {
    badge_ = progressTooltipArea(this, *why);
  }
  if (progressCountdown(row_, clock_.now())) {
    countdown_ = progressTooltipArea(this, QString::fromUtf8(lockHint));
  }
  if (flags_.canRerun) {
    rerun_ = new RerunButton(this);
    // A busy row keeps its button and merely disables it, so the columns do not move when work
    // starts or ends.
    rerun_->setEnabled(!flags_.busy);
    connect(rerun_, &QAbstractButton::clicked, this, &ProgressRow::rerunRequested);
  }
}

ProgressRow::~ProgressRow() = default;

// Gives the word, the tone and whether the badge pulses. `connected` and `exists` read the same,
// and the states of work in progress all fall through to the pulsing "Setting up" after the
// switch, as would a value that no case names.
SetupWord ProgressRow::badge(const RowState &state) {
  switch (state.value()) {
  case RowState::waiting:
    return {QStringLiteral("Pending"), BadgeTone::neutral, false};
  case RowState::connected:
  case RowState::exists:
    return {QStringLiteral("Connected"), BadgeTone::success, false};
  case RowState::error:
    return {QStringLiteral("Failed"), BadgeTone::danger, false};
  case RowState::stopped:
    return {QStringLiteral("Stopped"), BadgeTone::neutral, false};
  case RowState::authorize:
  case RowState::creating:
  case RowState::photo:
  case RowState::gmail:
  case RowState::connecting:
  case RowState::settings:
    break;
  }
  return {QStringLiteral("Setting up"), BadgeTone::info, true};
}

// The text for the badge's tooltip, or nothing when there is none to tell. Waiting, failed and
// stopped rows tell their message to everyone; a row in between, such as one in `photo`, tells it
// to staff alone. A missing message and an empty one are treated alike.
std::optional<QString> ProgressRow::reason(const SetupRow &row, bool staff) {
  if (row.state == RowState::connected || row.state == RowState::exists) {
    return std::nullopt;
  }
  if (!row.message || row.message->isEmpty()) {
    return std::nullopt;
  }
  const bool told = row.state == RowState::waiting || row.state == RowState::error ||
                    row.state == RowState::stopped || staff;
  return told ? row.message : std::nullopt;
}

// `shown` and `columns` are filled in pairs and share their index: `measure` and the loop at the
// end use it to tell which cell a column belongs to. A cell added to one list must be added to the
// other at the same point, or every later cell gets its neighbor's place.
ProgressRow::Cells ProgressRow::cells(const SetupRow &row, const Flags &flags, const QRectF &rect,
                                      const QDateTime &now) {
  enum Cell { select, address, role, domain, message, countdown, badge, rerun };
  QList<Cell> shown{select, address};
  QList<RowColumn> columns{RowColumn::fixed(SelectMark::frame), RowColumn::flex(180, 320)};
  if (flags.staff) {
    shown << role;
    columns << RowColumn::fixed(progressRowRoleWidth);
  }
  shown << domain;
  columns << RowColumn::flex(120, 220);
  // The message has a column of its own just for staff, and only until the row is done. An empty
  // message gets no column, so it leaves no gap.
  const bool showsMessage =
      flags.staff && !progressRowFinal(row.state) && row.message && !row.message->isEmpty();
  if (showsMessage) {
    shown << message;
    columns << RowColumn::trailing(progressRowMessageMax);
  }
  // Taken once, so that the column's existence and its measured width rest on the same text.
  const std::optional<QString> left = progressCountdown(row, now);
  if (left) {
    shown << countdown;
    columns << RowColumn::trailing();
  }
  shown << badge;
  columns << RowColumn::trailing();
  if (flags.canRerun) {
    shown << rerun;
    columns << RowColumn::reserved();
  }
  const auto measure = [&](qsizetype i, std::optional<double> max) -> double {
    double width = 0;
    switch (shown.at(i)) {
    case message:
      width = QFontMetricsF(progressCaption()).horizontalAdvance(row.message.value_or(QString()));
      break;
    case countdown:
      // The same icon and gap that `paintCountdown` draws: 11 + 3 = 14 before the digits.
      width = progressRowClockIcon + progressRowClockGap +
              TabularText::width(progressCaption(), left.value_or(QString()));
      break;
    case badge:
      width = progressBadgeCell(row.state).size.width();
      break;
    default:
      break;
    }
    // A long message is held to the limit it is given: measured at 340 with a maximum of 200 it
    // counts as 200, and `progressLine` cuts the text to fit.
    return max ? std::min(width, *max) : width;
  };
  const QList<RowColumns::Span> spans =
      RowColumns::place(columns, measure, rect.left(), rect.right(), spacing, padding, reserve);
  Cells cells;
  // Bounded by both lists, so a shorter answer from `place` leaves the remaining cells at their
  // defaults and reads nothing past the end.
  for (qsizetype i = 0; i < shown.size() && i < spans.size(); ++i) {
    QRectF place(spans.at(i).x, rect.top(), spans.at(i).width, rect.height());
    switch (shown.at(i)) {
    case select:
      cells.select = place;
      break;
    case address:
      cells.address = place;
      break;
    case role:
      cells.role = place;
      break;
    case domain:
      cells.domain = place;
      break;
    case message:
      cells.message = place;
      break;
    case countdown:
      cells.countdown = place;
      break;
    case badge: {
      // The badge keeps its own size in place of the row's height: 20 high in a row of 48, it
      // starts 14 below the top.
      const QSizeF size = progressBadgeCell(row.state).size;
      cells.badge =
          QRectF(place.left(), place.center().y() - size.height() / 2, size.width(), size.height());
      break;
    }
    case rerun:
      // A square with sides of `reserve`, centered in its column, which serves both as the frame
      // of the painted icon and as the button's whole click area.
      cells.rerun = QRectF(place.center().x() - reserve / 2, place.center().y() - reserve / 2,
                           reserve, reserve);
      break;
    }
  }
  return cells;
}

// Draws the row at rest, controls included, with no widget behind it. The painter belongs to the
// caller, so its state is put back afterwards.
void ProgressRow::paint(QPainter &painter, const QRectF &rect, const SetupRow &row,
                        const Flags &flags, const QDateTime &now, ColorScheme scheme) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  paintCells(painter, cells(row, flags, rect, now), row, flags, now, scheme, true);
  painter.restore();
}

void ProgressRow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  // The fill goes first, since the cells are drawn on top of it.
  paintFill(painter, QRectF(rect()), fill_.value(), scheme);
  // Read once for the layout and the text; two readings could fall on either side of the lock's
  // end and disagree about the countdown.
  const QDateTime now = clock_.now();
  paintCells(painter, cells(row_, flags_, QRectF(rect()), now), row_, flags_, now, scheme, false);
}

// `fill` is how far the fade has come, from 0 to 1: at 0.5 the opacity is 0.035 * 0.5 = 0.0175.
void ProgressRow::paintFill(QPainter &painter, const QRectF &rect, double fill,
                            ColorScheme scheme) {
  if (fill > 0) {
    painter.fillRect(
        rect, Palette::textPrimary.withOpacity(progressRowHoverFill * fill).resolved(scheme));
  }
}

// Starts from a given level instead of 0, so a row that was already partly filled can carry on
// from there without a jump.
void ProgressRow::fadeFillIn(double from) {
  fill_.jumpTo(from);
  fill_.animateTo(1, Motion::resolved(Motion::standard, reduceMotion()));
}

void ProgressRow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  place();
}

// Puts the child widgets over the cells that `cells` computes for the current size. A control that
// was not made is skipped by `put`.
void ProgressRow::place() {
  const Cells at = cells(row_, flags_, QRectF(rect()), clock_.now());
  const auto put = [](QWidget *widget, const QRectF &rect) {
    if (widget != nullptr) {
      // Rounds outward to whole pixels so that no part of a cell is lost: from 10.5 with a width
      // of 20 it becomes 10 to 31.
      widget->setGeometry(rect.toAlignedRect());
    }
  };
  // The box is placed by its own preferred size around the middle of the cell, so it need not
  // match the cell's size.
  const QSize box = select_->sizeHint();
  put(select_, QRectF(at.select.center().x() - box.width() / 2.0,
                      at.select.center().y() - box.height() / 2.0, box.width(), box.height()));
  const double textHeight = address_->sizeHint().height();
  // Takes the full width of the cell but just the height of its text, centered: 18 high in a row
  // of 48, it starts at 15.
  put(address_, QRectF(at.address.left(), at.address.center().y() - textHeight / 2,
                       at.address.width(), textHeight));
  put(badge_, at.badge);
  if (at.countdown) {
    put(countdown_, *at.countdown);
  }
  if (at.rerun) {
    put(rerun_, *at.rerun);
  }
}

} // namespace vto
